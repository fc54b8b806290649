#pragma once

// The effect LFO shared by the vibrato, the tremolo and the comb filter.

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Four JUCE oscillators, one per wave of LFOWaveName ("SIN", "SQR", "SAW", "INV"); only the selected one
    runs. Each glides to a new frequency over 50 ms (JUCE's oscillator smoothing) from the last frequency
    it was given, 440 Hz before the first. */
class MyLfo
{
public:
    static constexpr int numWaves = 4;

    /** Installs the four wave functions and prepares the oscillators. Allocates. */
    void setParamaters (const juce::dsp::ProcessSpec& spec);

    /** Restarts every phase and ends any frequency glide. */
    void reset() noexcept;

    /** Selects the wave (index into LFOWaveName, limited to 0..3) and gives that oscillator its rate in Hz
        (limited to 0..half the sample rate; a non-finite rate counts as 0). */
    void setWaveAndFrequency (int wave, float rateHz) noexcept;

    /** Next LFO value, -1..1. */
    float processSample() noexcept { return oscillators[(size_t) selectedWave].processSample (0.0f); }

    std::array<juce::dsp::Oscillator<float>, numWaves> oscillators;
    int selectedWave = 0; // index into oscillators

private:
    double sampleRate = 44100.0;
};
