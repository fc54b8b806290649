#pragma once

// Shared by the benchmark programs: the measuring conditions and parameter writes as a host makes them.

#include "engine/PluginProcessor.h"

namespace bench_support
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

inline void setParameter (QuvexSynthAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.valueTreeState.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct Setting
{
    const char* id;
    float value;
};

/** The heavy patch of the side-by-side comparison (bench/lv2synthbench.cases, case quvex-heavy): every LFO
    of both sets at its own rate, depth and wave; a saw and a square; FM, ring modulation and the wave
    folder; all ten effects in one chain from In to Out. */
inline constexpr Setting heavyPatch[] = {
    {"lforate", 0.7f},     {"lfodept", 0.3f},     {"lfotypr", 1.0f},    {"lforate2", 1.3f},   {"lfodept2", 0.4f},
    {"lfotypr2", 2.0f},    {"lforate3", 2.1f},    {"lfodept3", 3.0f},   {"lfotypr3", 3.0f},   {"lforate4", 3.4f},
    {"lfodept4", 0.5f},    {"lfotypr4", 0.0f},    {"lforate5", 5.5f},   {"lfodept5", 0.6f},   {"lfotypr5", 1.0f},
    {"_2lforate", 0.9f},   {"_2lfodept", 0.3f},   {"_2lfotypr", 2.0f},  {"_2lforate2", 1.7f}, {"_2lfodept2", 0.4f},
    {"_2lfotypr2", 3.0f},  {"_2lforate3", 2.9f},  {"_2lfodept3", 3.0f}, {"_2lfotypr3", 0.0f}, {"_2lforate4", 4.3f},
    {"_2lfodept4", 0.5f},  {"_2lfotypr4", 1.0f},  {"_2lforate5", 6.1f}, {"_2lfodept5", 0.6f}, {"_2lfotypr5", 2.0f},
    {"waveselect", 1.0f},  {"waveselect2", 3.0f}, {"fm", 1.0f},         {"ring", 0.5f},       {"wvefront", 0.3f},
    {"EFFECTCONN0-11", 0}, {"EFFECTCONN0-1", 1},  {"EFFECTCONN1-2", 1}, {"EFFECTCONN2-3", 1}, {"EFFECTCONN3-4", 1},
    {"EFFECTCONN4-5", 1},  {"EFFECTCONN5-6", 1},  {"EFFECTCONN6-7", 1}, {"EFFECTCONN7-8", 1}, {"EFFECTCONN8-9", 1},
    {"EFFECTCONN9-10", 1}, {"EFFECTCONN10-11", 1}};

/** Applies settings and requests a rebuild of the effect network (as a program change does). */
template <typename Settings>
void applySettings (QuvexSynthAudioProcessor& processor, const Settings& settings)
{
    for (const auto& setting : settings)
        setParameter (processor, setting.id, setting.value);
    processor.matrixChanged.store (true);
}
} // namespace bench_support
