#pragma once

// What every effect unit offers the instrument's sleep path (no voice sounding, the network decayed to
// silence):
//   bool isAtRest (float level) const noexcept  - the unit's signal memory (delay lines, filter and
//       reverb states, feedback samples) holds nothing that could bring any later output above `level`;
//   void clearSignal() noexcept                 - that memory set to exact zeros; modulation phases,
//       smoothers and settings are kept;
//   void advanceAtRest (int numChannels, int numSamples) noexcept - everything that moves with time
//       (LFO phases, parameter glides, write positions) moved on by numSamples exactly as process()
//       would move it on silence, without computing the (silent) signal.
// A unit at rest fed silence outputs exact zeros, so after clearSignal() the two paths differ only by the
// sub-threshold remainder that was cleared.

#include "effects/NodeGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fx
{
/** Steps a linear smoother as numSamples calls of getNextValue() would: nothing to do once it has
    arrived, so a settled smoother costs one test. */
template <typename Smoother>
void advanceSmoother (Smoother& smoother, int numSamples) noexcept
{
    for (int i = 0; i < numSamples && smoother.isSmoothing(); ++i)
        smoother.getNextValue();
}

/** Silence for units whose time-keeping lives inside JUCE classes (an oscillator's phase, a mixer's
    gains) that only move on by processing: such a unit advances at rest by processing this block. */
class SilentBlock
{
public:
    /** Sizes the block. Allocates. */
    void prepare (int numChannels, int maxBlock)
    {
        maxSamples = std::max (1, maxBlock);
        storage.assign ((size_t) (std::max (1, numChannels) * maxSamples), 0.0f);
        channels.clear();
        for (int c = 0; c < std::max (1, numChannels); ++c)
            channels.push_back (storage.data() + c * maxSamples);
    }

    /** Calls process (channels, n) over numSamples of silence, in pieces of at most the prepared size.
        Each piece starts silent whatever the previous one left behind. */
    template <typename Process>
    void run (int numSamples, Process&& process) noexcept
    {
        if (channels.empty())
            return;
        for (int done = 0; done < numSamples;)
        {
            const int n = std::min (maxSamples, numSamples - done);
            for (auto* channel : channels)
                std::fill (channel, channel + n, 0.0f);
            process (channels.data(), n);
            done += n;
        }
    }

private:
    std::vector<float> storage;
    std::vector<float*> channels;
    int maxSamples = 1;
};

/** True when the four stages of every filter (VoiceFilter) lie within a quarter of level: a filter's
    output is at most the difference of two stages, and its feedback only lets a remainder die away. */
template <typename Filters>
bool filtersAtRest (const Filters& filters, float level) noexcept
{
    const double limit = 0.25 * level;
    for (const auto& filter : filters)
        for (const double stage : {filter.stage1, filter.stage2, filter.stage3, filter.stage4})
            if (!(std::abs (stage) <= limit))
                return false;
    return true;
}

/** True when every sample of the first numChannels channels lies within +-level. */
inline bool channelsWithin (const float* const* channels, int numChannels, int numSamples, float level) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        if (!allWithin (channels[c], numSamples, level))
            return false;
    return true;
}
} // namespace fx
