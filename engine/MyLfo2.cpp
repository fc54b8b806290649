#include "engine/MyLfo2.h"

#include "engine/ParametersData.h"

#include <algorithm>

namespace
{
/** Moves phase on by numSamples steps of inc, wrapped into [0, length) as tablephase::wrap does, and
    returns it; with Store, the phase after each step goes to phases. */
template <bool Store>
double stepPhases (double phase, double inc, double length, double* phases, int numSamples) noexcept
{
    if (phase >= 0.0 && phase < length && inc >= 0.0 && inc < length)
    {
        // The usual case: a phase in range that moves on by less than a table length (any rate below the
        // sample rate). One subtraction wraps it, exactly as tablephase::wrap would.
        for (int i = 0; i < numSamples; ++i)
        {
            phase += inc;
            phase = phase >= length ? phase - length : phase;
            if constexpr (Store)
                phases[i] = phase;
        }
        return phase;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        phase = tablephase::wrap (phase + inc, length);
        if constexpr (Store)
            phases[i] = phase;
    }
    return phase;
}
} // namespace

void MyLfo2::prepare (const WaveTableListfoLFO* lfoTables, double newSampleRate) noexcept
{
    tables = lfoTables;
    sampleRate = newSampleRate;
    tableSize = WaveTable::size;
    phase = 0.0;
    increment = frequency * tableSize / sampleRate;
}

double MyLfo2::syncedRate (double quarterBeatRate, int syncIndex) noexcept
{
    const auto index = (size_t) std::clamp (syncIndex, 0, (int) syncValues.size() - 1);
    return quarterBeatRate / syncValues[index];
}

void MyLfo2::update (double rateHz, bool tempoSync, int syncIndex, double quarterBeatRate, int wave,
                     float offset) noexcept
{
    frequency = tempoSync ? syncedRate (quarterBeatRate, syncIndex) : rateHz;
    waveType = wave;
    blockTable = tables != nullptr ? tables->getTable (wave) : nullptr;
    blockStepped = isStepped (wave);
    phaseOffset = offset * (float) tableSize;
    // The rate holds for the whole block, so the per-sample increment is worked out once here.
    increment = frequency * tableSize / sampleRate;
}

double MyLfo2::get_nextSample (double rate, int wave) noexcept
{
    increment = rate * tableSize / sampleRate;
    advance();
    return read (wave);
}

void MyLfo2::render (double* values, int numValues) noexcept
{
    // The phase is a running sum, worked out first; the table reads that follow are independent of one
    // another. Each value is the one next() would give at that sample.
    phase = stepPhases<true> (phase, increment, tableSize, values, numValues);
    if (blockTable == nullptr)
    {
        std::fill (values, values + numValues, 0.0);
        return;
    }
    const auto& table = *blockTable;
    const double offset = phaseOffset, length = tableSize;
    if (blockStepped)
        for (int i = 0; i < numValues; ++i)
            values[i] = tablephase::readStepped (table, tablephase::wrap (offset + values[i], length));
    else
        for (int i = 0; i < numValues; ++i)
            values[i] = tablephase::readInterpolated (table, tablephase::wrap (offset + values[i], length));
}

void MyLfo2::advanceBy (int numSamples) noexcept
{
    phase = stepPhases<false> (phase, increment, tableSize, nullptr, numSamples);
}
