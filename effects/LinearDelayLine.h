#pragma once

// A multi-channel delay line with linear interpolation that behaves sample for sample as
// juce::dsp::DelayLine<float, Linear> driven by pushSample / popSample, with every call inline
// (JUCE's are out-of-line calls and wrap their indices with integer divisions at every sample).

#include "effects/NodeGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

class LinearDelayLine
{
public:
    /** Longest delay the line can hold, in samples; clears the line. Allocates when prepared. */
    void setMaximumDelayInSamples (int maxDelaySamples)
    {
        totalSize = std::max (4, maxDelaySamples + 1);
        prepare (numChannels);
    }

    /** Sizes the line for numChannels channels and clears it. Allocates. */
    void prepare (int newNumChannels)
    {
        numChannels = newNumChannels;
        buffer.assign ((size_t) (numChannels * totalSize), 0.0f);
        positions.assign ((size_t) numChannels, Position{});
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    /** Silence, positions rewound; the delay setting stays. */
    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        std::fill (positions.begin(), positions.end(), Position{});
    }

    /** True when every stored sample lies within +-limit. */
    bool allWithin (float limit) const noexcept { return fx::allWithin (buffer.data(), (int) buffer.size(), limit); }

    /** Delay used by popSample, in samples, limited to 0..getMaximumDelayInSamples(). */
    void setDelay (float delaySamples) noexcept
    {
        const float delay = std::clamp (delaySamples, 0.0f, (float) getMaximumDelayInSamples());
        delayInt = (int) std::floor (delay);
        delayFrac = delay - (float) delayInt;
    }

    void pushSample (int channel, float sample) noexcept
    {
        auto& write = positions[(size_t) channel].write;
        buffer[(size_t) (channel * totalSize + write)] = sample;
        write = (write == 0 ? totalSize : write) - 1;
    }

    /** The sample delayInSamples back (a negative value keeps the current delay), then one step on. */
    float popSample (int channel, float delayInSamples = -1.0f) noexcept
    {
        if (delayInSamples >= 0.0f)
            setDelay (delayInSamples);
        auto& read = positions[(size_t) channel].read;
        const float* samples = buffer.data() + channel * totalSize;
        int index1 = read + delayInt;
        int index2 = index1 + 1;
        if (index2 >= totalSize)
        {
            index1 %= totalSize;
            index2 %= totalSize;
        }
        const float value1 = samples[index1];
        const float result = value1 + delayFrac * (samples[index2] - value1);
        read = (read == 0 ? totalSize : read) - 1;
        return result;
    }

private:
    struct Position
    {
        int write = 0, read = 0; // both move backwards through the channel's samples
    };

    std::vector<float> buffer; // channel after channel, totalSize samples each
    std::vector<Position> positions;
    int numChannels = 0;
    int totalSize = 4;
    int delayInt = 0;
    float delayFrac = 0.0f;
};
