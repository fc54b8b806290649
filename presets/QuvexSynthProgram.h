#pragma once

// One program (a "preset"): a name and the real-unit value of every parameter, grouped by description
// table, plus the effect network's switches, levels and node positions and the mono switch.

#include "engine/ParametersData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** A complete, named snapshot of the instrument. Plain value record: copies are memberwise. Values are
    real units (seconds, Hz, list indices ...), never the 0..1 host values. */
struct QuvexSynthProgram
{
    /** Every synth list empty; 65 effect values of 0, a 12 x 12 switch matrix of 0, a 12 x 12 level
        matrix of 0.95 and 12 zero coordinates. `mono` is set by whoever fills the record. */
    explicit QuvexSynthProgram (juce::String programName = {})
        : name (std::move (programName)), effectValues ((size_t) numEffectParameters, 0.0f),
          connections ((size_t) numEffectNodes, std::vector<int> ((size_t) numEffectNodes, 0)),
          connectionLevels ((size_t) numEffectNodes, std::vector<float> ((size_t) numEffectNodes, 0.95f)),
          nodeX ((size_t) numEffectNodes, 0), nodeY ((size_t) numEffectNodes, 0)
    {
    }

    juce::String name;
    // Index 0 is oscillator set 1, index 1 set 2; entries in the row order of the description table.
    std::array<std::vector<float>, numOscSets> oscGenValues;    // oscGenParData, 6 rows
    std::array<std::vector<float>, numOscSets> envAmpValues;    // envAmpParData, 6 rows
    std::array<std::vector<float>, numOscSets> envFilterValues; // envFilterParData, 6 rows
    std::array<std::vector<float>, numOscSets> filterValues;    // fiterParData, 3 rows
    /** Rows 0-5 (rate, rate sync, depth, wave type, offset, sync) of LFO [set][lfo]. */
    std::array<std::array<std::vector<float>, numLfosPerSet>, numOscSets> lfoValues;
    /** Row 6 (retrigger) of LFO 1-5, per set. */
    std::array<std::vector<float>, numOscSets> lfoRetrigger;
    std::vector<float> delayValues;                   // DelayParData, 5 rows
    std::vector<float> reverbValues;                  // ReverbParData, 4 rows
    std::vector<float> chorusValues;                  // ChorusFlangerParData, 6 rows
    std::vector<float> algorithmValues;               // AlgorithmParData, 5 rows
    std::vector<float> effectValues;                  // the 65 effect parameters, valueTreeNames order
    std::vector<std::vector<int>> connections;        // "EFFECTCONN" i-j at [i][j], 0 or 1
    std::vector<std::vector<float>> connectionLevels; // "PAREFFECTCONNVOL" i-j at [i][j]
    std::vector<int> nodeX;                           // "XCOORD" n, pixels of the routing window
    std::vector<int> nodeY;                           // "YCOORD" n
    bool mono = false;                                // "syhthMono"
    /** The record as its bank file holds it (an object), or void for a program made in memory. Keys this
        version does not know are written back from it, and a deletion finds the record on disk by it. */
    juce::var storedRecord;
};

/** Which stored selection getBankAndPresetValue reads (only the preset selector is stored as a number). */
enum class BankPreset
{
    preset
};
