// The processor's parameters: the parameter state built with every parameter in host order, and the
// value handles of the effect network that the audio thread reads.

#include "engine/PluginProcessor.h"

#include "engine/HostStateCheck.h"
#include "engine/MessageThreadHandover.h"

namespace
{
// Builds the processor's parameter layout and then points the audio thread's raw value handles at
// it. createParameterState builds the layout on the message thread: first the effect parameters
// section by section, then a level and a switch for every ordered pair of nodes, then node
// coordinates, and last the parameters from PluginParameters. bindEffectNetworkHandles needs the
// finished state. It looks each of these parameters up by id and registers switchWatcher on every
// connection switch. The helpers turn a choice list into strings and give each node's default
// window position.
constexpr int parameterVersionHint = 1;

// Every parameter id carries the same version hint, 1.
juce::ParameterID makeId (const juce::String& id)
{
    return {id, parameterVersionHint};
}

// EffectChoiceList::none, and any value not listed, gives an empty list.
juce::StringArray choicesFor (EffectChoiceList list)
{
    switch (list)
    {
        case EffectChoiceList::syncNames:
            return toStringArray (syncValuesString);
        case EffectChoiceList::lfoWaves:
            return toStringArray (LFOWaveName);
        case EffectChoiceList::distModes:
            return toStringArray (distChoicesStr);
        case EffectChoiceList::interpolation:
            return toStringArray (interpolationItemsUI);
        case EffectChoiceList::notes:
            return toStringArray (midiNote);
        case EffectChoiceList::none:
            break;
    }
    return {};
}

// The first node sits at 100, the last at 950, and each inner node at 80·node + 20, so node 3 gets
// 260.
int defaultCoordX (int node)
{
    return node == 0 ? 100 : (node == numEffectNodes - 1 ? 950 : 80 * node + 20);
}
int defaultCoordY (int node)
{
    // The first and last nodes share the top row. Inner nodes alternate between 250 for odd and
    // 200 for even, so neighbours are drawn on different rows.
    if (node == 0 || node == numEffectNodes - 1)
        return 50;
    return (node % 2 == 1) ? 250 : 200;
}
} // namespace

std::unique_ptr<juce::AudioProcessorValueTreeState>
QuvexSynthAudioProcessor::createParameterState (juce::AudioProcessor& processor, juce::UndoManager& undo)
{
    // The parameter state starts its timer as it is created, and the timer runs on the message thread, where
    // it walks the parameters: a host creating the instance on a thread of its own while the message thread
    // dispatches has the state built there, so that the timer never meets a half-built parameter list.
    std::unique_ptr<juce::AudioProcessorValueTreeState> state;
    runOnMessageThreadAndWait (
        [&]
        {
            ParameterTreeBuilder tree;
            addEffectNetworkParameters (tree);
            PluginParameters::createAllParameters (tree);
            state = std::make_unique<juce::AudioProcessorValueTreeState> (
                processor, &undo, juce::Identifier (host_state::rootTag), tree.takeLayout());
        });
    return state;
}

void QuvexSynthAudioProcessor::addEffectNetworkParameters (ParameterTreeBuilder& tree)
{
    // One running index through effectParameterCreationOrder serves all sections. The section
    // counts must add up to its size, which the jassert after the loop checks.
    size_t position = 0; // in creation order
    for (const auto& section : parameter_groups::effectSections)
    {
        tree.startGroup (section.groupId, section.name);
        for (int k = 0; k < section.count; ++k)
        {
            // The creation order picks which entry of effectParameterInfo comes next, so host
            // order can differ from table order.
            const auto& info = effectParameterInfo[effectParameterCreationOrder[position++]];
            switch (info.kind)
            {
                case EffectParamKind::floating:
                    tree.add (std::make_unique<juce::AudioParameterFloat> (
                        makeId (info.id), info.id,
                        juce::NormalisableRange<float> (info.minimum, info.maximum, info.interval, info.skew, false),
                        info.defaultValue));
                    break;
                case EffectParamKind::integer:
                    tree.add (std::make_unique<juce::AudioParameterInt> (makeId (info.id), info.id, (int) info.minimum,
                                                                         (int) info.maximum, (int) info.defaultValue));
                    break;
                case EffectParamKind::boolean:
                    // A stored default above 0.5 counts as on.
                    tree.add (std::make_unique<juce::AudioParameterBool> (makeId (info.id), info.id,
                                                                          info.defaultValue > 0.5f));
                    break;
                case EffectParamKind::choice:
                    // The stored default is cast to an index into the list that choicesFor
                    // returns.
                    tree.add (std::make_unique<juce::AudioParameterChoice> (
                        makeId (info.id), info.id, choicesFor (info.choices), (int) info.defaultValue));
                    break;
            }
        }
    }
    jassert (position == effectParameterCreationOrder.size());

    // The level and switch of every connection, grouped by the node they leave.
    for (int i = 0; i < numEffectNodes; ++i)
    {
        tree.startGroup ("routingFrom" + juce::String (i), "Routing from " + parameter_groups::nodeName (i));
        // Every ordered pair gets parameters, self-connections included, so each node has
        // numEffectNodes level and switch pairs.
        for (int j = 0; j < numEffectNodes; ++j)
        {
            const auto levelId = connectionLevelId (i, j);
            tree.add (std::make_unique<juce::AudioParameterFloat> (
                makeId (levelId), levelId, juce::NormalisableRange<float> (0.01f, 1.0f), 0.95f));
            const auto switchId = connectionSwitchId (i, j);
            // Only the In-to-Out switch starts at 1, so a fresh instance passes the voices
            // straight to the output.
            const bool inToOut = (i == nodeIn && j == nodeOut);
            tree.add (std::make_unique<juce::AudioParameterInt> (makeId (switchId), switchId, 0, 1, inToOut ? 1 : 0));
        }
    }

    // Both coordinates share the range 0 to 10000.
    constexpr int coordinateMaximum = 10000;
    tree.startGroup ("nodePositions", "Routing Window Positions");
    for (int i = 0; i < numEffectNodes; ++i)
    {
        const auto xId = coordXId (i);
        tree.add (
            std::make_unique<juce::AudioParameterInt> (makeId (xId), xId, 0, coordinateMaximum, defaultCoordX (i)));
        const auto yId = coordYId (i);
        tree.add (
            std::make_unique<juce::AudioParameterInt> (makeId (yId), yId, 0, coordinateMaximum, defaultCoordY (i)));
    }
}

void QuvexSynthAudioProcessor::bindEffectNetworkHandles()
{
    // Each handle is stored at its effect index, not at its creation position, so effectParams
    // lines up with effectParameterInfo.
    for (int index : effectParameterCreationOrder)
        effectParams[(size_t) index] = valueTreeState.getRawParameterValue (effectParameterInfo[index].id);
    // effectDryWet is the same handle as the EFFECTDRYWET slot.
    effectDryWet = effectParams[EFFECTDRYWET];

    for (int i = 0; i < numEffectNodes; ++i)
    {
        for (int j = 0; j < numEffectNodes; ++j)
        {
            effectConnVol[(size_t) i][(size_t) j] = valueTreeState.getRawParameterValue (connectionLevelId (i, j));
            const auto switchId = connectionSwitchId (i, j);
            effectConn[(size_t) i][(size_t) j] = valueTreeState.getRawParameterValue (switchId);
            // Only the switches get a listener. Levels and coordinates are read through their
            // handles alone.
            valueTreeState.addParameterListener (switchId, &switchWatcher);
        }
        effectCoordX[(size_t) i] = valueTreeState.getRawParameterValue (coordXId (i));
        effectCoordY[(size_t) i] = valueTreeState.getRawParameterValue (coordYId (i));
    }
}
