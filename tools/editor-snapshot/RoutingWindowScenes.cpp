// Pictures of the effect routing window with a network of several paths and levels, at its base size,
// larger, and at its minimum; one also shows a hovered connection, a pressed panel and the swapped knobs.

#include "engine/EffectGraph.h"
#include "gui/routing/MainWindow.h"
#include "tools/editor-snapshot/SnapshotScenes.h"

namespace
{
void setReal (QuvexSynthAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.valueTreeState.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A factory program (In -> Chorus -> Delay -> Reverb -> Out) with its boxes rearranged and two more paths
    at several levels: In -> Phaser -> Distortion -> Decimator -> Out and Reverb -> Vibrato -> Out. */
void buildNetwork (QuvexSynthAudioProcessor& processor)
{
    constexpr int factoryRow = 7; // "Poly Strings"
    processor.programs.clear();
    processor.addFactoryProgram (factoryRow);
    processor.setCurrentProgram (1);

    const std::pair<int, int> positions[numEffectNodes] = {{40, 125},  {510, 45},  {350, 45},  {190, 45},
                                                           {190, 205}, {350, 205}, {510, 205}, {670, 125},
                                                           {190, 285}, {350, 285}, {510, 285}, {870, 125}};
    for (int node = 0; node < numEffectNodes; ++node)
    {
        setReal (processor, coordXId (node), (float) positions[node].first);
        setReal (processor, coordYId (node), (float) positions[node].second);
    }
    const std::pair<std::pair<int, int>, float> extra[] = {{{nodeIn, nodePhaser}, 0.4f},
                                                           {{nodePhaser, nodeDistortion}, 0.75f},
                                                           {{nodeDistortion, nodeDecimator}, 0.6f},
                                                           {{nodeDecimator, nodeOut}, 0.2f},
                                                           {{nodeReverb, nodeVibrato}, 0.55f},
                                                           {{nodeVibrato, nodeOut}, 1.0f}};
    for (const auto& [edge, level] : extra)
    {
        setReal (processor, connectionSwitchId (edge.first, edge.second), 1.0f);
        setReal (processor, connectionLevelId (edge.first, edge.second), level);
    }
}

juce::Image paintView (EffectNetworkView& view, int width, int height)
{
    view.setSize (width, height);
    return snapshot::SceneContext::paint (view);
}

const snapshot::SceneRegistration routingScenes (
    "routing",
    [] (const snapshot::SceneContext& context)
    {
        QuvexSynthAudioProcessor processor;
        buildNetwork (processor);
        MainWindow window (processor, nullptr);
        auto& view = window.getView();

        int failures = 0;
        for (const auto& [width, height] : {std::pair{1000, 600}, {1500, 900}, {750, 450}})
            failures += context.write ("routing-" + juce::String (width) + "x" + juce::String (height) + ".png",
                                       paintView (view, width, height))
                            ? 0
                            : 1;

        // Interaction states: a hovered level with its arc, the Phaser panel pressed (its box darkens), the
        // Chorus box pressed (its panel's title lights up), and the delay, tremolo and pitch shifter swapped.
        setReal (processor, "DELAYSYNC", 1.0f);
        setReal (processor, "TREMOLOSYNC", 1.0f);
        setReal (processor, "PITCHMUSICALSET", 1.0f);
        view.hoveredConnection = {nodePhaser, nodeDistortion};
        view.setPanelHighlight (nodePhaser);
        view.effectPanel.setFocusEffect (nodeChorus, true);
        failures += context.write ("routing-1000x600-interaction.png", paintView (view, 1000, 600)) ? 0 : 1;
        return failures;
    });
} // namespace
