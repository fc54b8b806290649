#pragma once

// Node 6: bit crushing, sample-and-hold rate reduction and a low-pass VoiceFilter per channel.

#include "engine/VoiceFilter.h"

#include <array>

class Decimator
{
public:
    static constexpr float minimumCutoff = 0.001f;     // normalised cutoffs at or below keep the previous one
    static constexpr float nyquistCutoffHz = 20000.0f; // cutoff in Hz / this = normalised cutoff

    Decimator();

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** rate: hold length in samples (1..30, truncated); bits: 1..16 (truncated), the sample is cut
        towards zero to a multiple of 1 / 2^bits; cutoff in Hz (100..20000), applied per block. */
    void setParameters (float rate, float bits, float cutoffHz) noexcept;

    /** Processes channels 0..numChannels-1 (at most 2); the others pass unchanged. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Cuts every sample towards zero to a multiple of quantum, then holds the first sample of each group
        of groupLength samples over the group. Groups start at sample 0. */
    static void crushAndHold (float* samples, int numSamples, float quantum, int groupLength) noexcept;

    // Sleep path (effects/RestState.h): the two filters are the signal memory; nothing moves with time.
    bool isAtRest (float level) const noexcept;
    void clearSignal() noexcept { reset(); }
    void advanceAtRest (int, int) noexcept {}

    std::array<VoiceFilter, 2> decimatorFilters;

private:
    float step = 1.0f / 65536.0f; // quantisation step, 1 / 2^bits
    int holdLength = 10;          // samples per hold group
};
