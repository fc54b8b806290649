#include "effects/Vibrato.h"

#include <algorithm>
#include <cmath>

void Vibrato::prepare (double sampleRate, int maxBlock)
{
    vibratoLfo.setParamaters ({sampleRate, (juce::uint32) std::max (1, maxBlock), 1});
    vibratoBuffer.prepare ((int) (bufferSeconds * sampleRate));
}

void Vibrato::reset() noexcept
{
    vibratoBuffer.reset();
    vibratoLfo.reset();
}

void Vibrato::setParameters (float rateHz, int wave, float newWidth) noexcept
{
    vibratoLfo.setWaveAndFrequency (wave, rateHz);
    width = std::isfinite (newWidth) ? std::clamp (newWidth, 0.0f, 1.0f) : 0.0f;
}

void Vibrato::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    numChannels = std::min (numChannels, DelayBuffer::numChannels);
    const double n = vibratoBuffer.length;
    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
            vibratoBuffer.write (c, channels[c][i]);
        const double l = vibratoLfo.processSample();
        const auto offset = (float) (-sweepSamples * (1.0 + width * l));
        const double r = std::fmod (vibratoBuffer.writePosition + (double) offset + n - 1.0, n);
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = vibratoBuffer.readLinear (c, r);
        vibratoBuffer.advance (1);
    }
}
