#pragma once

// Phase bookkeeping shared by the table oscillators and the voice LFOs. Phases are read positions in a
// single-cycle table, in table samples (0 <= phase < table size).

#include "engine/WaveTables.h"

#include <cmath>

namespace tablephase
{
/** One wrap step after an advance of less than one table length in either direction. */
inline double wrapOnce (double phase, double length) noexcept
{
    if (phase >= length)
        phase -= length;
    if (phase < 0.0)
        phase += length;
    return phase;
}

/** Brings back into [0, length) a phase that one wrap step could not: this happens only when a phase
    moves by more than a whole table length per sample (a rate beyond the sample rate, reachable with
    strong FM). Without it such a phase would run off without bound. A non-finite phase restarts at 0. */
inline double keepInRange (double phase, double length) noexcept
{
    if (phase >= 0.0 && phase < length)
        return phase;
    if (!std::isfinite (phase))
        return 0.0;
    phase -= length * std::floor (phase / length);
    return (phase >= 0.0 && phase < length) ? phase : 0.0;
}

/** wrapOnce followed by keepInRange, with the common case (nothing to wrap) tested first. */
inline double wrap (double phase, double length) noexcept
{
    if (phase >= 0.0 && phase < length)
        return phase;
    return keepInRange (wrapOnce (phase, length), length);
}

/** Linear interpolation in 32-bit float between entry floor(phase) and the next one (wrapping),
    for 0 <= phase < WaveTable::size. */
inline double readInterpolated (const WaveTable& table, double phase) noexcept
{
    const int index = (int) phase;
    const float fraction = (float) (phase - index);
    const float a = table.samples[(std::size_t) index];
    const float b = table.samples[(std::size_t) ((index + 1) & (WaveTable::size - 1))];
    return (double) (a + fraction * (b - a));
}

/** Entry floor(phase) without interpolation, for 0 <= phase < WaveTable::size. */
inline double readStepped (const WaveTable& table, double phase) noexcept
{
    return (double) table.samples[(std::size_t) (int) phase];
}
} // namespace tablephase
