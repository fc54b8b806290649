/*
 * Turns the synth description tables into grouped host parameters and, once the parameter state
 * exists, fetches a value handle for each of them. createAllParameters feeds ParameterTreeBuilder
 * section by section, and that order becomes the host's parameter order. bindHandles then walks
 * the same tables in row order, so each handle array lines up with its table. It can only find the
 * parameters after the state has been built from the builder's layout.
 */
#include "engine/PluginParameters.h"

#include <algorithm>
#include <iterator>

namespace
{
// Every identifier gets version hint 1, so all parameters count as introduced together.
constexpr int parameterVersionHint = 1;
constexpr float glissInterval = 0.0001f; // glide time is set finer than its row says

juce::ParameterID makeId (const char* id)
{
    return {id, parameterVersionHint};
}
} // namespace

// Only a reference is kept, so the state must outlive this object.
PluginParameters::PluginParameters (juce::AudioProcessorValueTreeState& state) : valueTreeState (state) {}

// Maps a kind to a parameter type: 0 is a float over the row's range, 1 an integer and 2 a choice;
// any other kind yields nullptr.
std::unique_ptr<juce::RangedAudioParameter> PluginParameters::setparamaterAdaptor (const ParametersData& row, int kind)
{
    switch (kind)
    {
        case 0:
            // A plain linear range: no snapping interval, so stored values come back exactly.
            return std::make_unique<juce::AudioParameterFloat> (
                makeId (row.parameterID), row.label,
                juce::NormalisableRange<float> ((float) row.minimum, (float) row.maximum), (float) row.defaultValue);
        case 1:
            return std::make_unique<juce::AudioParameterInt> (makeId (row.parameterID), row.label, (int) row.minimum,
                                                              (int) row.maximum, (int) row.defaultValue);
        case 2:
            // The row's range and default are not used here: the choices are always the five
            // waveChoice_str names, starting at "Sin".
            return std::make_unique<juce::AudioParameterChoice> (makeId (row.parameterID), row.label,
                                                                 toStringArray (waveChoice_str), 0);
        default:
            return nullptr;
    }
}

namespace
{
// Unlike kind 0, this snaps to interval (0 keeps the value continuous, 1 allows whole values only)
// and uses a linear skew.
std::unique_ptr<juce::RangedAudioParameter> rangeFloat (const ParametersData& row, float interval)
{
    return std::make_unique<juce::AudioParameterFloat> (
        makeId (row.parameterID), row.label,
        juce::NormalisableRange<float> ((float) row.minimum, (float) row.maximum, interval, 1.0f, false),
        (float) row.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> choice (const ParametersData& row, const juce::StringArray& choices,
                                                    int defaultIndex)
{
    // Choices of the voice LFOs report their identifier as their name.
    return std::make_unique<juce::AudioParameterChoice> (makeId (row.parameterID), row.parameterID, choices,
                                                         defaultIndex);
}

std::unique_ptr<juce::RangedAudioParameter> toggle (const ParametersData& row)
{
    return std::make_unique<juce::AudioParameterBool> (makeId (row.parameterID), row.label, false);
}

constexpr size_t delaySyncRow = 4; // the delay's tempo-sync row is a switch
} // namespace

// Sections come in this order: both sets' amp envelopes, filter envelopes, filters and oscillators
// (42 floats), then ten LFO groups of seven (70), then the delay, reverb, chorus and algorithm
// rows (20), and finally the mono switch, 133 parameters in all.
void PluginParameters::createAllParameters (ParameterTreeBuilder& tree)
{
    using parameter_groups::oscName;
    // Every row goes through kind 0, so each becomes a continuous float over its range, whatever
    // its interval.
    const auto addFloats = [&tree] (const auto& rows, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            tree.add (setparamaterAdaptor (rows[i], 0));
    };

    for (int s = 0; s < numOscSets; ++s)
    {
        tree.startGroup ("ampEnvelope" + juce::String (s + 1), oscName (s) + " Amp Envelope");
        addFloats (envAmpParData[s], (size_t) numEnvRows);
    }
    for (int s = 0; s < numOscSets; ++s)
    {
        tree.startGroup ("filterEnvelope" + juce::String (s + 1), oscName (s) + " Filter Envelope");
        addFloats (envFilterParData[s], (size_t) numEnvRows);
    }
    for (int s = 0; s < numOscSets; ++s)
    {
        tree.startGroup ("filter" + juce::String (s + 1), oscName (s) + " Filter");
        addFloats (fiterParData[s], (size_t) numFilterRows);
    }
    for (int s = 0; s < numOscSets; ++s)
    {
        tree.startGroup ("oscillator" + juce::String (s + 1), oscName (s));
        addFloats (oscGenParData[s], (size_t) numOscRows);
    }

    // Built once, outside the loops, and used for the choices of all ten LFO groups.
    const auto syncChoices = toStringArray (syncValuesString);
    const auto waveChoices = toStringArray (LFOWaveStringArray);
    for (int s = 0; s < numOscSets; ++s)
    {
        for (int l = 0; l < numLfosPerSet; ++l)
        {
            const auto destination = parameter_groups::lfoDestination (l);
            // Group identifiers run from "lfo1Amp" to "lfo2Pan", with names such as "Osc 2 Pitch
            // LFO".
            tree.startGroup ("lfo" + juce::String (s + 1) + destination, oscName (s) + " " + destination + " LFO");
            const auto& rows = LFOParData[s][l];
            tree.add (rangeFloat (rows[lfoRate], rows[lfoRate].interval));
            // The row default of 6 selects "1/4" in syncValuesString.
            tree.add (choice (rows[lfoRateSync], syncChoices, (int) rows[lfoRateSync].defaultValue));
            tree.add (rangeFloat (rows[lfoDepth], rows[lfoDepth].interval));
            tree.add (choice (rows[lfoWave], waveChoices, 0));
            tree.add (rangeFloat (rows[lfoOffset], rows[lfoOffset].interval));
            tree.add (toggle (rows[lfoSyncSwitch]));
            tree.add (toggle (rows[lfoRetrigger]));
        }
    }

    // The lower-case delay, reverb and chorus rows are stored with programs but heard by no effect.
    tree.startGroup ("unusedDelay", "Unused Delay Settings");
    // Rows 0-3 are floats; row 2's interval of 1 snaps the sync time to whole steps.
    for (size_t i = 0; i < delaySyncRow; ++i)
        tree.add (rangeFloat (DelayParData[i], DelayParData[i].interval));
    tree.add (toggle (DelayParData[delaySyncRow]));
    tree.startGroup ("unusedReverb", "Unused Reverb Settings");
    for (const auto& row : ReverbParData)
        tree.add (rangeFloat (row, row.interval));
    tree.startGroup ("unusedChorus", "Unused Chorus Settings");
    for (const auto& row : ChorusFlangerParData)
        tree.add (rangeFloat (row, row.interval));
    tree.startGroup ("algorithms", "Algorithms");
    // For i == algoGliss (row 3), the step comes from glissInterval instead of the row.
    for (size_t i = 0; i < std::size (AlgorithmParData); ++i)
        tree.add (rangeFloat (AlgorithmParData[i], i == algoGliss ? glissInterval : AlgorithmParData[i].interval));

    tree.startGroup ("voices", "Voices");
    tree.add (std::make_unique<juce::AudioParameterBool> (makeId (monoSynth_str), monoSynth_str, false));
}

// Returns the state's raw value pointer for an identifier; JUCE gives nullptr for an unknown
// identifier, which the jassert catches in debug builds.
ValueHandle PluginParameters::handleOf (const char* parameterID) const
{
    auto* handle = valueTreeState.getRawParameterValue (parameterID);
    jassert (handle != nullptr);
    return handle;
}

// Must run after the state has been built from these parameters; each handle array is filled from
// its table's rows in order.
void PluginParameters::bindHandles()
{
    const auto bindRows = [this] (const auto& rows, auto& handles)
    {
        // The handle array's size decides how many leading rows are read.
        for (size_t i = 0; i < handles.size(); ++i)
            handles[i] = handleOf (rows[i].parameterID);
    };
    for (int s = 0; s < numOscSets; ++s)
    {
        bindRows (envAmpParData[s], envAmpParams[(size_t) s]);
        bindRows (envFilterParData[s], envFilterParams[(size_t) s]);
        bindRows (fiterParData[s], filterParams[(size_t) s]);
        bindRows (oscGenParData[s], oscParams[(size_t) s]);
        for (int l = 0; l < numLfosPerSet; ++l)
        {
            const auto& rows = LFOParData[s][l];
            // Set s, LFO l lands at s * 5 + l, so set 2's Pitch LFO (l = 2) is entry 7.
            bindRows (rows, lfoParams[(size_t) (s * numLfosPerSet + l)]); // rows 0-4
            lfoSyncParams[(size_t) s][(size_t) l] = handleOf (rows[lfoSyncSwitch].parameterID);
            lfoRetriggerParams[(size_t) s][(size_t) l] = handleOf (rows[lfoRetrigger].parameterID);
        }
    }
    bindRows (DelayParData, delayParams);
    bindRows (ReverbParData, reverbParams);
    bindRows (ChorusFlangerParData, chorusParams);
    bindRows (AlgorithmParData, algorithmParams);
    monoParam = handleOf (monoSynth_str);
}
