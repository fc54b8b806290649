#pragma once

// Node 10: a feed-forward comb whose delay (0..200 samples) is swept by the effect LFO.

#include "effects/DelayBuffer.h"
#include "effects/EffectLfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

class CombFilter
{
public:
    static constexpr double bufferSeconds = 5.0;
    static constexpr double delayGlideSeconds = 0.5;    // ramp of the delay setting
    static constexpr double samplesPerDelayUnit = 10.0; // delay setting 0..10 -> 0..100 samples
    static constexpr int reachSamples = 203; // the longest delay (200 samples), the wrap rule and interpolation

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** LFO rate in Hz, wave (index into LFOWaveName), delay setting 0..10 (glides over 0.5 s), LFO
        depth 0..1. */
    void setParameters (float rateHz, int wave, float delay, float depth) noexcept;

    /** y = 2x + x delayed by D = 10 * (d + depth * d * lfo) samples, on channels 0..numChannels-1
        (at most 2); the others pass unchanged. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the samples the tap can still reach are the signal memory; the
    // LFO, the delay glide and the write position move with time.
    bool isAtRest (float level) const noexcept { return combBuffer.recentWithin (reachSamples, level); }
    void clearSignal() noexcept { combBuffer.clearRecent (reachSamples); }
    void advanceAtRest (int numChannels, int numSamples) noexcept;

    MyLfo combLfo;
    DelayBuffer combBuffer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> combDelay; // delay setting, 0..10

private:
    float depth = 0.0f;
};
