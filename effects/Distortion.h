#pragma once

// Node 5: a twelve-mode waveshaper with dry/wet mix and a smoothed low-pass behind it.

#include "engine/VoiceFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Per-sample shaping state; mode indices follow distChoicesStr. */
struct DistortionShaper
{
    /** Shaped value o of x for the current mode, drive and threshold (before the mix). */
    float shape (float x) const noexcept;

    /** Shapes x, keeps input and output, and returns the mix ((mix + 1) * o + (1 - mix) * x) / 2. */
    float processSample (float x) noexcept
    {
        input = x;
        output = shape (x);
        return ((mix + 1.0f) * output + (1.0f - mix) * x) * 0.5f;
    }

    /** processSample over a run of samples, with the present mode, drive and threshold for all of them. */
    void processRun (float* samples, int numSamples) noexcept;

    int mode = 0;           // 0..11, index into distChoicesStr; other values act as "ByPass"
    float drive = 1.0f;     // 1..100
    float threshold = 1.0f; // 0.02..1
    float mix = 0.0f;       // -1 dry .. 1 shaped
    float input = 0.0f;     // last input sample
    float output = 0.0f;    // last shaped sample, before the mix

private:
    template <int Mode>
    static float shapeFor (float x, float drive, float threshold) noexcept;
    /** Calls visit with the mode as a compile-time constant (std::integral_constant). */
    template <typename Visit>
    void withMode (Visit&& visit) const noexcept;
};

/** The distortion node: smoothed drive, threshold and cutoff, the shaper, and one low-pass VoiceFilter
    (resonance 0.3) per channel. */
class DistortionEffect
{
public:
    static constexpr double smoothingSeconds = 0.01;   // ramp of drive, threshold and cutoff
    static constexpr float minimumCutoff = 0.001f;     // normalised cutoffs at or below keep the previous one
    static constexpr float nyquistCutoffHz = 20000.0f; // cutoff in Hz / this = normalised cutoff

    DistortionEffect();

    /** New shaper state; the smoothers glide from their previous values over 10 ms. The filters keep
        their memory. */
    void prepare (double sampleRate, int maxBlock);
    /** Clears the filters and ends the glides. */
    void reset() noexcept;

    /** mode (index into distChoicesStr), drive 1..100, mix -1..1, threshold 0.02..1, cutoff in Hz
        (100..20000). Drive, threshold and cutoff glide to their new values. */
    void setParameters (int mode, float drive, float mix, float threshold, float cutoffHz) noexcept;

    /** Shapes and filters channels 0..numChannels-1 (at most 2); the others pass unchanged. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the two filters are the signal memory; the drive, threshold and
    // cutoff glides move with time.
    bool isAtRest (float level) const noexcept;
    void clearSignal() noexcept;
    void advanceAtRest (int numChannels, int numSamples) noexcept;

    DistortionShaper distortion;
    std::array<VoiceFilter, 2> distortionFilters;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> distortionDrive, distortionThreshold,
        distortionCutoff;
    bool hasTargets = false; // false until the first parameters arrive
};
