/*
 * Tests the filter and LFO pages against a real processor, changing parameters as a host would and
 * then reading captions, curve data, knob marks, tabs, traces and toggles. The two filter pages
 * share one FilterFreqGui, which draws both sets' curves, and LinkedFilterPage lets a test switch
 * the linked-edit gesture on and off without a mouse. The LFO tests build the whole editor in a
 * fixture. They pump the message loop after building it and after button clicks, so asynchronous
 * work is done before anything is read.
 */
#include "gui/GuiTestSupport.h"
#include "gui/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using gui_test::pumpMessages;
using gui_test::setValue;
using gui_test::valueOf;

namespace
{
//==============================================================================
struct FilterCaptionCase
{
    // Used as the gtest name suffix of the case, so it must be a valid identifier.
    const char* name;
    // An ID ending in "2" belongs to set 2 and selects that set's page in the test body.
    const char* parameterID;
    // Real-unit value, converted to the normalised range by gui_test::setValue.
    float value;
    // Index into the page's valueLabels, one of the filter row constants.
    int row;
    const char* expected;
};

const FilterCaptionCase filterCaptionCases[] = {
    {"CutoffNearTop", "cutoff", 0.99f, filterCutoff, "19800Hz"}, // 0.99 x 20000
    {"CutoffAtMinimum", "cutoff2", 0.001f, filterCutoff, "20Hz"},
    {"CutoffRoundSetting", "cutoff", 0.45f, filterCutoff, "9000Hz"},
    {"QTwoDecimals", "q", 0.3f, filterQ, "0.30"},
    {"QAtMaximum", "q2", 1.0f, filterQ, "1.00"},
    {"TypeLowPass", "ftype", 0.0f, filterKind, "LP"},
    {"TypeHighPass", "ftype2", 1.0f, filterKind, "HP"},
    {"TypeBandPass", "ftype", 2.0f, filterKind, "BP"},
    {"TypeBetweenStepsTruncates", "ftype", 1.7f, filterKind, "HP"},
};

class FilterPageCaption : public ::testing::TestWithParam<FilterCaptionCase>
{
};

TEST_P (FilterPageCaption, ShowsTheValueInTheFilterPagesTerms)
{
    const auto& c = GetParam();
    // Both pages are built so that each case also checks that a parameter of one set captions only
    // its own page.
    QuvexSynthAudioProcessor processor;
    FilterFreqGui display;
    FilterGUI set1 (processor, 0, display);
    FilterGUI set2 (processor, 1, display);

    // gui_test::setValue notifies listeners at once, so the caption can be read without pumping
    // messages.
    setValue (processor, c.parameterID, c.value);

    // Works only while every set-2 ID in the table ends in "2" and no set-1 ID does.
    auto& page = juce::String (c.parameterID).endsWith ("2") ? set2 : set1;
    EXPECT_EQ (page.valueLabels[c.row]->getText(), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (FilterAndLfoPages, FilterPageCaption, ::testing::ValuesIn (filterCaptionCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** A filter page whose Shift-drag state is set by the test instead of the mouse. */
class LinkedFilterPage : public FilterGUI
{
public:
    using FilterGUI::FilterGUI;
    // Returned by isLinkedEditGesture for every slider, so the test decides when an edit is
    // linked.
    bool gesture = false;

protected:
    bool isLinkedEditGesture (juce::Slider&) const override { return gesture; }
};

TEST (FilterAndLfoPages, FilterPagesNameTheirSetRegisterTheirKnobsAndDriveTheirCurve)
{
    QuvexSynthAudioProcessor processor;
    // These are set before the pages are built, which checks that a page picks up existing values
    // when it opens; 0.505 maps to a Q of exactly 0.5.
    setValue (processor, "cutoff2", 0.5f);
    setValue (processor, "q2", 0.505f);
    setValue (processor, "ftype2", 2.0f);
    FilterFreqGui display;
    FilterGUI set1 (processor, 0, display);
    FilterGUI set2 (processor, 1, display);

    EXPECT_EQ (set1.title.getText(), "Filter 1");
    EXPECT_EQ (set2.title.getText(), "Filter 2");
    EXPECT_EQ (set2.nameLabels[filterCutoff]->getText(), "Freq.");
    // Values present when the page opens are on the curve: fc = 10^(0.5 / 1) / 10, q = (0.505 - 0.01) / 0.99.
    EXPECT_NEAR (display.getCurve (1).fc, std::sqrt (10.0) / 10.0, 1.0e-6);
    EXPECT_NEAR (display.getCurve (1).q, 0.5, 1.0e-6);
    EXPECT_EQ (display.getCurve (1).filterType, 2);
    // Defaults of set 1: cutoff 0.99, Q 0.3, "LP".
    EXPECT_NEAR (display.getCurve (0).fc, std::pow (10.0, 0.99) / 10.0, 1.0e-6);
    EXPECT_EQ (set1.valueLabels[filterCutoff]->getText(), "19800Hz");
}

TEST (FilterAndLfoPages, ShiftDragOnTheSetOneCutoffMovesSetTwoByTheSameShareOfItsRange)
{
    QuvexSynthAudioProcessor processor;
    FilterFreqGui display;
    LinkedFilterPage set1 (processor, 0, display);
    FilterGUI set2 (processor, 1, display);
    auto& cutoff2 = *processor.valueTreeState.getParameter ("cutoff2");
    // cutoff2 is set to 0.3 so that adding the 0.2 share stays inside its range.
    setValue (processor, "cutoff2", 0.3f);
    // Moved while gesture is false, so cutoff2 keeps 0.3 and this value is the base for the linked
    // step.
    set1.knobs[filterCutoff]->setValue (0.5, juce::sendNotificationSync);
    // The normalised value is read because the link moves set 2 by a share of its range, not by
    // real units.
    const float normalisedBefore = cutoff2.getValue();
    const float q2Before = valueOf (processor, "q2");

    set1.gesture = true;
    set1.knobs[filterCutoff]->setValue (0.7, juce::sendNotificationSync);
    // (0.7 - 0.5) / maximum 1 = 0.2 of cutoff2's normalised range.
    EXPECT_NEAR (cutoff2.getValue(), normalisedBefore + 0.2f, 1.0e-5f);
    // Only the cutoff links; set 2's Q must stay where it was.
    EXPECT_FLOAT_EQ (valueOf (processor, "q2"), q2Before);
    // Set 2's caption follows the linked change, formatted as the real cutoff times 20000,
    // rounded, plus "Hz".
    EXPECT_EQ (set2.valueLabels[filterCutoff]->getText(),
               juce::String (juce::roundToInt (valueOf (processor, "cutoff2") * 20000.0f)) + "Hz");

    // Without Shift only set 1 moves; the type knob never links.
    set1.gesture = false;
    // Baseline for checking that an unlinked move leaves set 2 alone.
    const float cutoff2After = valueOf (processor, "cutoff2");
    set1.knobs[filterCutoff]->setValue (0.1, juce::sendNotificationSync);
    set1.gesture = true;
    // Sent with gesture true, so an unchanged ftype2 shows that the type knob is excluded from
    // linking, not merely unlinked.
    set1.knobs[filterKind]->setValue (2.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf (processor, "cutoff2"), cutoff2After);
    EXPECT_FLOAT_EQ (valueOf (processor, "ftype2"), 0.0f);
}

TEST (FilterAndLfoPages, ResetRandomizeClearsTheNamedMarksOfFilterAndLfoKnobs)
{
    QuvexSynthAudioProcessor processor;
    // The list holds the IDs whose knobs carry the randomisation mark. The "_2" ID belongs to set
    // 2's LFOs, so this set-1 tabbed component must leave it alone.
    processor.randomizeFilter.addArray ({"q", "cutoff", "lfodept4", "_2lfodept4"});
    WaveFormGUI lfoDisplay (display_geometry::waveTraceLfo);
    FilterFreqGui display;
    FilterGUI filter (processor, 0, display);
    LFOTabbedComponent lfos (processor, 0, &lfoDisplay);
    // Marks already in the list show on the knobs as soon as the pages are built.
    EXPECT_TRUE (filter.knobs[filterQ]->isMarkedForRandomisation());
    // Page index 3 is LFO 4, whose depth ID is "lfodept4".
    EXPECT_TRUE (lfos.getPage (3).group.knobs[lfoDepth]->isMarkedForRandomisation());

    filter.resetRandomize ({"q"});
    lfos.resetRandomize ({"lfodept4"});
    EXPECT_FALSE (filter.knobs[filterQ]->isMarkedForRandomisation());
    EXPECT_TRUE (filter.knobs[filterCutoff]->isMarkedForRandomisation());
    EXPECT_FALSE (lfos.getPage (3).group.knobs[lfoDepth]->isMarkedForRandomisation());
    // Only the named IDs leave the list, and the rest keep their order.
    EXPECT_EQ (processor.randomizeFilter, juce::StringArray ({"cutoff", "_2lfodept4"}));
}

//==============================================================================
class LfoPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A full editor is built so that lfoPages and the shared lfoWaveDisplay are wired as in
        // the plugin; the pump lets its pending asynchronous setup finish first.
        editor = std::make_unique<QuvexSynthAudioProcessorEditor> (processor);
        pumpMessages();
    }

    QuvexSynthAudioProcessor processor;
    std::unique_ptr<QuvexSynthAudioProcessorEditor> editor;
};

TEST_F (LfoPages, EachSetHasFiveTabsNamedByDestinationWithTheFirstOpen)
{
    for (auto& pages : editor->lfoPages)
    {
        ASSERT_EQ (pages->getNumTabs(), 5);
        EXPECT_EQ (pages->getTabNames(), juce::StringArray ({"Amp", "Filter", "Pitch", "Sync", "Pan"}));
        EXPECT_EQ (pages->getCurrentTabIndex(), 0);
        // The tab bar is expected to be 25 pixels high on every set.
        EXPECT_EQ (pages->getTabbedButtonBar().getHeight(), 25);
    }
    // The front text colour tells the sets apart: orange for set 1, orangered for set 2.
    EXPECT_EQ (editor->lfoPages[0]->tabLook.findColour (juce::TabbedButtonBar::frontTextColourId),
               juce::Colours::orange);
    EXPECT_EQ (editor->lfoPages[1]->tabLook.findColour (juce::TabbedButtonBar::frontTextColourId),
               juce::Colours::orangered);
}

TEST_F (LfoPages, OpeningATabShowsItsLfoOnItsSetsTraceWithTheOffsetOnlyUnderRetrigger)
{
    // Real value 4 is the wave index that the trace caption shows as "InvSaw".
    setValue (processor, "_2lfotypr3", 4.0f); // "InvSaw"
    setValue (processor, "_2lfooffset3", 0.25f);
    setValue (processor, "lfotypr", 2.0f); // set 1 keeps showing its own LFO 1
    // Trace 1 shows set 2's open LFO and trace 0 shows set 1's.
    auto& lower = editor->lfoWaveDisplay.getTrace (1);
    auto& upper = editor->lfoWaveDisplay.getTrace (0);

    editor->lfoPages[1]->setCurrentTabIndex (2); // "Pitch" of set 2: LFO 3
    EXPECT_EQ (lower.waveIndex, 4);
    EXPECT_EQ (lower.caption.getText(), "InvSaw");
    EXPECT_FLOAT_EQ (lower.phase, 0.0f); // retrigger off: no offset
    // Changing set 2's tab must not move set 1's trace off its own LFO 1.
    EXPECT_EQ (upper.waveIndex, 2);

    // Turning retrigger on with the page's button applies the offset: phase fmod(1 - 0.25, 1).
    auto& page = editor->lfoPages[1]->getPage (2);
    page.retriggerButton.triggerClick();
    pumpMessages();
    EXPECT_FLOAT_EQ (valueOf (processor, "_2lforetrigger3"), 1.0f);
    // 0.75 is fmod(1 - 0.25, 1), the offset applied once retrigger is on.
    EXPECT_FLOAT_EQ (lower.phase, 0.75f);

    // Automation of an LFO whose page is closed leaves the display on the open one.
    setValue (processor, "_2lfotypr", 1.0f);
    setValue (processor, "_2lforetrigger", 1.0f);
    EXPECT_EQ (lower.waveIndex, 4);
    EXPECT_FLOAT_EQ (lower.phase, 0.75f);
    // ... while the open LFO's knobs move it.
    setValue (processor, "_2lfooffset3", -0.5f);
    // fmod(1 - (-0.5), 1) = fmod(1.5, 1) = 0.5.
    EXPECT_FLOAT_EQ (lower.phase, 0.5f);

    // Back to "Amp": set 2's LFO 1, now a retriggered "Saw" without offset.
    editor->lfoPages[1]->setCurrentTabIndex (0);
    // The trace now shows LFO 1's type 1 with phase 0, because that LFO has retrigger on but no
    // offset set.
    EXPECT_EQ (lower.waveIndex, 1);
    EXPECT_FLOAT_EQ (lower.phase, 0.0f);
    EXPECT_EQ (upper.waveIndex, 2);
}

TEST_F (LfoPages, SyncAndRetriggerButtonsAreBoundToTheirParameters)
{
    // Tab index 1 is LFO 2, so its parameters carry the suffix "2".
    auto& page = editor->lfoPages[0]->getPage (1); // set 1, LFO 2
    editor->lfoPages[0]->setCurrentTabIndex (1);
    auto& group = page.group;
    ASSERT_FALSE (page.syncButton.getToggleState());
    EXPECT_TRUE (group.knobs[lfoRate]->isVisible());

    // A click sets the switch and swaps the rate knob for the synced one; the caption under it stays.
    page.syncButton.triggerClick();
    pumpMessages();
    EXPECT_FLOAT_EQ (valueOf (processor, "lfosync2"), 1.0f);
    EXPECT_TRUE (group.knobs[lfoRateSync]->isVisible());
    EXPECT_FALSE (group.knobs[lfoRate]->isVisible());
    EXPECT_TRUE (group.nameLabels[lfoRate]->isVisible());
    // The synced knob takes the free knob's bounds, so the swap does not move the row.
    EXPECT_EQ (group.knobs[lfoRate]->getBounds(), group.knobs[lfoRateSync]->getBounds());

    // The host switching them moves the buttons (and the knobs) back.
    setValue (processor, "lfosync2", 0.0f);
    EXPECT_FALSE (page.syncButton.getToggleState());
    EXPECT_TRUE (group.knobs[lfoRate]->isVisible());
    setValue (processor, "lforetrigger2", 1.0f);
    EXPECT_TRUE (page.retriggerButton.getToggleState());
    page.retriggerButton.triggerClick();
    pumpMessages();
    EXPECT_FLOAT_EQ (valueOf (processor, "lforetrigger2"), 0.0f);
}
} // namespace
