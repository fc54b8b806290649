// The editor's clock: values written off the message thread reach only the controls that can be seen, wait
// for the hidden ones until they are shown, and the clock rests when no editor needs it.

#include "gui/attachments/EditorClock.h"
#include "gui/GuiTestSupport.h"
#include "gui/PluginEditor.h"
#include "gui/attachments/PolledAttachments.h"
#include "gui/strips/ControlPanel2.h"
#include "support/HeadlessDesktop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int settleMs = 4 * EditorClock::tickMs; // several ticks: anything due has been delivered

void pump (int milliseconds = settleMs)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Writes a parameter's normalised value from another thread, as host automation arrives in the audio callback. */
void writeOffTheMessageThread (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    std::thread audio ([&parameter, normalisedValue] { parameter.setValueNotifyingHost (normalisedValue); });
    audio.join();
}

double tolerance (const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();
    return 1.0e-3 * (range.end - range.start);
}
} // namespace

TEST (EditorClock, AutomationWaitsWhileTheControlsPageIsHiddenAndArrivesWhenItIsShown)
{
    QuvexSynthAudioProcessor processor;
    auto& cutoff = *processor.valueTreeState.getParameter ("cutoff");
    juce::Component editor, page; // a page of an editor that is not shown
    editor.setVisible (true);
    editor.addChildComponent (page);
    juce::Slider knob;
    page.addAndMakeVisible (knob);
    KnobParameterAttachment attachment (cutoff, knob);
    const double before = knob.getValue();

    writeOffTheMessageThread (cutoff, 0.25f);
    pump();
    EXPECT_EQ (knob.getValue(), before) << "a hidden page's knob was updated";

    page.setVisible (true);
    pump();
    EXPECT_NEAR (knob.getValue(), cutoff.convertFrom0to1 (0.25f), tolerance (cutoff)) << "shown, it caught up";

    // A value that waited is dropped when a newer one reaches the control from the message thread, which
    // happens at once even while the page is hidden.
    page.setVisible (false);
    writeOffTheMessageThread (cutoff, 0.6f);
    pump();
    cutoff.setValueNotifyingHost (0.8f);
    EXPECT_NEAR (knob.getValue(), cutoff.convertFrom0to1 (0.8f), tolerance (cutoff));
    page.setVisible (true);
    pump();
    EXPECT_NEAR (knob.getValue(), cutoff.convertFrom0to1 (0.8f), tolerance (cutoff)) << "the stale value came back";
}

TEST (EditorClock, EffectPanelKnobsWaitWhileTheRoutingWindowIsHidden)
{
    test_support::tolerateXErrorsLikeAHost();
    QuvexSynthAudioProcessor processor;
    ControlPanel2 strip (processor); // its routing window is made hidden
    ASSERT_NE (strip.effectWindow, nullptr);
    auto& window = *strip.effectWindow;
    auto& rate = *processor.valueTreeState.getParameter ("CHORUSRATE");
    auto* knob = window.getView().effectPanel.panelFor (nodeChorus)->findKnob ("CHORUSRATE");
    ASSERT_NE (knob, nullptr);
    const double before = knob->getValue();

    writeOffTheMessageThread (rate, 0.75f);
    pump();
    EXPECT_EQ (knob->getValue(), before);

    window.setVisible (true);
    pump();
    EXPECT_NEAR (knob->getValue(), rate.convertFrom0to1 (0.75f), tolerance (rate));
    window.setVisible (false);
}

TEST (EditorClock, TicksOnlyWhileAnEditorExists)
{
    test_support::tolerateXErrorsLikeAHost();
    const juce::SharedResourcePointer<EditorClock> clock;
    EXPECT_FALSE (clock->isTicking()) << "nothing to serve";
    QuvexSynthAudioProcessor processor;
    {
        QuvexSynthAudioProcessorEditor editor (processor);
        EXPECT_TRUE (clock->isTicking());
        EXPECT_GT (clock.getReferenceCount(), 1) << "the editor's controls share this one clock";
    }
    EXPECT_FALSE (clock->isTicking()) << "the editor has gone";
    EXPECT_EQ (clock.getReferenceCount(), 1) << "nothing of the editor holds the clock";
}

TEST (EditorClock, ATaskRunsOnlyWhileItsComponentIsShownAndStopsWhenStopped)
{
    juce::Component editor, page, view; // a view on a page of an editor that is not shown
    editor.setVisible (true);
    editor.addChildComponent (page);
    page.addAndMakeVisible (view);
    int runs = 0;
    EditorClock::Task task (view, [&runs] { ++runs; });
    task.start (2 * EditorClock::tickMs);
    ASSERT_TRUE (task.isRunning());

    pump (4 * settleMs);
    EXPECT_EQ (runs, 0) << "the view's page is hidden";

    page.setVisible (true);
    pump (4 * settleMs);
    EXPECT_GT (runs, 0);

    task.stop();
    const int afterStop = runs;
    pump (4 * settleMs);
    EXPECT_EQ (runs, afterStop);
    EXPECT_FALSE (juce::SharedResourcePointer<EditorClock>()->isTicking()) << "a stopped task holds no tick";
}
