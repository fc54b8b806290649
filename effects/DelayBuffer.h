#pragma once

// Two-channel circular sample store of the vibrato, the pitch shifter and the comb filter.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

class DelayBuffer
{
public:
    static constexpr int numChannels = 2;

    /** Sizes both channels to lengthSamples zeros and rewinds. Allocates. */
    void prepare (int lengthSamples);

    /** Silence, write position 0. */
    void reset() noexcept;

    /** Writes one sample of channel c at writePosition (does not advance). */
    void write (int c, float sample) noexcept { channels[(size_t) c][(size_t) writePosition] = sample; }

    /** Stores numSamples of each of the first numSourceChannels channels from the write position on,
        moves the write position past them, and returns where the block starts. */
    int writeBlock (const float* const* source, int numSourceChannels, int numSamples) noexcept
    {
        const int start = writePosition;
        for (int c = 0; c < numSourceChannels; ++c)
        {
            auto& store = channels[(size_t) c];
            for (int j = 0, k = start; j < numSamples; ++j, k = (k + 1 == length) ? 0 : k + 1)
                store[(size_t) k] = source[c][j];
        }
        advance (numSamples);
        return start;
    }

    /** Moves the write position on by numSamples, wrapping at length. */
    void advance (int numSamples) noexcept
    {
        writePosition = (int) (((long long) writePosition + numSamples) % length);
    }

    /** Brings a read position into [0, length): one wrap either way. */
    double wrap (double position) const noexcept
    {
        if (position >= length)
            position -= length;
        if (position < 0.0)
            position += length;
        return position;
    }

    /** Linear interpolation of channel c at position, 0 <= position < length. */
    float readLinear (int c, double position) const noexcept
    {
        const auto& s = channels[(size_t) c];
        int i0 = (int) position;
        if (i0 >= length) // only when rounding put position at length itself
            i0 = length - 1;
        const int i1 = (i0 + 1 == length) ? 0 : i0 + 1;
        const float t = (float) (position - i0);
        return s[(size_t) i0] + (s[(size_t) i1] - s[(size_t) i0]) * t;
    }

    /** True when the numRecent samples written last, on both channels, lie within +-level. */
    bool recentWithin (int numRecent, float level) const noexcept;

    /** Sets the numRecent samples written last, on both channels, to zero. */
    void clearRecent (int numRecent) noexcept;

    float sampleAt (int c, int index) const noexcept { return channels[(size_t) c][(size_t) index]; }

    /** Calls span (channel, first, count) for the one or two stretches of memory that hold the numRecent
        samples written last. */
    template <typename Span>
    void forRecent (int numRecent, Span&& span) const noexcept
    {
        numRecent = std::min (std::max (0, numRecent), length);
        const int start = writePosition - numRecent;
        for (int c = 0; c < numChannels; ++c)
        {
            if (start >= 0)
            {
                span (c, start, numRecent);
            }
            else
            {
                span (c, start + length, -start);
                span (c, 0, writePosition);
            }
        }
    }

    std::array<std::vector<float>, numChannels> channels; // sample memory
    int writePosition = 0;                                // index of the next sample to write
    int length = 0;                                       // samples per channel
};
