/*
 * Tests the attachments that bind a knob, switch or choice box to a parameter. A change made on
 * another thread reaches the control only after the message loop has run for a few editor-clock
 * ticks, while a change on the message thread reaches it at once. Every edit made through a
 * control must reach parameter listeners as a gesture: begin, then values, then end. HostEar logs
 * those listener calls in order.
 */
#include "gui/attachments/PolledAttachments.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Same as gui_test::pumpMessages, but the wait must always be given.
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Records what a host hears from a parameter: gestures and values, in order. */
struct HostEar : public juce::AudioProcessorParameter::Listener
{
    // Values are logged to 3 decimals, so only the order and kind of events are compared.
    void parameterValueChanged (int, float newValue) override { events.add ("value " + juce::String (newValue, 3)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    juce::StringArray events;
};

struct AttachmentFixture : public ::testing::Test
{
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.valueTreeState.getParameter (id); }

    QuvexSynthAudioProcessor processor;
};

TEST_F (AttachmentFixture, AutomationOnAnotherThreadReachesTheKnobLaterOnTheMessageThread)
{
    auto& cutoff = parameter ("cutoff");
    juce::Slider knob;
    KnobParameterAttachment attachment (cutoff, knob);
    const double before = knob.getValue();
    // The real value for normalised 0.25; the precondition below makes sure the knob has to move
    // to reach it.
    const float target = cutoff.convertFrom0to1 (0.25f);
    ASSERT_NE (before, (double) target);

    // The "audio thread": the knob must not be touched from here.
    std::thread audio ([&cutoff] { cutoff.setValueNotifyingHost (0.25f); });
    audio.join();
    EXPECT_EQ (knob.getValue(), before) << "the change was handed to the knob on the audio thread";

    // Four ticks of EditorClock leave room for at least one poll to run.
    pump (4 * EditorClock::tickMs);
    // The tolerance is 0.1% of the parameter's real range.
    EXPECT_NEAR (knob.getValue(), target,
                 1e-3 * (cutoff.getNormalisableRange().end - cutoff.getNormalisableRange().start));
}

TEST_F (AttachmentFixture, ChangesOnTheMessageThreadReachTheControlsAtOnce)
{
    juce::Slider knob;
    juce::ToggleButton mono;
    juce::ComboBox waves;
    KnobParameterAttachment knobAttachment (parameter ("volumegen"), knob);
    SwitchParameterAttachment switchAttachment (parameter ("syhthMono"), mono);
    auto& choice = parameter ("DELAYTIMEDELAYSYNC");
    const int numChoices = choice.getNumSteps();
    // Item IDs are i + 1 at index i, so the selected index equals the choice value: 5 selects
    // index 5.
    for (int i = 0; i < numChoices; ++i)
        waves.addItem (juce::String (i), i + 1);
    ChoiceParameterAttachment choiceAttachment (choice, waves);

    gui_test::setValue (processor, "volumegen", 1.5f);
    gui_test::setValue (processor, "syhthMono", 1.0f);
    gui_test::setValue (processor, "DELAYTIMEDELAYSYNC", 5.0f);
    EXPECT_NEAR (knob.getValue(), 1.5, 1e-3);
    EXPECT_TRUE (mono.getToggleState());
    EXPECT_EQ (waves.getSelectedItemIndex(), 5);
}

TEST_F (AttachmentFixture, EveryEditIsAGestureTheHostHears)
{
    auto& volume = parameter ("volumegen");
    auto& mono = parameter ("syhthMono");
    auto& choice = parameter ("DELAYTIMEDELAYSYNC");
    HostEar volumeEar, monoEar, choiceEar;
    volume.addListener (&volumeEar);
    mono.addListener (&monoEar);
    choice.addListener (&choiceEar);
    {
        juce::Slider knob (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        // The 200-pixel track makes a drag from x = 20 to x = 150 move the value well to the
        // right.
        knob.setBounds (0, 0, 200, 20);
        juce::ToggleButton button;
        juce::ComboBox box;
        for (int i = 0; i < choice.getNumSteps(); ++i)
            box.addItem (juce::String (i), i + 1);
        KnobParameterAttachment knobAttachment (volume, knob);
        SwitchParameterAttachment switchAttachment (mono, button);
        ChoiceParameterAttachment choiceAttachment (choice, box);

        // A drag across the knob: one gesture around its value changes.
        knob.mouseDown (gui_test::mouseEventAt (knob, {20.0f, 10.0f}, {}));
        knob.mouseDrag (gui_test::mouseEventAt (knob, {150.0f, 10.0f}, {}));
        knob.mouseUp (gui_test::mouseEventAt (knob, {150.0f, 10.0f}, {}));
        button.triggerClick();
        box.setSelectedItemIndex (2, juce::sendNotificationSync);
        // triggerClick delivers the click through the message loop, so the switch changes only
        // after this pump.
        pump (10);
        EXPECT_NEAR (gui_test::valueOf (processor, "syhthMono"), 1.0f, 1e-6f);
        EXPECT_NEAR (gui_test::valueOf (processor, "DELAYTIMEDELAYSYNC"), 2.0f, 1e-6f);
    }
    volume.removeListener (&volumeEar);
    mono.removeListener (&monoEar);
    choice.removeListener (&choiceEar);

    for (auto* ear : {&volumeEar, &monoEar, &choiceEar})
    {
        // The minimum is a begin, one value and an end.
        ASSERT_GE (ear->events.size(), 3) << ear->events.joinIntoString (", ");
        EXPECT_EQ (ear->events[0], "begin");
        EXPECT_TRUE (ear->events[1].startsWith ("value")) << ear->events.joinIntoString (", ");
        EXPECT_EQ (ear->events[ear->events.size() - 1], "end");
    }
    // The knob's value starts near the left of the track; a drag to x = 150 of 200 is expected to
    // end above 0.5.
    EXPECT_GT (gui_test::valueOf (processor, "volumegen"), 0.5f) << "dragging right raised the volume";
}
} // namespace
