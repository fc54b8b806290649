/*
 * Runs the vibrato as a delay whose length is swept by the LFO. Each sample is written into the
 * ring at the write position. It is then read back, with linear interpolation, 1 + sweepSamples x
 * (1 + width x lfo) samples behind that point.
 */
#include "effects/Vibrato.h"

#include <algorithm>
#include <array>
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
    // Only as many channels as the ring holds are written and read.
    numChannels = std::min (numChannels, DelayBuffer::numChannels);
    const int length = vibratoBuffer.length;
    const double n = length;
    // Works on a local copy of the write position and stores it back once at the end of the block.
    int position = vibratoBuffer.writePosition;
    std::array<float, MyLfo::chunkSize> lfoValues;
    for (int done = 0; done < numSamples; done += MyLfo::chunkSize)
    {
        const int chunk = std::min (MyLfo::chunkSize, numSamples - done);
        vibratoLfo.render (lfoValues.data(), chunk);
        for (int j = 0; j < chunk; ++j)
        {
            const int i = done + j;
            for (int c = 0; c < numChannels; ++c)
                vibratoBuffer.channels[(size_t) c][(size_t) position] = channels[c][i];
            const double l = lfoValues[(size_t) j];
            const auto offset = (float) (-sweepSamples * (1.0 + width * l));
            // fmod (x, n) for x in [0, 2n) is x or x - n, both exact; fmod itself only for other x.
            const double x = position + (double) offset + n - 1.0;
            // With width 0.5 and an LFO value of 1, the offset is -150, so the read lands 151
            // samples before the sample just written.
            const double r = x >= 0.0 && x < n ? x : (x >= n && x < 2.0 * n ? x - n : std::fmod (x, n));
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] = vibratoBuffer.readLinear (c, r);
            if (++position == length)
                position = 0;
        }
    }
    vibratoBuffer.writePosition = position;
}

void Vibrato::advanceAtRest (int, int numSamples) noexcept
{
    vibratoLfo.advance (numSamples);
    // At rest the LFO phase and the ring's position keep moving, so playback resumes in step with
    // time.
    vibratoBuffer.advance (numSamples);
}
