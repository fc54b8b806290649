#pragma once

// Node 2: a feedback delay on a JUCE delay line, with a one-pole glide of the delay time.

#include "effects/LinearDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

class FeedbackDelay
{
public:
    static constexpr double maxDelaySeconds = 5.0;
    static constexpr double timeGlidePerSample = 0.001; // one-pole coefficient of the delay-time glide

    /** Allocates 5 s per channel; the delay time restarts from 0. */
    void prepare (double sampleRate, int maxBlock);
    /** Empties the line and the feedback path (the delay time is kept). */
    void reset() noexcept;

    /** Target delay time in seconds (>= 0; held at the line's 5 s when longer). */
    void setTargetTime (double seconds) noexcept;
    /** Feedback g, 0..1: also the level at which the input enters the line. */
    void setFeedback (float g) noexcept;
    /** Wet proportion, 0..1. */
    void setMix (float m) noexcept;

    /** Processes channels 0..numChannels-1 (at most 2); the others pass unchanged. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the line and the feedback samples are the signal memory, the
    // delay-time glide is what moves with time. The line is read at most maxDelaySeconds back, so a line
    // within the level stays within it: feedback and mix are at most 1.
    bool isAtRest (float level) const noexcept;
    void clearSignal() noexcept { reset(); }
    void advanceAtRest (int numChannels, int numSamples) noexcept;

    float getDelayTimeSmoothed() const noexcept { return delayTimeSmoothed; }
    float getDelaySamples() const noexcept { return delaySamples; }

private:
    /** The delay time after one more step of the glide, in seconds. */
    float nextDelayTime() const noexcept;

    LinearDelayLine delayLine;
    double sampleRate = 44100.0;
    float maxDelaySamples = 0.0f;
    double targetSeconds = 0.0;
    float feedback = 0.0f, mix = 0.0f;
    float delayTimeSmoothed = 0.0f;         // seconds, after the glide
    float delaySamples = 0.0f;              // delayTimeSmoothed * sample rate
    std::array<float, 2> delayLastOutput{}; // last delayed sample per channel (feedback path)
};
