#pragma once

// Node 1: a Freeverb-style reverb, sample for sample juce::Reverb (eight damped combs and four
// allpasses per channel, the right channel's delays 23 samples longer, 10 ms parameter glides).
// JUCE's version wraps each of its 24 delay indices with an integer division at every sample;
// here the wrap is a comparison, which changes nothing in the output.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

class ReverbEffect
{
public:
    ReverbEffect();

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** All 0..1; values outside are limited. */
    void setParameters (float roomSize, float damping, float wetLevel, float dryLevel, float width) noexcept;

    /** Always stereo: processes channels 0 and 1 (one channel: mono reverb of channel 0). */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the combs and allpasses are the signal memory, the five
    // parameter glides are what moves with time.
    bool isAtRest (float level) const noexcept;
    void clearSignal() noexcept { reset(); }
    void advanceAtRest (int numChannels, int numSamples) noexcept;

private:
    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr int maxChannels = 2;
    /** Bound on the gain from the stored samples to the output: eight combs summed (8), four allpasses
        in series each adding at most the stored sample (12), wet gains adding up to 3. */
    static constexpr float stateToOutputGain = 64.0f;
    /** The denormal guard rounds every comb state to a multiple of this (the spacing of floats near
        0.1). A comb can keep a few such steps circulating for good: with feedback g, any multiple m
        with m (1 - g) < 1/2 rounds back to itself. */
    static constexpr float guardStep = 7.450580596923828e-9f; // 2^-27
    /** Bound on an allpass state driven by combs within a given level, in units of that level. */
    static constexpr float allPassGain = 432.0f;

    /** A circular delay of fixed length with its read/write index. */
    struct DelayRing
    {
        std::vector<float> buffer;
        int index = 0;

        void setSize (int size);
        void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }
        void advance() noexcept
        {
            if (++index == (int) buffer.size())
                index = 0;
        }
    };

    struct Comb
    {
        DelayRing ring;
        float last = 0.0f; // damping low-pass state
        float process (float input, float damp, float feedbackLevel) noexcept;
    };

    struct AllPass
    {
        DelayRing ring;
        float process (float input) noexcept;
    };

    /** Stereo processing in runs of at most this many samples, and never more than the shortest delay:
        within a run no sample written is read again, so each stage can work through the run at once. */
    static constexpr int maxRun = 64;
    static constexpr int numCombLanes = numCombs * maxChannels; // left combs, then right combs

    using CombLanes = std::array<float, numCombLanes>;
    using CombRuns = std::array<std::array<float, maxRun>, numCombLanes>; // per comb, the run's samples
    using CombSteps = std::array<CombLanes, maxRun>;                      // per sample, the sixteen combs
    static void transpose (const CombRuns& runs, CombSteps& steps, int n) noexcept;
    static void transpose (const CombSteps& steps, CombRuns& runs, int n) noexcept;
    /** The combs' damping filters over a run, the outputs in steps replaced by what goes into the rings. */
    static void runCombFilters (CombSteps& steps, CombLanes& last, const std::array<float, maxRun>& input,
                                const std::array<float, maxRun>& damp, const std::array<float, maxRun>& feedbackLevel,
                                int n) noexcept;
    void processStereoRun (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

    std::array<std::array<Comb, numCombs>, maxChannels> combs;
    std::array<std::array<AllPass, numAllPasses>, maxChannels> allPasses;
    int shortestRing = 1; // samples, the shortest comb or allpass delay
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    float gain = 0.015f; // input gain into the combs
};
