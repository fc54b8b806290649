#include "effects/ReverbEffect.h"

#include "effects/RestState.h"

#include <algorithm>
#include <cmath>

namespace
{
float unit (float v) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

/** Rounds away values below float resolution at 0.1 (denormals among them), as juce::Reverb does. */
inline void undenormalise (float& x) noexcept
{
    x += 0.1f;
    x -= 0.1f;
}

constexpr int combTunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}; // samples at 44.1 kHz
constexpr int allPassTunings[] = {556, 441, 341, 225};                          // samples at 44.1 kHz
constexpr int stereoSpread = 23;                                                // extra samples, right
constexpr double smoothingSeconds = 0.01;
} // namespace

void ReverbEffect::DelayRing::setSize (int size)
{
    size = std::max (1, size);
    if (size != (int) buffer.size())
    {
        buffer.assign ((size_t) size, 0.0f);
        index = 0;
    }
    clear();
}

float ReverbEffect::Comb::process (float input, float damp, float feedbackLevel) noexcept
{
    float& slot = ring.buffer[(size_t) ring.index];
    const float output = slot;
    last = (output * (1.0f - damp)) + (last * damp);
    undenormalise (last);
    float temp = input + (last * feedbackLevel);
    undenormalise (temp);
    slot = temp;
    ring.advance();
    return output;
}

float ReverbEffect::AllPass::process (float input) noexcept
{
    float& slot = ring.buffer[(size_t) ring.index];
    const float bufferedValue = slot;
    float temp = input + (bufferedValue * 0.5f);
    undenormalise (temp);
    slot = temp;
    ring.advance();
    return bufferedValue - input;
}

ReverbEffect::ReverbEffect()
{
    setParameters (0.5f, 0.5f, 0.33f, 0.4f, 1.0f);
    prepare (44100.0, 0);
}

void ReverbEffect::prepare (double sampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    const int intSampleRate = (int) sampleRate;
    for (size_t i = 0; i < (size_t) numCombs; ++i)
    {
        combs[0][i].ring.setSize ((intSampleRate * combTunings[i]) / 44100);
        combs[1][i].ring.setSize ((intSampleRate * (combTunings[i] + stereoSpread)) / 44100);
        combs[0][i].last = combs[1][i].last = 0.0f;
    }
    for (size_t i = 0; i < (size_t) numAllPasses; ++i)
    {
        allPasses[0][i].ring.setSize ((intSampleRate * allPassTunings[i]) / 44100);
        allPasses[1][i].ring.setSize ((intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
    }
    for (auto* smoother : {&damping, &feedback, &dryGain, &wetGain1, &wetGain2})
        smoother->reset (sampleRate, smoothingSeconds);
}

void ReverbEffect::reset() noexcept
{
    for (auto& channel : combs)
        for (auto& comb : channel)
        {
            comb.ring.clear();
            comb.last = 0.0f;
        }
    for (auto& channel : allPasses)
        for (auto& allPass : channel)
            allPass.ring.clear();
}

void ReverbEffect::setParameters (float roomSize, float newDamping, float wetLevel, float dryLevel,
                                  float width) noexcept
{
    constexpr float wetScaleFactor = 3.0f, dryScaleFactor = 2.0f;
    constexpr float roomScaleFactor = 0.28f, roomOffset = 0.7f, dampScaleFactor = 0.4f;
    const float wet = unit (wetLevel) * wetScaleFactor;
    const float w = unit (width);
    dryGain.setTargetValue (unit (dryLevel) * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + w));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - w));
    gain = 0.015f;
    damping.setTargetValue (unit (newDamping) * dampScaleFactor);
    feedback.setTargetValue (unit (roomSize) * roomScaleFactor + roomOffset);
}

void ReverbEffect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels >= 2)
    {
        float* left = channels[0];
        float* right = channels[1];
        for (int i = 0; i < numSamples; ++i)
        {
            const float input = (left[i] + right[i]) * gain;
            float outL = 0, outR = 0;
            const float damp = damping.getNextValue();
            const float feedbackLevel = feedback.getNextValue();
            for (size_t j = 0; j < (size_t) numCombs; ++j) // the combs in parallel
            {
                outL += combs[0][j].process (input, damp, feedbackLevel);
                outR += combs[1][j].process (input, damp, feedbackLevel);
            }
            for (size_t j = 0; j < (size_t) numAllPasses; ++j) // the allpasses in series
            {
                outL = allPasses[0][j].process (outL);
                outR = allPasses[1][j].process (outR);
            }
            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            const float wet2 = wetGain2.getNextValue();
            left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
            right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
        }
    }
    else if (numChannels == 1)
    {
        float* samples = channels[0];
        for (int i = 0; i < numSamples; ++i)
        {
            const float input = samples[i] * gain;
            float output = 0;
            const float damp = damping.getNextValue();
            const float feedbackLevel = feedback.getNextValue();
            for (auto& comb : combs[0])
                output += comb.process (input, damp, feedbackLevel);
            for (auto& allPass : allPasses[0])
                output = allPass.process (output);
            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            samples[i] = output * wet1 + samples[i] * dry;
        }
    }
}

bool ReverbEffect::isAtRest (float level) const noexcept
{
    // The combs are the long memory. What the denormal guard holds in them for good is no tail (it never
    // decays): it is taken as rest and cleared with the rest.
    const float heldSteps = std::floor (0.5f / std::max (1.0f - feedback.getCurrentValue(), 1.0e-3f)) + 1.0f;
    const float combLimit = std::max (level / stateToOutputGain, heldSteps * guardStep);
    for (const auto& channel : combs)
        for (const auto& comb : channel)
            if (!(std::abs (comb.last) <= combLimit) ||
                !fx::allWithin (comb.ring.buffer.data(), (int) comb.ring.buffer.size(), combLimit))
                return false;
    // The allpasses forget within a quarter of a second; fed by combs within their limit they hold at most
    // 432 times it (eight combs summed, each allpass holding twice its input and passing on three times).
    const float allPassLimit = allPassGain * combLimit;
    for (const auto& channel : allPasses)
        for (const auto& allPass : channel)
            if (!fx::allWithin (allPass.ring.buffer.data(), (int) allPass.ring.buffer.size(), allPassLimit))
                return false;
    return true;
}

void ReverbEffect::advanceAtRest (int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;
    for (auto* smoother : {&damping, &feedback, &dryGain, &wetGain1})
        fx::advanceSmoother (*smoother, numSamples);
    if (numChannels >= 2)
        fx::advanceSmoother (wetGain2, numSamples);
}
