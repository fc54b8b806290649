#include "effects/Tremolo.h"

#include <algorithm>
#include <cmath>

void Tremolo::prepare (double sampleRate, int maxBlock)
{
    tremoloLfo.setParamaters ({sampleRate, (juce::uint32) std::max (1, maxBlock), 1});
}

void Tremolo::setParameters (float rateHz, int wave, float newDepth) noexcept
{
    tremoloLfo.setWaveAndFrequency (wave, rateHz);
    depth = std::isfinite (newDepth) ? std::clamp (newDepth, 0.0f, 1.0f) : 0.0f;
}

void Tremolo::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = tremoloLfo.processSample() * depth + (1.0f - depth);
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= gain;
    }
}
