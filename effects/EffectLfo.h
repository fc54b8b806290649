#pragma once

// The effect LFO shared by the vibrato, the tremolo and the comb filter.

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Four oscillators, one per wave of LFOWaveName ("SIN", "SQR", "SAW", "INV"); only the selected one
    runs. Each works as juce::dsp::Oscillator<float> with that wave: its phase x runs over [-pi, pi), it
    starts at -pi and moves on by 2 pi f / sample rate per sample, and it glides to a new frequency over
    50 ms (linear) from the last frequency it was given, 440 Hz before the first. Written out here so that
    a block of values is worked out without a call through a function object per sample. */
class MyLfo
{
public:
    static constexpr int numWaves = 4;
    static constexpr int chunkSize = 64; // values a unit asks render() for at a time

    struct WaveOscillator
    {
        /** The next phase, in [-pi, pi). */
        float nextPhase() noexcept
        {
            return phase.advance (incrementFor (frequency.getNextValue())) - juce::MathConstants<float>::pi;
        }
        /** Phase step per sample at a frequency in Hz. */
        float incrementFor (float hz) const noexcept { return juce::MathConstants<float>::twoPi * hz / sampleRate; }
        float getFrequency() const noexcept { return frequency.getTargetValue(); }

        juce::SmoothedValue<float> frequency{440.0f};
        juce::dsp::Phase<float> phase;
        float sampleRate = 48000.0f;
    };

    /** Prepares the oscillators for the sample rate and restarts them (no allocation). */
    void setParamaters (const juce::dsp::ProcessSpec& spec);

    /** Restarts every phase and ends any frequency glide. */
    void reset() noexcept;

    /** Selects the wave (index into LFOWaveName, limited to 0..3) and gives that oscillator its rate in Hz
        (limited to 0..half the sample rate; a non-finite rate counts as 0). */
    void setWaveAndFrequency (int wave, float rateHz) noexcept;

    /** Next LFO value, -1..1. */
    float processSample() noexcept
    {
        const float x = oscillators[(size_t) selectedWave].nextPhase();
        return shape (selectedWave, x);
    }

    /** The next numValues values: the same as numValues calls of processSample(). */
    void render (float* values, int numValues) noexcept;

    /** numValues calls of processSample(), the values unused. */
    void advance (int numValues) noexcept;

    std::array<WaveOscillator, numWaves> oscillators;
    int selectedWave = 0; // index into oscillators

private:
    static float shape (int wave, float x) noexcept
    {
        constexpr float pi = juce::MathConstants<float>::pi;
        switch (wave)
        {
            case 0:
                return std::sin (x);
            case 1:
                return x < 0.0f ? -1.0f : 1.0f;
            case 2:
                return x / pi;
            default:
                return -x / pi;
        }
    }

    double sampleRate = 44100.0;
};
