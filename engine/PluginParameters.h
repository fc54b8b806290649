#pragma once

#include "engine/OscillatorQuality.h"
#include "engine/ParameterGroups.h"
#include "engine/ParametersData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

using ValueHandle = std::atomic<float>*;

/** Creates the synth parameters from the description tables and keeps their value handles, plus the
    block-rate values that the processor computes once per block for the voices. */
class PluginParameters
{
public:
    explicit PluginParameters (juce::AudioProcessorValueTreeState& state);

    /** Creates every synth parameter in host order, each in the group of its section (an oscillator set's
        envelopes, filter, oscillator and LFOs, the unused effect rows, the algorithms, the voices). Called
        once, while the parameter state is built. */
    static void createAllParameters (ParameterTreeBuilder& tree);

    /** Creates one parameter from a row: kind 0 float, 1 int, 2 choice over waveChoice_str; nullptr for any
        other kind. Its value handle is fetched once the parameter state holds it (bindHandles). */
    static std::unique_ptr<juce::RangedAudioParameter> setparamaterAdaptor (const ParametersData& row, int kind);

    /** Fills the handle lists from the parameter state, which holds every synth parameter by now. */
    void bindHandles();

    /** Current real-unit value behind a handle (a single atomic load). */
    static float read (ValueHandle handle) noexcept { return handle->load (std::memory_order_relaxed); }

    juce::AudioProcessorValueTreeState& valueTreeState;

    // Handle lists, one per table instance, in row order; index 0 is oscillator set 1.
    std::array<std::array<ValueHandle, numEnvRows>, numOscSets> envAmpParams{};
    std::array<std::array<ValueHandle, numEnvRows>, numOscSets> envFilterParams{};
    std::array<std::array<ValueHandle, numFilterRows>, numOscSets> filterParams{};
    std::array<std::array<ValueHandle, numOscRows>, numOscSets> oscParams{};
    /** Rows 0-4 (rate, rate-sync choice, depth, wave, offset) of each LFO, indexed set * 5 + lfo. */
    std::array<std::array<ValueHandle, 5>, numOscSets * numLfosPerSet> lfoParams{};
    /** Row 5 (tempo-sync switch) and row 6 (retrigger switch) of LFO 1-5, per set. */
    std::array<std::array<ValueHandle, numLfosPerSet>, numOscSets> lfoSyncParams{};
    std::array<std::array<ValueHandle, numLfosPerSet>, numOscSets> lfoRetriggerParams{};
    std::array<ValueHandle, 5> delayParams{};
    std::array<ValueHandle, 4> reverbParams{};
    std::array<ValueHandle, 6> chorusParams{};
    std::array<ValueHandle, 5> algorithmParams{};
    ValueHandle monoParam = nullptr;

    // Block-rate values written by the processor at the start of each block's voice work.
    std::array<float, numOscSets> smoothedSync{1.0f, 1.0f};   // 1..12, sync ratio
    std::array<float, numOscSets> smoothedVolume{1.0f, 1.0f}; // 0..1
    std::array<float, numOscSets> smoothedPan{0.0f, 0.0f};    // -1..1
    float smoothedRing = 0.0f;                                // 0..1
    float quarterBeatRate = 120.0f / 60.0f * 0.25f;           // bars of four beats per second

    /** The instance's oscillator quality: written on the message thread, read by the voices per block. */
    std::atomic<OscillatorQuality> oscillatorQuality{OscillatorQuality::standard};

private:
    ValueHandle handleOf (const char* parameterID) const;

    JUCE_DECLARE_NON_COPYABLE (PluginParameters)
};

/** Makes a juce::StringArray from one of the static choice lists. */
template <std::size_t N>
juce::StringArray toStringArray (const std::array<const char*, N>& list)
{
    juce::StringArray result;
    for (auto* s : list)
        result.add (s);
    return result;
}
