#pragma once

// The host's parameter tree: every parameter inside a group that names the section it belongs to (an
// effect, the routing from one node, an oscillator set's envelope, filter or LFO...), so that VST3 hosts
// show units and LV2 hosts port groups, and a user automating "Rate" can tell which one it is. The groups
// follow the creation order, which stays the host's parameter order: each group is a run of consecutive
// parameters.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Collects parameters in creation order into consecutive groups and hands them over as the layout the
    parameter state is built from. */
class ParameterTreeBuilder
{
public:
    /** The parameters added from now on go into a new group. Group identifiers are unique. */
    void startGroup (const juce::String& groupId, const juce::String& name);
    /** Adds a parameter to the current group. */
    void add (std::unique_ptr<juce::RangedAudioParameter> parameter);
    /** The groups, in order; the builder is empty afterwards. */
    juce::AudioProcessorValueTreeState::ParameterLayout takeLayout();

private:
    std::vector<std::unique_ptr<juce::AudioProcessorParameterGroup>> groups;
};

namespace parameter_groups
{
/** A run of consecutive effect parameters (in creation order) that belong to one section. */
struct EffectSection
{
    int count;
    const char* groupId;
    const char* name;
};

/** The 65 effect parameters in creation order, section by section. Some of them are read by no effect:
    their groups say so. */
inline constexpr EffectSection effectSections[] = {{5, "chorus", "Chorus"},
                                                   {6, "reverb", "Reverb"},
                                                   {5, "delay", "Delay"},
                                                   {5, "phaser", "Phaser"},
                                                   {5, "distortion", "Distortion"},
                                                   {4, "pitchShifter", "Pitch Shifter"},
                                                   {3, "decimator", "Decimator"},
                                                   {6, "combFilter", "Comb Filter"},
                                                   {1, "unusedRepeater", "Unused Effect Settings"},
                                                   {1, "pitchShifterSlide", "Pitch Shifter"},
                                                   {7, "unusedEffectLfo", "Unused Effect Settings"},
                                                   {5, "tremolo", "Tremolo"},
                                                   {7, "unusedRing", "Unused Ring Settings"},
                                                   {4, "vibrato", "Vibrato"},
                                                   {1, "effectMix", "Effect Mix"}};

/** The name users see for an effect network node (0 "In" ... 11 "Out"). */
juce::String nodeName (int node);

/** "Osc 1" or "Osc 2". */
juce::String oscName (int set);

/** What voice LFO `lfo` (0-4) of a set modulates: "Amp", "Filter", "Pitch", "Sync", "Pan". */
juce::String lfoDestination (int lfo);
} // namespace parameter_groups
