#pragma once

// Node 9: a two-tap delay-line pitch shifter with triangular windows.

#include "effects/DelayBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

class PitchShifter
{
public:
    static constexpr double bufferSeconds = 5.0;
    static constexpr float pitchWindowMs = 100.0f;   // span swept by each tap
    static constexpr double slideGlideSeconds = 1.0; // glide of the slide offset to a new setting
    static constexpr double semitonesPerOctave = 12.0;

    /** Shift in octaves from the pitch controls: octave + semitones / 12 in musical mode, else pitch. */
    static double shiftInOctaves (bool musical, double pitchOctaves, double octave, double semitones) noexcept
    {
        return musical ? octave + semitones / semitonesPerOctave : pitchOctaves;
    }

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** Shift in octaves, and the slide offset in octaves that both taps glide to over 1 s. */
    void setParameters (double shiftOctaves, float slideOctaves) noexcept;

    /** Shifts channels 0..numChannels-1 (at most 2); the others pass unchanged. With no shift and no
        slide the input passes unchanged. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the samples the taps can still reach are the signal memory; the
    // tap phases, the slide glides and the write position move with time.
    bool isAtRest (float level) const noexcept { return pitchBuffer.recentWithin (reachSamples, level); }
    void clearSignal() noexcept { pitchBuffer.clearRecent (reachSamples); }
    void advanceAtRest (int numChannels, int numSamples) noexcept;

    DelayBuffer pitchBuffer;
    std::array<double, 2> pitchTapPhases{0.0, 0.5};                                          // 0..1, half a cycle apart
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, 2> pitchSlide; // octaves

private:
    bool isPassThrough() const noexcept;
    /** Moves tap k's phase on by numSamples, calling read (i, phase) after each step. */
    template <typename Read>
    void runTap (size_t tap, int numSamples, Read&& read) noexcept;

    double sampleRate = 44100.0;
    double shift = 0.0;   // octaves
    int reachSamples = 0; // furthest sample a tap can touch: one window, the wrap rule and interpolation
};
