/*
 * Adds to each of up to two channels its live sample, that same sample read back from the ring
 * buffer, and a linearly interpolated tap whose delay the LFO swings around a gliding delay
 * setting. prepare sizes the LFO, the buffer and the glide, and it must run before process.
 * setParameters only moves targets, which process then follows sample by sample. advanceAtRest
 * moves the glide, the LFO phase and the write position on by a block without touching the stored
 * samples.
 */
#include "effects/CombFilter.h"

#include <algorithm>
#include <array>
#include <cmath>

void CombFilter::prepare (double sampleRate, int maxBlock)
{
    // At least one sample per block goes into the spec, so a maxBlock of 0 still gives the LFO a
    // valid size.
    combLfo.setParamaters ({sampleRate, (juce::uint32) std::max (1, maxBlock), 1});
    // Worked: 5 s at 48000 Hz gives 240000 samples per channel, far beyond the 200-sample reach of
    // the tap.
    combBuffer.prepare ((int) (bufferSeconds * sampleRate));
    // Worked: 0.5 s at 44100 Hz gives a glide of 22050 steps.
    combDelay.reset ((int) std::floor (delayGlideSeconds * sampleRate));
}

void CombFilter::reset() noexcept
{
    combBuffer.reset();
    combLfo.reset();
    // Ends any glide by jumping to its target.
    combDelay.setCurrentAndTargetValue (combDelay.getTargetValue());
}

void CombFilter::setParameters (float rateHz, int wave, float delay, float newDepth) noexcept
{
    constexpr float maxDelaySetting = 10.0f;
    combLfo.setWaveAndFrequency (wave, rateHz);
    // A non-finite delay becomes 0, which leaves only the doubled live sample.
    combDelay.setTargetValue (std::isfinite (delay) ? std::clamp (delay, 0.0f, maxDelaySetting) : 0.0f);
    depth = std::isfinite (newDepth) ? std::clamp (newDepth, 0.0f, 1.0f) : 0.0f;
}

void CombFilter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, DelayBuffer::numChannels);
    const int length = combBuffer.length;
    // The whole block goes in first, so every read below finds its samples in place.
    const int w0 = combBuffer.writeBlock (channels, numChannels, numSamples);

    std::array<float, MyLfo::chunkSize> lfoValues;
    int k = w0;
    for (int done = 0; done < numSamples; done += MyLfo::chunkSize)
    {
        const int chunk = std::min (MyLfo::chunkSize, numSamples - done);
        combLfo.render (lfoValues.data(), chunk);
        for (int i = 0; i < chunk; ++i, k = (k + 1 == length) ? 0 : k + 1)
        {
            const int j = done + i;
            const double d = combDelay.getNextValue();
            const double l = lfoValues[(size_t) i];
            // Worked: d = 5, depth 0.5 and l = -1 give 10 * (5 - 2.5) = 25 samples; l = 1 gives
            // 75. The floor at 0 keeps the tap from reading ahead of k.
            const auto delay = (float) std::max (0.0, samplesPerDelayUnit * (d + depth * d * l));
            // k - delay can go below 0 and needs one wrap, since the delay stays far below length.
            const double r = combBuffer.wrap ((double) k - delay);
            for (int c = 0; c < numChannels; ++c)
                channels[c][j] += combBuffer.readLinear (c, r) + combBuffer.sampleAt (c, k);
        }
    }
}

void CombFilter::advanceAtRest (int, int numSamples) noexcept
{
    // Stops once the glide has arrived, because later calls would only return the target.
    for (int j = 0; j < numSamples && combDelay.isSmoothing(); ++j)
        combDelay.getNextValue();
    combLfo.advance (numSamples);
    combBuffer.advance (numSamples);
}
