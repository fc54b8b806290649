#include "effects/ReverbEffect.h"

namespace
{
float unit (float v) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}
} // namespace

void ReverbEffect::prepare (double sampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;
    reverb.setSampleRate (sampleRate);
}

void ReverbEffect::setParameters (float roomSize, float damping, float wetLevel, float dryLevel, float width) noexcept
{
    reverbParameters.roomSize = unit (roomSize);
    reverbParameters.damping = unit (damping);
    reverbParameters.wetLevel = unit (wetLevel);
    reverbParameters.dryLevel = unit (dryLevel);
    reverbParameters.width = unit (width);
    reverb.setParameters (reverbParameters);
}

void ReverbEffect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels >= 2)
        reverb.processStereo (channels[0], channels[1], numSamples);
    else if (numChannels == 1)
        reverb.processMono (channels[0], numSamples);
}
