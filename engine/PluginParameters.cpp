#include "engine/PluginParameters.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int parameterVersionHint = 1;
constexpr float glissInterval = 0.0001f; // glide time is set finer than its row says

juce::ParameterID makeId (const char* id)
{
    return {id, parameterVersionHint};
}
} // namespace

PluginParameters::PluginParameters (juce::AudioProcessorValueTreeState& state) : valueTreeState (state) {}

ValueHandle PluginParameters::setparamaterAdaptor (const ParametersData& row, int kind)
{
    std::unique_ptr<juce::RangedAudioParameter> parameter;
    switch (kind)
    {
        case 0:
            // A plain linear range: no snapping interval, so stored values come back exactly.
            parameter = std::make_unique<juce::AudioParameterFloat> (
                makeId (row.parameterID), row.label,
                juce::NormalisableRange<float> ((float) row.minimum, (float) row.maximum), (float) row.defaultValue);
            break;
        case 1:
            parameter = std::make_unique<juce::AudioParameterInt> (
                makeId (row.parameterID), row.label, (int) row.minimum, (int) row.maximum, (int) row.defaultValue);
            break;
        case 2:
            parameter = std::make_unique<juce::AudioParameterChoice> (makeId (row.parameterID), row.label,
                                                                      toStringArray (waveChoice_str), 0);
            break;
        default:
            return nullptr;
    }
    valueTreeState.createAndAddParameter (std::move (parameter));
    return valueTreeState.getRawParameterValue (row.parameterID);
}

ValueHandle PluginParameters::addRangeFloat (const ParametersData& row, float interval)
{
    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
        makeId (row.parameterID), row.label,
        juce::NormalisableRange<float> ((float) row.minimum, (float) row.maximum, interval, 1.0f, false),
        (float) row.defaultValue));
    return valueTreeState.getRawParameterValue (row.parameterID);
}

ValueHandle PluginParameters::addChoice (const ParametersData& row, const juce::StringArray& choices, int defaultIndex)
{
    // Choices of the voice LFOs report their identifier as their name.
    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterChoice> (
        makeId (row.parameterID), row.parameterID, choices, defaultIndex));
    return valueTreeState.getRawParameterValue (row.parameterID);
}

ValueHandle PluginParameters::addBool (const ParametersData& row)
{
    valueTreeState.createAndAddParameter (
        std::make_unique<juce::AudioParameterBool> (makeId (row.parameterID), row.label, false));
    return valueTreeState.getRawParameterValue (row.parameterID);
}

void PluginParameters::createAllParameters()
{
    auto addFloats = [this] (auto& rows, auto& handles)
    {
        for (size_t i = 0; i < handles.size(); ++i)
            handles[i] = setparamaterAdaptor (rows[i], 0);
    };

    for (int s = 0; s < numOscSets; ++s)
        addFloats (envAmpParData[s], envAmpParams[(size_t) s]);
    for (int s = 0; s < numOscSets; ++s)
        addFloats (envFilterParData[s], envFilterParams[(size_t) s]);
    for (int s = 0; s < numOscSets; ++s)
        addFloats (fiterParData[s], filterParams[(size_t) s]);
    for (int s = 0; s < numOscSets; ++s)
        addFloats (oscGenParData[s], oscParams[(size_t) s]);

    const auto syncChoices = toStringArray (syncValuesString);
    const auto waveChoices = toStringArray (LFOWaveStringArray);
    for (int s = 0; s < numOscSets; ++s)
    {
        for (int l = 0; l < numLfosPerSet; ++l)
        {
            auto& rows = LFOParData[s][l];
            auto& handles = lfoParams[(size_t) (s * numLfosPerSet + l)];
            handles[lfoRate] = addRangeFloat (rows[lfoRate], rows[lfoRate].interval);
            handles[lfoRateSync] = addChoice (rows[lfoRateSync], syncChoices, (int) rows[lfoRateSync].defaultValue);
            handles[lfoDepth] = addRangeFloat (rows[lfoDepth], rows[lfoDepth].interval);
            handles[lfoWave] = addChoice (rows[lfoWave], waveChoices, 0);
            handles[lfoOffset] = addRangeFloat (rows[lfoOffset], rows[lfoOffset].interval);
            lfoSyncParams[(size_t) s][(size_t) l] = addBool (rows[lfoSyncSwitch]);
            lfoRetriggerParams[(size_t) s][(size_t) l] = addBool (rows[lfoRetrigger]);
        }
    }

    auto addRangeRows = [this] (auto& rows, auto& handles, size_t count)
    {
        count = std::min ({count, std::size (rows), handles.size()});
        for (size_t i = 0; i < count; ++i)
            handles[i] = addRangeFloat (rows[i], rows[i].interval);
    };
    constexpr size_t delaySyncRow = 4; // the delay's tempo-sync row is a switch
    addRangeRows (DelayParData, delayParams, delaySyncRow);
    delayParams[delaySyncRow] = addBool (DelayParData[delaySyncRow]);
    addRangeRows (ReverbParData, reverbParams, reverbParams.size());
    addRangeRows (ChorusFlangerParData, chorusParams, chorusParams.size());
    for (size_t i = 0; i < algorithmParams.size(); ++i)
        algorithmParams[i] =
            addRangeFloat (AlgorithmParData[i], i == algoGliss ? glissInterval : AlgorithmParData[i].interval);

    valueTreeState.createAndAddParameter (
        std::make_unique<juce::AudioParameterBool> (makeId (monoSynth_str), monoSynth_str, false));
    monoParam = valueTreeState.getRawParameterValue (monoSynth_str);
}
