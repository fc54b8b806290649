/*
 * Checks that the spectrum, oscilloscope and level-meter timers run only while the editor is on
 * the desktop and visible, at 16, 30 and 20 ms. Hiding one view stops only its own timer, and
 * removing the window stops each timer at its next tick.
 */
#include "gui/PluginEditor.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>

namespace
{
std::vector<juce::Timer*> liveViewTimers (QuvexSynthAudioProcessorEditor& editor)
{
    // The list is rebuilt on every call, in the same order as the intervals array below.
    return {editor.spectrumAnalyser.get(), &editor.oscilloscope.visualiser, &editor.levelMeter};
}
} // namespace

TEST (AnalyserTimers, RunOnlyWhileTheViewsAreOnScreen)
{
    // Fails rather than skips, because the editor cannot be put on the desktop without an X
    // display.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        FAIL() << "needs an X display (run under xvfb-run)";
    test_support::ignoreXErrorsAsHostsDo();

    QuvexSynthAudioProcessor processor;
    QuvexSynthAudioProcessorEditor editor (processor);
    for (auto* timer : liveViewTimers (editor))
        EXPECT_FALSE (timer->isTimerRunning()) << "an editor that is not in a window shows nothing";

    editor.addToDesktop (0);
    editor.setVisible (true);
    const int intervals[] = {16, 30, 20}; // ms: spectrum, oscilloscope, meter
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (liveViewTimers (editor)[i]->isTimerRunning()) << i;
        EXPECT_EQ (liveViewTimers (editor)[i]->getTimerInterval(), intervals[i]) << i;
    }

    // Hiding one view stops its timer only; hiding the window stops all.
    editor.levelMeter.setVisible (false);
    EXPECT_FALSE (editor.levelMeter.isTimerRunning());
    EXPECT_TRUE (editor.spectrumAnalyser->isTimerRunning());
    editor.levelMeter.setVisible (true);
    EXPECT_TRUE (editor.levelMeter.isTimerRunning());

    editor.setVisible (false);
    for (auto* timer : liveViewTimers (editor))
        EXPECT_FALSE (timer->isTimerRunning());
    editor.setVisible (true);
    // A window taken off the screen stops the timers at their next tick; a new window starts them again.
    editor.removeFromDesktop();
    for (auto* timer : liveViewTimers (editor))
    {
        // Calling the callback directly stands for the next tick, at which a view with no window
        // stops its own timer.
        timer->timerCallback();
        EXPECT_FALSE (timer->isTimerRunning()) << "closed window";
    }
    editor.addToDesktop (0);
    for (auto* timer : liveViewTimers (editor))
        EXPECT_TRUE (timer->isTimerRunning()) << "new window";
    editor.removeFromDesktop();
}
