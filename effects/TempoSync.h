#pragma once

// Tempo-synced note lengths and rates, shared by the delay and the effect LFOs.

#include "engine/ParametersData.h"

#include <algorithm>
#include <cmath>

namespace fx
{
/** Tempo used when the host reports none, or a tempo that is not a positive finite number. */
inline constexpr double fallbackBpm = 120.0;

/** bpm if it is positive and finite, else fallbackBpm. */
inline double usableBpm (double bpm) noexcept
{
    return (std::isfinite (bpm) && bpm > 0.0) ? bpm : fallbackBpm;
}

/** A sync choice value (index into syncValues, read from a parameter as float) as a valid index. */
inline int syncIndex (float choice) noexcept
{
    const int last = (int) syncValues.size() - 1;
    if (!std::isfinite (choice))
        return 0;
    return std::clamp ((int) choice, 0, last);
}

/** Length in seconds of syncValues[index] of a whole note (four beats) at bpm. */
inline double noteLengthSeconds (double bpm, int index) noexcept
{
    constexpr double secondsPerMinute = 60.0, beatsPerWholeNote = 4.0;
    return syncValues[(size_t) std::clamp (index, 0, (int) syncValues.size() - 1)] * beatsPerWholeNote *
           secondsPerMinute / usableBpm (bpm);
}

/** Rate in Hz of one cycle per that note length: bpm / (240 * syncValues[index]). */
inline double noteRateHz (double bpm, int index) noexcept
{
    return 1.0 / noteLengthSeconds (bpm, index);
}
} // namespace fx
