#include "engine/MyLfo2.h"

#include "engine/ParametersData.h"

#include <algorithm>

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
