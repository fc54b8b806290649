/*
 * Tests the knob groups of the editor against a real processor. The caption cases set a parameter
 * by its ID, then search four SliderGroups and one LFOSliderGroup for the knob with that name and
 * compare its value label. The other tests drive knobs or the title directly. They check three
 * things: Shift-linked edits from set 1 to set 2, Control-click marks mirrored in
 * processor.randomizeFilter, and which LFO rate knob shows. Each test gets a new fixture, so
 * randomizeFilter starts empty unless the test seeds it.
 */
#include "gui/SlidersGroup.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using gui_test::setValue;
using gui_test::valueOf;

namespace
{
/** A knob group whose Shift-drag state is set by the test instead of the mouse. */
class LinkedGroup : public SliderGroup
{
public:
    using SliderGroup::SliderGroup;
    // Read by the isLinkedEditGesture override below. A test sets it true before a setValue so
    // that the change counts as a Shift-drag.
    bool gesture = false;

protected:
    // Ignores which slider moved, so every knob in the group takes the linked path whenever
    // gesture is true.
    bool isLinkedEditGesture (juce::Slider&) const override { return gesture; }
};

class SlidersGroupTest : public ::testing::Test
{
protected:
    QuvexSynthAudioProcessor processor;
    // Passed as the display pointer only in the linked-edit tests. The caption and randomiser
    // tests build groups without it.
    juce::Component display; // stands in for the envelope display the group drives
};

//==============================================================================
struct CaptionCase
{
    const char* name;
    const char* parameterID;
    float value;
    const char* expected;
};

// Each row gives a name, a parameter ID, the value to set and the exact caption text. The IDs must
// match the knob names character for character, because the lookup compares strings.
const CaptionCase captionCases[] = {
    {"SustainTwoDecimalsEmptyUnit", "sustainEnvAmp", 0.8f, "0.80"},
    {"AttackSeconds", "attackEnvAmp", 0.01f, "0.01s"},
    {"FmContinuous", "fm", 3.0f, "3.00"},
    {"OctaveWhole", "ocatave", -1.0f, "-1"},
    {"LfoRateHertz", "lforate", 2.5f, "2.50Hz"},
    {"PercentRow", "dreywetdelay", 0.25f, "25%"},
    {"NoUnitRow", "envGainEnvAmp", 0.5f, "0.50"},
    {"OscillatorWaveName", "waveselect", 1.0f, "Saw"},
    {"LfoWaveChoice", "lfotypr", 2.0f, "Triangle"},
    {"LfoSyncChoice", "lforatesync", 6.0f, "1/4"},
};

class KnobCaption : public SlidersGroupTest, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P (KnobCaption, ShowsTheValueAsItsRowPrescribes)
{
    const auto& c = GetParam();
    // Every group is built so that each row finds its knob. A row whose ID no group holds ends at
    // the ASSERT_NE below.
    SliderGroup amp (processor, envAmpParData[0], "ASDR Amp");
    SliderGroup osc (processor, oscGenParData[0], "Osc");
    SliderGroup algorithms (processor, AlgorithmParData, "Algorithms");
    SliderGroup delay (processor, DelayParData, "Delay");
    LFOSliderGroup lfo (processor, 0, 0, nullptr);

    // The value is set after the groups exist, so these cases also check that captions follow
    // later parameter changes.
    setValue (processor, c.parameterID, c.value);

    // Neither loop breaks, so the last match wins. An ID found in both an ordinary group and the
    // LFO group would test the LFO label.
    juce::Label* caption = nullptr;
    for (auto* group : {&amp, &osc, &algorithms, &delay})
        for (int i = 0; i < group->getNumKnobs(); ++i)
            if (group->knobs[i]->getName() == c.parameterID)
                caption = group->valueLabels[i];
    for (int i = 0; i < LFOSliderGroup::numKnobs; ++i)
        if (lfo.knobs[i]->getName() == c.parameterID)
            caption = lfo.valueLabels[i];

    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), juce::String (c.expected));
}

// Each row's name becomes the test suffix, so the names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P (SlidersGroup, KnobCaption, ::testing::ValuesIn (captionCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (SlidersGroupTest, ShiftDragOnSetOneMovesTheSetTwoTwinByTheSameShareOfItsMaximum)
{
    LinkedGroup set1 (processor, envAmpParData[0], "ASDR Amp", &display, 0);
    auto& decay = *set1.knobs[envDecay];
    // Set without the gesture first. This fixes a known starting point for decay, and the twin is
    // recorded only afterwards.
    decay.setValue (0.5, juce::sendNotificationSync);
    const float attack2Before = valueOf (processor, "attackEnvAmp2");
    auto* decay2 = processor.valueTreeState.getParameter ("decayEnvAmp2");
    const float normalisedBefore = decay2->getValue();

    set1.gesture = true;
    decay.setValue (0.7, juce::sendNotificationSync);

    // (0.7 - 0.5) / maximum 2 = 0.1 of the normalised range, although the range starts at 0.1.
    EXPECT_NEAR (decay2->getValue(), normalisedBefore + 0.1f, 1.0e-5f);
    // The twin's plain range starts at 0.1 and spans 1.9. If normalisedBefore were 0, the expected
    // value would be 0.1 + 0.1 × 1.9 = 0.29.
    EXPECT_NEAR (valueOf (processor, "decayEnvAmp2"), 0.1f + (normalisedBefore + 0.1f) * 1.9f, 1.0e-4f);
    EXPECT_FLOAT_EQ (valueOf (processor, "attackEnvAmp2"), attack2Before); // untouched knobs send no change
    // The dragged knob itself lands exactly where it was set.
    EXPECT_NEAR (valueOf (processor, "decayEnvAmp"), 0.7f, 1.0e-6f);
}

TEST_F (SlidersGroupTest, WithoutShiftOrOnSetTwoOnlyTheKnobItselfChanges)
{
    LinkedGroup set1 (processor, oscGenParData[0], "Osc", &display, 0);
    LinkedGroup set2 (processor, oscGenParData[1], "Osc", &display, 1);
    const float fine2 = valueOf (processor, "finetune2");
    const float fine1 = valueOf (processor, "finetune");

    // With gesture still false, set 1's edit must not reach set 2.
    set1.knobs[oscFine]->setValue (3.0, juce::sendNotificationSync); // no Shift gesture
    EXPECT_FLOAT_EQ (valueOf (processor, "finetune2"), fine2);

    set2.gesture = true;
    set2.knobs[oscFine]->setValue (-4.0, juce::sendNotificationSync); // Shift-drag on set 2
    EXPECT_NEAR (valueOf (processor, "finetune2"), -4.0f, 1.0e-5f);
    // Set 1's finetune keeps only its own earlier edit, because a Shift-drag on set 2 is not
    // carried back to set 1.
    EXPECT_NEAR (valueOf (processor, "finetune"), fine1 + 3.0f, 1.0e-5f);
}

//==============================================================================
TEST_F (SlidersGroupTest, ControlClickOnAKnobTogglesItsRandomiserMark)
{
    SliderGroup group (processor, envAmpParData[0], "ASDR Amp");
    auto& attack = *group.knobs[envAttack];

    // Each Control-held press toggles the mark. The mouseUp between presses completes one click
    // before the next begins.
    attack.mouseDown (gui_test::mouseEventAt (attack, {5.0f, 5.0f}, juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (attack.isMarkedForRandomisation());
    // The mark is mirrored in the processor's filter under the knob's parameter ID.
    EXPECT_TRUE (processor.randomizeFilter.contains ("attackEnvAmp"));
    attack.mouseUp (gui_test::mouseEventAt (attack, {5.0f, 5.0f}, juce::ModifierKeys::ctrlModifier));

    attack.mouseDown (gui_test::mouseEventAt (attack, {5.0f, 5.0f}, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (attack.isMarkedForRandomisation());
    EXPECT_FALSE (processor.randomizeFilter.contains ("attackEnvAmp"));
    attack.mouseUp (gui_test::mouseEventAt (attack, {5.0f, 5.0f}, juce::ModifierKeys::ctrlModifier));

    // A press without modifiers leaves both the mark and the filter untouched.
    attack.mouseDown (gui_test::mouseEventAt (attack, {5.0f, 5.0f}, {}));
    EXPECT_FALSE (attack.isMarkedForRandomisation());
    EXPECT_TRUE (processor.randomizeFilter.isEmpty());
}

TEST_F (SlidersGroupTest, ControlClickOnTheTitleTogglesEveryKnobAndAPlainClickDoesNothing)
{
    SliderGroup group (processor, AlgorithmParData, "Algorithms");
    // The event itself carries no modifiers. The title listener only reacts inside the
    // ScopedModifiers block, so it reads the current modifier keys rather than the event's.
    const auto click = gui_test::mouseEventAt (group.title, {3.0f, 3.0f}, {});

    group.titleListener.mouseDown (click); // plain click
    EXPECT_TRUE (processor.randomizeFilter.isEmpty());
    {
        const gui_test::ScopedModifiers control (juce::ModifierKeys::ctrlModifier);
        group.titleListener.mouseDown (click);
    }
    // Algorithms has five knobs, and all five IDs are added.
    EXPECT_EQ (processor.randomizeFilter.size(), 5);
    for (auto* knob : group.knobs)
        EXPECT_TRUE (knob->isMarkedForRandomisation()) << knob->getName();

    // Only the named IDs are unmarked. The rest stay in the filter in their original order.
    group.resetRandomize ({"fm", "gliss"});
    EXPECT_FALSE (group.knobs[algoFm]->isMarkedForRandomisation());
    EXPECT_TRUE (group.knobs[algoRing]->isMarkedForRandomisation());
    EXPECT_EQ (processor.randomizeFilter, juce::StringArray ({"ring", "wvefront", "volumegen"}));
}

TEST_F (SlidersGroupTest, KnobsAdoptTheStoredSelectionWhenNamed)
{
    // Seeded before construction, so the set-2 group must adopt the mark while it builds its
    // knobs.
    processor.randomizeFilter.add ("ocatave2");
    SliderGroup group (processor, oscGenParData[1], "Osc", nullptr, 1);
    EXPECT_TRUE (group.knobs[oscOctave]->isMarkedForRandomisation());
    EXPECT_FALSE (group.knobs[oscFine]->isMarkedForRandomisation());
    EXPECT_EQ (group.title.getText(), "Osc 2");
}

TEST_F (SlidersGroupTest, LfoSyncSwitchPutsTheSyncedRateInTheRateColumn)
{
    // Turned on before either group is built. The group built with 1, 2 is expected to show the
    // sync knob, and the one built with 1, 0 the free rate.
    setValue (processor, "_2lfosync3", 1.0f);
    LFOSliderGroup synced (processor, 1, 2, nullptr);
    LFOSliderGroup free (processor, 1, 0, nullptr);
    for (auto* group : {&synced, &free})
    {
        group->setBounds (0, 0, 240, 90);
        // Both rate knobs share one column. Only the free rate's name label shows, whichever knob
        // is visible.
        EXPECT_EQ (group->knobs[lfoRate]->getBounds(), group->knobs[lfoRateSync]->getBounds());
        EXPECT_FALSE (group->nameLabels[lfoRateSync]->isVisible());
        EXPECT_TRUE (group->nameLabels[lfoRate]->isVisible());
    }
    EXPECT_TRUE (synced.knobs[lfoRateSync]->isVisible());
    EXPECT_FALSE (synced.knobs[lfoRate]->isVisible());
    EXPECT_TRUE (free.knobs[lfoRate]->isVisible());
    EXPECT_FALSE (free.valueLabels[lfoRateSync]->isVisible());
}
} // namespace
