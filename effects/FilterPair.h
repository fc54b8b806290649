#pragma once

// A stereo pair through one VoiceFilter per channel, as the distortion and the decimator run it.

#include "engine/VoiceFilter.h"

#include <array>

namespace fx
{
/** Filters numSamples of left through filters[0] and of right through filters[1]. Each filter's recursion
    is a long chain of dependent operations: the two channels run in the same loop, so that one proceeds
    while the other waits. */
inline void filterPair (std::array<VoiceFilter, 2>& filters, float* left, float* right, int numSamples) noexcept
{
    auto l = filters[0], r = filters[1];
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = (float) l.process (left[i]);
        right[i] = (float) r.process (right[i]);
    }
    filters[0] = l;
    filters[1] = r;
}
} // namespace fx
