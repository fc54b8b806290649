#pragma once

// Single-cycle tables shared by every voice: one set for the oscillators, one for the voice LFOs.
// Each wave has one table of 1024 samples; the oscillator tables also lead to the band-limited families
// that the "High" oscillator quality reads (engine/BandLimitedWaves.h).

#include "engine/BandLimitedWaves.h"

#include <array>
#include <cstddef>
#include <memory>

/** One single-cycle table. Entries are stored as 32-bit floats: every value the voices read is either
    exactly representable (saw, triangle, square) or is interpolated in 32-bit float anyway (sine). */
struct WaveTable
{
    static constexpr int size = 1024; // samples per cycle

    /** Entry i; an index outside 0..size-1 reads as 0. */
    float operator[] (int i) const noexcept { return (i >= 0 && i < size) ? samples[(std::size_t) i] : 0.0f; }

    /** The cycle, then entry 0 once more: an entry and the one after it (wrapping) can be read together. */
    std::array<float, size + 1> samples{};
};

/** The shared single-cycle waves. Fills every table at construction; never changed afterwards. */
template <int NumWaves>
class WaveTableSet
{
public:
    static constexpr int numWaves = NumWaves;
    static constexpr int tableSize = WaveTable::size;

    /** Table of a wave index, or nullptr for an index without a table. */
    const WaveTable* getTable (int wave) const noexcept
    {
        return (wave >= 0 && wave < numWaves) ? &tables[(std::size_t) wave] : nullptr;
    }

    /** Table of a wave index known to be valid. */
    const WaveTable& tableOf (int wave) const noexcept { return tables[(std::size_t) wave]; }

protected:
    std::array<WaveTable, NumWaves> tables{};
};

/** Oscillator tables: 0 sine, 1 saw, 2 triangle, 3 square. Wave 4 ("Noise") has no table: the oscillator
    draws it from its own random generator. */
class WaveTableList : public WaveTableSet<4>
{
public:
    enum Wave
    {
        sine = 0,
        saw,
        triangle,
        square,
        noise
    };

    WaveTableList();

    /** The band-limited families of saw, triangle and square (shared by the whole process). */
    const BandLimitedWaves* bandLimited() const noexcept { return bandLimitedWaves.get(); }

private:
    std::shared_ptr<const BandLimitedWaves> bandLimitedWaves = BandLimitedWaves::shared();
};

/** LFO tables: 0 sine, 1 saw, 2 triangle, 3 square, 4 inverse saw. */
class WaveTableListfoLFO : public WaveTableSet<5>
{
public:
    enum Wave
    {
        sine = 0,
        saw,
        triangle,
        square,
        inverseSaw
    };

    WaveTableListfoLFO();
};

namespace wavetables
{
/** The shapes, entry i of a 1024-sample cycle (also used by the displays and the tests). */
double sineAt (int i) noexcept;
double sawAt (int i) noexcept;        // -1 rising to just below +1
double triangleAt (int i) noexcept;   // +1 at i = 0, -1 at i = 512
double squareAt (int i) noexcept;     // +1 in the first half, -1 in the second
double inverseSawAt (int i) noexcept; // +1 falling to just above -1
} // namespace wavetables
