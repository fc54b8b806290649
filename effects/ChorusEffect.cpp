#include "effects/ChorusEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
float limited (float v, float low, float high) noexcept
{
    return std::isfinite (v) ? std::clamp (v, low, high) : low;
}
constexpr float maxLfoRateHz = 99.0f; // the chorus LFO accepts rates below 100 Hz
constexpr float maxCentreDelayMs = 100.0f;
} // namespace

void ChorusEffect::prepare (double sampleRate, int maxBlock)
{
    chorus.prepare ({sampleRate, (juce::uint32) std::max (1, maxBlock), 2});
    chorus.reset();
    chorusCentreDelay.reset ((int) std::floor (centreDelayGlideSeconds * sampleRate));
}

void ChorusEffect::reset() noexcept
{
    chorus.reset();
    chorusCentreDelay.setCurrentAndTargetValue (chorusCentreDelay.getTargetValue());
}

void ChorusEffect::setParameters (float rateHz, float depth, float centreDelayMs, float feedback, float mix) noexcept
{
    chorus.setRate (limited (rateHz, 0.0f, maxLfoRateHz));
    chorus.setDepth (limited (depth, 0.0f, 1.0f));
    chorusCentreDelay.setTargetValue (limited (centreDelayMs, 1.0f, maxCentreDelayMs));
    chorus.setCentreDelay (std::clamp (chorusCentreDelay.getNextValue(), 1.0f, maxCentreDelayMs - 0.001f));
    chorus.setFeedback (limited (feedback, -1.0f, 1.0f));
    chorus.setMix (limited (mix, 0.0f, 1.0f));
}

void ChorusEffect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    juce::ignoreUnused (numChannels);
    juce::dsp::AudioBlock<float> block (channels, 2, (size_t) numSamples);
    chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
}
