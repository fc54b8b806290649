#pragma once

// One voice LFO: reads an LFO table at a free rate in Hz or at a rate locked to the host tempo, with a
// phase offset and an optional restart at every note. A voice holds ten (five per oscillator set) with
// fixed destinations: 1 amplitude, 2 cutoff, 3 pitch, 4 sync ratio, 5 pan.

#include "engine/TablePhase.h"
#include "engine/WaveTables.h"

#include <array>

class MyLfo2
{
public:
    /** Gives the LFO its tables and sample rate and restarts its phase (the voice's prepare step). */
    void prepare (const WaveTableListfoLFO* lfoTables, double newSampleRate) noexcept;

    /** Block-rate settings. rateHz is used when tempoSync is false; otherwise the rate is
        quarterBeatRate (bars per second) / syncValues[syncIndex]. offset is a fraction of a cycle
        (-0.5..0.5); wave 0 sine, 1 saw, 2 triangle, 3 square, 4 inverse saw. */
    void update (double rateHz, bool tempoSync, int syncIndex, double quarterBeatRate, int wave, float offset) noexcept;

    /** Rate in Hz for a tempo-locked LFO: a note-length factor of 1/4 gives one cycle per beat. */
    static double syncedRate (double quarterBeatRate, int syncIndex) noexcept;

    /** Advances one sample at the given rate and returns the value (-1..1). */
    double get_nextSample (double rate, int wave) noexcept;

    /** Advances one sample at the block's rate and returns the value of the block's wave. */
    double next() noexcept
    {
        advance();
        return readTable (blockTable, blockStepped, phase, phaseOffset, tableSize);
    }

    /** Advances one sample at the block's rate without reading the table (for an LFO whose depth is 0,
        whose value the voice would multiply by 0). */
    void advance() noexcept { phase = tablephase::wrap (phase + increment, tableSize); }

    /** The next numValues values at the block's rate and wave: the same as numValues calls of next(). */
    void render (double* values, int numValues) noexcept
    {
        MyLfo2* self = this;
        renderTogether (&self, &values, 1, numValues);
    }

    /** render() of count LFOs (at most maxTogether) over the same numValues samples, values[j] for
        lfos[j]. The phases of all of them advance in one loop: each phase is a running sum, and sums of
        different LFOs overlap in time where one after the other would wait on each addition. */
    static void renderTogether (MyLfo2* const* lfos, double* const* values, int count, int numValues) noexcept
    {
        stepTogether<true> (lfos, values, count, numValues);
        for (int j = 0; j < count; ++j)
            lfos[j]->readAtPhases (values[j], numValues);
    }

    /** advanceBy (numSamples) of count LFOs (at most maxTogether), their phases moving on in one loop. */
    static void advanceTogether (MyLfo2* const* lfos, int count, int numSamples) noexcept
    {
        stepTogether<false> (lfos, nullptr, count, numSamples);
    }

    static constexpr int maxTogether = 16;

    /** True when this processor can read four table entries at a time (AVX2); such reads give the same
        values as the others. */
    static bool wideReadsAvailable() noexcept;
    /** Test hook: switches the four-at-a-time reads on (where available) or off; returns the previous
        setting. */
    static bool useWideReads (bool use) noexcept;

    /** numSamples calls of advance(). */
    void advanceBy (int numSamples) noexcept;

    /** Restarts the cycle (retrigger at a note start). */
    void resetPhase() noexcept { phase = 0.0; }

    double frequency = 0.0; // Hz, set every block
    double increment = 0.0; // table samples per output sample, last used
    double phase = 0.0;     // 0 <= phase < tableSize
    double tableSize = WaveTable::size;
    double sampleRate = 44100.0; // Hz
    float phaseOffset = 0.0f;    // table samples, offset row x tableSize
    const WaveTableListfoLFO* tables = nullptr;
    int waveType = 0; // 0..4

private:
    /** The phases of count LFOs moved on numValues steps in one loop (with Store, written to values[j]).
        Each phase is a running sum; sums of different LFOs overlap in time where one after the other would
        wait on each addition. */
    template <bool Store>
    static void stepTogether (MyLfo2* const* lfos, double* const* values, int count, int numValues) noexcept
    {
        // The usual case: every phase in range, moving on by less than a table length per sample (any
        // rate below the sample rate). One subtraction then wraps a phase exactly as tablephase::wrap.
        std::array<double, maxTogether> phases{}, increments{};
        bool usual = count <= maxTogether;
        for (int j = 0; j < count && usual; ++j)
        {
            const auto& lfo = *lfos[j];
            phases[(size_t) j] = lfo.phase;
            increments[(size_t) j] = lfo.increment;
            usual = lfo.tableSize == WaveTable::size && lfo.phase >= 0.0 && lfo.phase < WaveTable::size &&
                    lfo.increment >= 0.0 && lfo.increment < WaveTable::size;
        }
        if (usual)
        {
            constexpr double length = WaveTable::size;
            for (int i = 0; i < numValues; ++i)
            {
                for (int j = 0; j < count; ++j)
                {
                    double p = phases[(size_t) j] + increments[(size_t) j];
                    p = p >= length ? p - length : p;
                    phases[(size_t) j] = p;
                    if constexpr (Store)
                        values[j][i] = p;
                }
            }
            for (int j = 0; j < count; ++j)
                lfos[j]->phase = phases[(size_t) j];
            return;
        }
        for (int j = 0; j < count; ++j)
        {
            if constexpr (Store)
                lfos[j]->stepPhasesInto (values[j], numValues);
            else
                lfos[j]->advanceBy (numValues);
        }
    }

    /** Advances numValues steps in the general way, writing each phase to values. */
    void stepPhasesInto (double* values, int numValues) noexcept;
    /** The table reads of render(), at the phases held in values. */
    void readAtPhases (double* values, int numValues) const noexcept;

    /** Value at the current phase plus the offset; saw and square are read without interpolation. */
    static double readTable (const WaveTable* table, bool stepped, double phase, float offset, double length) noexcept
    {
        if (table == nullptr)
            return 0.0;
        const double q = tablephase::wrap ((double) offset + phase, length);
        return stepped ? tablephase::readStepped (*table, q) : tablephase::readInterpolated (*table, q);
    }

    static bool isStepped (int wave) noexcept
    {
        return wave == WaveTableListfoLFO::saw || wave == WaveTableListfoLFO::square;
    }

    double read (int wave) const noexcept
    {
        return readTable (tables != nullptr ? tables->getTable (wave) : nullptr, isStepped (wave), phase, phaseOffset,
                          tableSize);
    }

    const WaveTable* blockTable = nullptr; // table of waveType, looked up once per block
    bool blockStepped = false;             // waveType is read without interpolation
};
