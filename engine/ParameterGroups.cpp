/*
 * Gathers parameters into named host groups in the order they are added and hands those groups to
 * the parameter layout. It also supplies the display names that group names are built from: effect
 * nodes, oscillator sets and voice LFO destinations.
 */
#include "engine/ParameterGroups.h"

#include "engine/ParametersData.h"

void ParameterTreeBuilder::startGroup (const juce::String& groupId, const juce::String& name)
{
    // The "|" string is the separator JUCE places between nested group names.
    groups.push_back (std::make_unique<juce::AudioProcessorParameterGroup> (groupId, name, "|"));
}

void ParameterTreeBuilder::add (std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    jassert (!groups.empty()); // every parameter belongs to a section
    // In release builds a parameter added before any group goes into a fallback group instead of
    // being dropped.
    if (groups.empty())
        startGroup ("parameters", "Parameters");
    groups.back()->addChild (std::move (parameter));
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterTreeBuilder::takeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (auto& group : groups)
        layout.add (std::move (group));
    groups.clear();
    return layout;
}

namespace parameter_groups
{
juce::String nodeName (int node)
{
    static const juce::StringArray names{"In",      "Reverb",        "Delay",       "Chorus",
                                         "Phaser",  "Distortion",    "Decimator",   "Vibrato",
                                         "Tremolo", "Pitch Shifter", "Comb Filter", "Out"};
    jassert (names.size() == numEffectNodes);
    // An index outside 0-11 gives an empty string from juce::StringArray.
    return names[node];
}

juce::String oscName (int set)
{
    return "Osc " + juce::String (set + 1);
}

juce::String lfoDestination (int lfo)
{
    static const juce::StringArray destinations{"Amp", "Filter", "Pitch", "Sync", "Pan"};
    return destinations[lfo];
}
} // namespace parameter_groups
