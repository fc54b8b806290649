/*
 * Applies the tremolo as a gain per sample. setParameters sets the LFO's wave and rate and clamps
 * depth to 0..1, with a non-finite depth becoming 0. process renders the LFO one chunk at a time
 * and turns each value into a gain that scales every channel alike.
 */
#include "effects/Tremolo.h"

#include <algorithm>
#include <array>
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
    std::array<float, MyLfo::chunkSize> gains;
    for (int done = 0; done < numSamples; done += MyLfo::chunkSize)
    {
        const int n = std::min (MyLfo::chunkSize, numSamples - done);
        tremoloLfo.render (gains.data(), n);
        // With depth 0.5, an LFO value of -1 gives -0.5 + 0.5 = 0 and a value of 1 gives 1; depth
        // 0 gives a constant gain of 1.
        for (int i = 0; i < n; ++i)
            gains[(size_t) i] = gains[(size_t) i] * depth + (1.0f - depth);
        for (int c = 0; c < numChannels; ++c)
        {
            float* samples = channels[c] + done;
            for (int i = 0; i < n; ++i)
                samples[i] *= gains[(size_t) i];
        }
    }
}
