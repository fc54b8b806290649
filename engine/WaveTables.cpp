/*
 * Fills the oscillator and LFO tables from the shape functions, each value worked out in double,
 * stored as float, and followed by a copy of entry 0.
 */
#include "engine/WaveTables.h"

#include <cmath>

namespace wavetables
{
namespace
{
constexpr double n = WaveTable::size;
constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

double sineAt (int i) noexcept
{
    return std::sin (twoPi * i / n);
}
double sawAt (int i) noexcept
{
    return 2.0 * i / n - 1.0;
}
double triangleAt (int i) noexcept
{
    // |(i - 512) / 1024| falls from 0.5 to 0 and rises back, so times 4 minus 1 gives +1 at the
    // ends, -1 at i = 512 and 0 at i = 256.
    return std::abs ((i - n / 2) / n) * 4.0 - 1.0;
}
double squareAt (int i) noexcept
{
    return i < WaveTable::size / 2 ? 1.0 : -1.0;
}
double inverseSawAt (int i) noexcept
{
    return 1.0 - 2.0 * i / n;
}
} // namespace wavetables

namespace
{
template <typename Shape>
void fill (WaveTable& table, Shape shape)
{
    for (int i = 0; i < WaveTable::size; ++i)
        table.samples[(size_t) i] = (float) shape (i);
    // Repeating entry 0 after the cycle lets interpolation from the last sample read the cycle's
    // start.
    table.samples[WaveTable::size] = table.samples[0];
}
} // namespace

WaveTableList::WaveTableList()
{
    fill (tables[sine], wavetables::sineAt);
    fill (tables[saw], wavetables::sawAt);
    fill (tables[triangle], wavetables::triangleAt);
    fill (tables[square], wavetables::squareAt);
}

WaveTableListfoLFO::WaveTableListfoLFO()
{
    fill (tables[sine], wavetables::sineAt);
    fill (tables[saw], wavetables::sawAt);
    fill (tables[triangle], wavetables::triangleAt);
    fill (tables[square], wavetables::squareAt);
    fill (tables[inverseSaw], wavetables::inverseSawAt);
}
