/*
 * A stereo chorus: a sine LFO, scaled by a smoothed depth, swings a per-sample delay around a
 * centre delay that glides, and both channels read one delay line. The delayed output, times a
 * smoothed feedback gain, is subtracted from the next input, and a dry/wet mixer blends the
 * result. prepare must come before process, because it sizes the delay line, the per-block delay
 * buffer and the silence runner from the sample rate and the largest block. setParameters moves
 * the targets and takes one glide step of the centre delay per call.
 */
#include "effects/ChorusEffect.h"

#include "effects/LfoBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
// A non-finite value (NaN or infinity) falls back to the low bound, so limited (NaN, 1, 100) gives
// 1.
float limited (float v, float low, float high) noexcept
{
    return std::isfinite (v) ? std::clamp (v, low, high) : low;
}
constexpr float maxLfoRateHz = 99.0f; // the chorus LFO accepts rates below 100 Hz
constexpr float maxCentreDelayMs = 100.0f;
constexpr double smoothingSeconds = 0.05; // depth and feedback glide
} // namespace

ChorusEffect::ChorusEffect()
{
    lfo.initialise ([] (float x) { return std::sin (x); });
}

void ChorusEffect::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    const auto blockSize = (juce::uint32) std::max (1, maxBlock);
    const juce::dsp::ProcessSpec spec{sampleRate, blockSize, (juce::uint32) numChannels};
    // The line must hold full modulation plus the largest centre delay. At 48 kHz that is ceil ((M
    // + 100) * 48) samples, where M is maxModulationMs times depthScale.
    const auto longestDelay =
        std::ceil ((maxModulationMs * 1.0f * depthScale + maxCentreDelayMs) * sampleRate / 1000.0);
    delayLine.setMaximumDelayInSamples ((int) longestDelay);
    delayLine.prepare (numChannels);
    dryWet.prepare (spec);
    lfo.prepare (spec);
    delayTimes.assign (blockSize, 0.0f);
    silence.prepare (numChannels, (int) blockSize);
    lfo.setFrequency (rate);
    lfoDepth.setTargetValue (depth * depthScale);
    dryWet.setWetMixProportion (mix);
    for (auto& gain : feedbackGain)
        gain.setTargetValue (feedback);
    reset();
    // The ramp is counted in steps. setParameters takes one step per call, so the glide lasts that
    // many calls, not samples.
    chorusCentreDelay.reset ((int) std::floor (centreDelayGlideSeconds * sampleRate));
}

void ChorusEffect::reset() noexcept
{
    lastOutput.fill (0.0f);
    delayLine.reset();
    lfo.reset();
    dryWet.reset();
    lfoDepth.reset (sampleRate, smoothingSeconds);
    for (auto& gain : feedbackGain)
        gain.reset (sampleRate, smoothingSeconds);
    // The centre delay jumps to its target, so no glide is left after a reset.
    chorusCentreDelay.setCurrentAndTargetValue (chorusCentreDelay.getTargetValue());
}

void ChorusEffect::setParameters (float rateHz, float newDepth, float centreDelayMs, float newFeedback,
                                  float newMix) noexcept
{
    rate = limited (rateHz, 0.0f, maxLfoRateHz);
    depth = limited (newDepth, 0.0f, 1.0f);
    chorusCentreDelay.setTargetValue (limited (centreDelayMs, 1.0f, maxCentreDelayMs));
    const float glided = std::clamp (chorusCentreDelay.getNextValue(), 1.0f, maxCentreDelayMs - 0.001f);
    centreDelay = juce::jlimit (1.0f, maxCentreDelayMs, glided);
    feedback = limited (newFeedback, -1.0f, 1.0f);
    mix = limited (newMix, 0.0f, 1.0f);
    lfo.setFrequency (rate);
    lfoDepth.setTargetValue (depth * depthScale);
    dryWet.setWetMixProportion (mix);
    for (auto& gain : feedbackGain)
        gain.setTargetValue (feedback);
}

void ChorusEffect::process (float* const* channels, int, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    float* times = delayTimes.data();
    // times first holds the scaled LFO value and is then overwritten in place with the delay in
    // samples. A 10 ms centre with an LFO term of 0 gives 480 samples at 48 kHz. The 1 ms floor
    // gives 48.
    fx::renderScaledLfo (lfo, lfoDepth, times, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float ms = std::max (1.0f, maxModulationMs * times[i] + centreDelay);
        times[i] = (float) (ms * sampleRate / 1000.0);
    }

    juce::dsp::AudioBlock<float> block (channels, (size_t) numChannels, (size_t) numSamples);
    dryWet.pushDrySamples (block);

    // Both channels in one loop: they read the line at the same delay, worked out once per sample.
    float* left = channels[0];
    float* right = channels[1];
    auto& gainLeft = feedbackGain[0];
    auto& gainRight = feedbackGain[1];
    float previousLeft = lastOutput[0], previousRight = lastOutput[1];
    for (int i = 0; i < numSamples; ++i)
    {
        // A negative time leaves the previous delay in place.
        if (times[i] >= 0.0f)
            delayLine.setDelay (times[i]);
        delayLine.pushSample (0, left[i] - previousLeft);
        const float outputLeft = delayLine.popSample (0);
        delayLine.pushSample (1, right[i] - previousRight);
        const float outputRight = delayLine.popSample (1);
        left[i] = outputLeft;
        right[i] = outputRight;
        previousLeft = outputLeft * gainLeft.getNextValue();
        previousRight = outputRight * gainRight.getNextValue();
    }
    // Keeps the feedback going across blocks and lets isAtRest check it.
    lastOutput[0] = previousLeft;
    lastOutput[1] = previousRight;

    dryWet.mixWetSamples (block);
}

bool ChorusEffect::isAtRest (float level) const noexcept
{
    // The effect is at rest only when both feedback samples and every stored delay sample are
    // within level.
    return std::abs (lastOutput[0]) <= level && std::abs (lastOutput[1]) <= level && delayLine.allWithin (level);
}

void ChorusEffect::clearSignal() noexcept
{
    delayLine.reset();
    lastOutput.fill (0.0f);
}

void ChorusEffect::advanceAtRest (int, int numSamples) noexcept
{
    // Passes process to the silence runner, so the LFO, the ramps and the delay line advance by
    // numSamples while the effect rests.
    silence.run (numSamples, [this] (float* const* channels, int n) { process (channels, numChannels, n); });
}
