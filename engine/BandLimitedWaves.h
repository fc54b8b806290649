#pragma once

// Band-limited versions of the bright oscillator waves (saw, triangle, square) for the "High" oscillator
// quality. Each wave has a family of single-cycle tables, three per octave of pitch; each table holds only
// the harmonics that stay below half the sample rate for the highest pitch it serves, with the levels and
// phases of the wave's Fourier series (the harmonics the plain tables carry, unchanged). The pitch a table
// serves is measured in cycles per output sample, so the family does not depend on the sample rate: it is
// built once per process and shared by every instance and voice.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class BandLimitedWaves
{
public:
    static constexpr int tableSize = 4096;    // samples per cycle (four times the plain tables')
    static constexpr int tablesPerOctave = 3; // a new table every third of an octave
    static constexpr int maxHarmonics = 1024; // the lowest table's; a quarter of the table size
    static constexpr int numTables = 31;      // tablesPerOctave x log2 (maxHarmonics) + 1
    static constexpr int numWaves = 3;        // saw, triangle, square

    enum Wave
    {
        saw = 0,
        triangle,
        square
    };

    /** The process's family, built on the first call (on the message thread; a few milliseconds). */
    static std::shared_ptr<const BandLimitedWaves> shared();

    BandLimitedWaves();

    /** Highest harmonic that table `index` holds: the largest h with h x (cycles per sample) <= 0.5 for
        every pitch the table serves. */
    static int harmonicsOf (int index) noexcept;

    /** Table serving a pitch of `cyclesPerSample` (= frequency / sample rate; the sign is ignored). Table 0
        serves pitches from 0.5 x 2^(-1/3) up, table j those in (0.5 x 2^(-(j+1)/3), 0.5 x 2^(-j/3)], the last
        one everything lower. Reads only the exponent and two mantissa thresholds: no logarithm. */
    static int tableIndexFor (double cyclesPerSample) noexcept;

    /** tableSize + 1 samples (the cycle, then its first sample again). */
    const float* table (int wave, int index) const noexcept
    {
        return samples.data() + ((std::size_t) wave * numTables + (std::size_t) index) * stride;
    }

    /** Linear interpolation at a cycle position 0 <= cycle < 1. */
    static double read (const float* table, double cycle) noexcept
    {
        const double position = cycle * tableSize;
        const int index = (int) position;
        const double fraction = position - index;
        const double a = table[index];
        const double b = table[index + 1];
        return a + fraction * (b - a);
    }

    /** Bytes held by the tables. */
    static constexpr std::size_t memoryBytes() noexcept
    {
        return (std::size_t) numWaves * numTables * stride * sizeof (float);
    }

private:
    static constexpr std::size_t stride = tableSize + 1;
    std::vector<float> samples;
};
