#include "effects/DelayBuffer.h"

#include <algorithm>

void DelayBuffer::prepare (int lengthSamples)
{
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
