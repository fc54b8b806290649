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
} // namespace bench_support
