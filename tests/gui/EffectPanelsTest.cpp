// The effect panels bound to a real processor: toggles that swap knobs, "Rand", program changes, the
// title highlight, the vibrato's lists and the layout of every panel.

#include "gui/RoutingTestSupport.h"
#include "gui/effectpanels/EffectPanel.h"
#include "gui/routing/RoutingGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using gui_test::valueOf;

namespace
{
/** A click as the mouse delivers it: press and release on the button. */

class EffectPanels : public ::testing::Test
{
protected:
    // Every test gets a fresh fixture, and this size gives the panels real bounds before any
    // visibility or bounds check.
    void SetUp() override { strip.setSize (1000, 250); }

    /** Every control of every panel with the parameter it is bound to. */
    std::vector<std::pair<juce::Component*, juce::String>> boundControls()
    {
        std::vector<std::pair<juce::Component*, juce::String>> found;
        for (int node = nodeReverb; node <= nodeCombFilter; ++node)
        {
            // Dereferenced without a check: every node in the range must have a panel.
            auto* panel = strip.panelFor (node);
            for (const auto& info : effectParameterInfo)
            {
                if (auto* knob = panel->findKnob (info.id))
                    found.push_back ({knob, info.id});
                if (auto* toggle = panel->findToggle (info.id))
                    found.push_back ({toggle, info.id});
                if (auto* box = panel->findChoiceBox (info.id))
                    found.push_back ({box, info.id});
            }
        }
        return found;
    }

    QuvexSynthAudioProcessor processor;
    // Declared after the processor, so it is built after and destroyed before the processor it is
    // bound to.
    EffectPanel strip{processor};
};

struct SwapCase
{
    const char* name;
    int node;
    const char* toggleID;
    // The knobs shown while the toggle is off and those shown while it is on. Each list is checked
    // as hidden while the other is shown.
    std::vector<const char*> shownWhenOff, shownWhenOn;
};

// PitchMusical swaps one knob for two, so it skips the same-place check.
const SwapCase swapCases[] = {
    {"DelaySync", nodeDelay, "DELAYSYNC", {"DELAYTIMEDELAY"}, {"DELAYTIMEDELAYSYNC"}},
    {"TremoloSync", nodeTremolo, "TREMOLOSYNC", {"TREMOLOFREQ"}, {"TREMOLOFREQSYNC"}},
    {"CombFilterSync", nodeCombFilter, "COMBFILTERSYNC", {"COMBFILTERLFOFREQ"}, {"COMBFILTERLFOFREQSYNC"}},
    {"PitchMusical", nodePitchShift, "PITCHMUSICALSET", {"PITCHVALUE"}, {"PITCHMUSICALOCTAVE", "PITCHMUSICALFINE"}},
};

class KnobSwap : public EffectPanels, public ::testing::WithParamInterface<SwapCase>
{
protected:
    // Shown knobs must also have non-empty bounds, which means they were laid out. Hidden knobs
    // are only checked for visibility. Both lists must name knobs that exist, since findKnob is
    // not checked for null.
    void expectShown (const std::vector<const char*>& shown, const std::vector<const char*>& hidden)
    {
        auto* panel = strip.panelFor (GetParam().node);
        for (auto* id : shown)
        {
            EXPECT_TRUE (panel->findKnob (id)->isVisible()) << id;
            EXPECT_FALSE (panel->findKnob (id)->getBounds().isEmpty()) << id;
        }
        for (auto* id : hidden)
            EXPECT_FALSE (panel->findKnob (id)->isVisible()) << id;
    }
};

TEST_P (KnobSwap, ToggleSwapsTheKnobsWhetherClickedOrSetByAProgramOrHost)
{
    const auto& c = GetParam();
    auto& toggle = *strip.panelFor (c.node)->findToggle (c.toggleID);
    expectShown (c.shownWhenOff, c.shownWhenOn);
    // Taken before the click, so that a one-for-one swap can be checked for keeping the same
    // place.
    const auto offBounds = strip.panelFor (c.node)->findKnob (c.shownWhenOff.front())->getBounds();

    gui_test::click (toggle);
    EXPECT_EQ (valueOf (processor, c.toggleID), 1.0f);
    expectShown (c.shownWhenOn, c.shownWhenOff);
    if (c.shownWhenOn.size() == 1) // a one-for-one swap keeps the place
    {
        EXPECT_EQ (strip.panelFor (c.node)->findKnob (c.shownWhenOn.front())->getBounds(), offBounds);
    }

    // Set through the processor rather than the panel, as a program or host would. The toggle and
    // the knobs must follow the parameter.
    gui_test::setValue (processor, c.toggleID, 0.0f);
    EXPECT_FALSE (toggle.getToggleState());
    expectShown (c.shownWhenOff, c.shownWhenOn);
}

INSTANTIATE_TEST_SUITE_P (Toggles, KnobSwap, ::testing::ValuesIn (swapCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (EffectPanels, RandChangesTheMarkedControlsOnlyEachAsOneHostEdit)
{
    // Counts the gesture begin and end calls the processor reports, one pair for each host edit.
    struct GestureCounter : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    } host;
    processor.addListener (&host);

    const float cutOff = valueOf (processor, "CUTOFFDECIMATOR");
    const float rate = valueOf (processor, "RATEDECIMATOR");
    const float bitBefore = valueOf (processor, "BITDECIMATOR");
    gui_test::click (strip.decimator.randButton);
    EXPECT_EQ (valueOf (processor, "CUTOFFDECIMATOR"), cutOff);
    // "CutOff" is not marked for Rand and keeps its value, while "Rate" is marked and changes.
    EXPECT_NE (valueOf (processor, "RATEDECIMATOR"), rate);
    // Rate, and Bit when its draw (one of 16 whole numbers) differs from the present value: an unchanged
    // value is no edit and tells the host nothing.
    const int expectedEdits = 1 + (valueOf (processor, "BITDECIMATOR") != bitBefore ? 1 : 0);
    EXPECT_EQ (host.begins, expectedEdits);
    EXPECT_EQ (host.ends, expectedEdits);
    // Removed before the local counter goes out of scope, because the processor outlives this
    // test's body.
    processor.removeListener (&host);

    // Bit is whole numbers 1..16: a few presses reach a new value; every value stays in its range.
    const float bits = valueOf (processor, "BITDECIMATOR");
    bool bitsChanged = false;
    // Stops as soon as Bit changes, and checks on every press that Rate stays within 1..30.
    for (int i = 0; i < 30 && !bitsChanged; ++i)
    {
        gui_test::click (strip.decimator.randButton);
        bitsChanged = valueOf (processor, "BITDECIMATOR") != bits;
        EXPECT_GE (valueOf (processor, "RATEDECIMATOR"), 1.0f);
        EXPECT_LE (valueOf (processor, "RATEDECIMATOR"), 30.0f);
    }
    EXPECT_TRUE (bitsChanged);

    // Distortion: any of the twelve modes, "CutOff" kept; the delay's toggle is never randomised.
    const float distortionCutOff = valueOf (processor, "DISTCUTOFF");
    std::vector<bool> modesSeen (12, false);
    // The mode value indexes modesSeen directly, so this assumes it is a whole number from 0 to
    // 11. After 400 presses, all twelve modes must have appeared.
    for (int i = 0; i < 400; ++i)
    {
        gui_test::click (strip.distortion.randButton);
        modesSeen[(size_t) valueOf (processor, "DISTMODE")] = true;
    }
    EXPECT_EQ (std::count (modesSeen.begin(), modesSeen.end(), true), 12);
    EXPECT_EQ (valueOf (processor, "DISTCUTOFF"), distortionCutOff);
    // Ten presses of the delay's Rand leave its sync toggle off.
    for (int i = 0; i < 10; ++i)
        gui_test::click (strip.delay.randButton);
    EXPECT_EQ (valueOf (processor, "DELAYSYNC"), 0.0f);
}

TEST_F (EffectPanels, ProgramChangeRereadsEveryPanelValue)
{
    auto program = processor.makeProgramFromCurrentState ("Panels");
    for (int i = 0; i < numEffectParameters; ++i)
    {
        // A value away from every default: 37 % of each range, and every switch on.
        auto* parameter = processor.valueTreeState.getParameter (effectParameterInfo[i].id);
        const bool isSwitch = effectParameterInfo[i].kind == EffectParamKind::boolean;
        // 37 % of each range keeps every value off its default, and every switch is set on.
        program.effectValues[(size_t) i] = parameter->convertFrom0to1 (isSwitch ? 1.0f : 0.37f);
    }
    processor.programs.clear();
    processor.programs.push_back (std::make_unique<QuvexSynthProgram> (program));
    processor.setCurrentProgram (1);

    const auto controls = boundControls();
    // Expects 49 controls across the ten panels. A control missing from a panel, or found twice,
    // changes this count.
    EXPECT_EQ (controls.size(), 49u); // every knob, toggle and list of the ten panels
    for (const auto& [control, id] : controls)
    {
        // Each control must match the processor's value of its own parameter after the program
        // change.
        const float expected = valueOf (processor, id.toRawUTF8());
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
        {
            EXPECT_NEAR (slider->getValue(), expected, 1e-4) << id;
        }
        else if (auto* button = dynamic_cast<juce::Button*> (control))
        {
            EXPECT_EQ (button->getToggleState(), expected > 0.5f) << id;
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (control))
        {
            // Combo box item ids start at 1, because 0 means nothing is selected. A list value of
            // 0 is therefore selected as id 1.
            EXPECT_EQ (box->getSelectedId(), (int) expected + 1) << id;
        }
    }
}

TEST_F (EffectPanels, FocusEnlargesAndLightensTheTitleOfEffectNodesOnly)
{
    auto& title = strip.chorus.title;
    // The title is 15 px unfocused and 18 px focused. Focus lights the node's colour to full
    // brightness with the same hue, and losing focus restores both the size and the exact colour.
    EXPECT_FLOAT_EQ (title.getFont().getHeight(), 15.0f);
    strip.setFocusEffect (nodeChorus, true);
    EXPECT_FLOAT_EQ (title.getFont().getHeight(), 18.0f);
    const juce::Colour chorusColour (effectProcessData[nodeChorus].colour);
    const auto lit = title.findColour (juce::Label::textColourId);
    EXPECT_FLOAT_EQ (lit.getBrightness(), 1.0f);
    EXPECT_NEAR (lit.getHue(), chorusColour.getHue(), 1e-3f);
    strip.setFocusEffect (nodeChorus, false);
    EXPECT_FLOAT_EQ (title.getFont().getHeight(), 15.0f);
    EXPECT_EQ (title.findColour (juce::Label::textColourId), chorusColour);

    // nodeIn, nodeOut and the out-of-range -1 and 12 have no effect panel, so these calls must
    // change nothing. The chorus was unfocused just before, so no title may keep focus.
    for (int node : {(int) nodeIn, (int) nodeOut, -1, 12})
        strip.setFocusEffect (node, true); // nothing to highlight
    for (int node = nodeReverb; node <= nodeCombFilter; ++node)
        EXPECT_FALSE (strip.panelFor (node)->hasTitleFocus()) << node;
}

TEST_F (EffectPanels, VibratoWaveAndInterpolationCanBeChosenFromThePanel)
{
    auto& panel = strip.vibrato;
    for (auto* box : {&panel.wave, &panel.interpolation})
    {
        EXPECT_TRUE (box->isVisible());
        EXPECT_FALSE (box->getBounds().isEmpty());
        EXPECT_TRUE (panel.getLocalBounds().contains (box->getBounds()));
    }
    EXPECT_EQ (panel.wave.getNumItems(), 4);
    EXPECT_EQ (panel.interpolation.getNumItems(), 3);
    // Synchronous notification writes the parameter before the checks run. Id 3 gives wave 2 and
    // id 2 gives interpolation 1, each id minus one.
    panel.wave.setSelectedId (3, juce::sendNotificationSync);
    panel.interpolation.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (valueOf (processor, "VIBRATOLFOWAVE"), 2.0f);
    EXPECT_EQ (valueOf (processor, "VIBRATOINTERPOLATION"), 1.0f);
}

TEST_F (EffectPanels, VisibleControlsOfEveryPanelNeitherOverlapNorLeaveIt)
{
    for (const int width : {1000, 1500})
    {
        // The strip height comes from the routing geometry for that width. The ten panels split
        // the width equally: 100 px each at 1000 and 150 px at 1500.
        strip.setSize (width, routing::panelStripHeight (width * 3 / 5, routing::scaleForWidth (width)));
        for (int node = nodeReverb; node <= nodeCombFilter; ++node)
        {
            auto* panel = strip.panelFor (node);
            EXPECT_EQ (panel->getWidth(), width / 10) << node;
            std::vector<juce::Component*> shown;
            // Only visible children are checked, so a knob that a toggle hides may share a place
            // with the one shown.
            for (auto* child : panel->getChildren())
                if (child->isVisible())
                    shown.push_back (child);
            for (size_t i = 0; i < shown.size(); ++i)
            {
                const auto bounds = shown[i]->getBounds();
                EXPECT_FALSE (bounds.isEmpty()) << node << " " << shown[i]->getName();
                EXPECT_TRUE (panel->getLocalBounds().contains (bounds)) << node << " " << shown[i]->getName();
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE (bounds.intersects (shown[j]->getBounds()))
                        << width << " node " << node << ": " << shown[i]->getName() << " " << bounds.toString() << " / "
                        << shown[j]->getName() << " " << shown[j]->getBounds().toString();
            }
        }
    }
}
} // namespace
