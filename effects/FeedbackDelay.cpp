#include "effects/FeedbackDelay.h"

#include <algorithm>
#include <cmath>

namespace
{
float unit (float v) noexcept
{
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void FeedbackDelay::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    const int maxSamples = (int) (maxDelaySeconds * sampleRate);
    delayLine.setMaximumDelayInSamples (maxSamples);
    delayLine.reset();
    juce::ignoreUnused (maxBlock);
    delayLine.prepare (2);
    maxDelaySamples = (float) delayLine.getMaximumDelayInSamples();
    delayLastOutput = {};
    delayTimeSmoothed = 0.0f;
    delaySamples = 0.0f;
}

void FeedbackDelay::reset() noexcept
{
    delayLine.reset();
    delayLastOutput = {};
}

void FeedbackDelay::setTargetTime (double seconds) noexcept
{
    targetSeconds = std::isfinite (seconds) ? std::max (0.0, seconds) : 0.0;
}

void FeedbackDelay::setFeedback (float g) noexcept
{
    feedback = unit (g);
}
void FeedbackDelay::setMix (float m) noexcept
{
    mix = unit (m);
}

float FeedbackDelay::nextDelayTime() const noexcept
{
    return (float) (delayTimeSmoothed + timeGlidePerSample * (targetSeconds - delayTimeSmoothed));
}

void FeedbackDelay::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, 2);
    const auto processSample = [&] (int c, int i, float delay)
    {
        const float x = channels[c][i];
        delayLine.pushSample (c, (x + delayLastOutput[(size_t) c]) * feedback);
        const float y = delayLine.popSample (c, delay);
        delayLastOutput[(size_t) c] = y;
        channels[c][i] = y * mix + x * (1.0f - mix);
    };

    // While the delay time glides, it takes a step before every sample.
    int i = 0;
    for (; i < numSamples; ++i)
    {
        const float next = nextDelayTime();
        if (next == delayTimeSmoothed)
            break;
        delayTimeSmoothed = next;
        delaySamples = (float) (delayTimeSmoothed * sampleRate);
        const float delay = std::min (delaySamples, maxDelaySamples);
        for (int c = 0; c < numChannels; ++c)
            processSample (c, i, delay);
    }
    if (i == numSamples)
        return;

    // A step that leaves the time unchanged leaves it so for good (the target holds for the block): the
    // rest of the block runs at one delay, a channel at a time.
    delaySamples = (float) (delayTimeSmoothed * sampleRate);
    delayLine.setDelay (std::min (delaySamples, maxDelaySamples));
    const float g = feedback, wet = mix, dry = 1.0f - mix;
    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = channels[c];
        float last = delayLastOutput[(size_t) c];
        for (int j = i; j < numSamples; ++j)
        {
            const float x = samples[j];
            delayLine.pushSample (c, (x + last) * g);
            last = delayLine.popSample (c);
            samples[j] = last * wet + x * dry;
        }
        delayLastOutput[(size_t) c] = last;
    }
}

bool FeedbackDelay::isAtRest (float level) const noexcept
{
    return std::abs (delayLastOutput[0]) <= level && std::abs (delayLastOutput[1]) <= level &&
           delayLine.allWithin (level);
}

void FeedbackDelay::advanceAtRest (int, int numSamples) noexcept
{
    // The glide takes one step per sample until it reaches a value that the next step leaves unchanged,
    // and then stays there for good.
    for (int i = 0; i < numSamples; ++i)
    {
        const float next = nextDelayTime();
        delaySamples = (float) (next * sampleRate);
        if (next == delayTimeSmoothed)
            break;
        delayTimeSmoothed = next;
    }
}
