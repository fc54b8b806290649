/*
 * Sizes, clears and inspects the two-channel ring. recentWithin and clearRecent both go through
 * forRecent, which splits the samples written last into one or two stretches of memory where the
 * write position has wrapped.
 */
#include "effects/DelayBuffer.h"

#include "effects/NodeGuard.h"

#include <algorithm>

void DelayBuffer::prepare (int lengthSamples)
{
    // A length of at least 1 keeps the modulo in advance and the wrap arithmetic defined.
    length = std::max (1, lengthSamples);
    for (auto& channel : channels)
        channel.assign ((size_t) length, 0.0f);
    writePosition = 0;
}

void DelayBuffer::reset() noexcept
{
    for (auto& channel : channels)
        std::fill (channel.begin(), channel.end(), 0.0f);
    writePosition = 0;
}

bool DelayBuffer::recentWithin (int numRecent, float level) const noexcept
{
    // Starts out true, so zero recent samples count as within level. The && skips the scan of
    // later stretches once one has failed.
    bool within = true;
    forRecent (numRecent, [this, level, &within] (int c, int first, int count)
               { within = within && fx::allWithin (channels[(size_t) c].data() + first, count, level); });
    return within;
}

void DelayBuffer::clearRecent (int numRecent) noexcept
{
    forRecent (numRecent,
               [this] (int c, int first, int count)
               {
                   float* samples = channels[(size_t) c].data() + first;
                   std::fill (samples, samples + count, 0.0f);
               });
}
