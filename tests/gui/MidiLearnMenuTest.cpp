// The editor's side of playing live: every control bound to a parameter offers MIDI learn on a right-click, the
// "Setup" menu carries the MIDI settings, and the strip's step buttons move through the bank.

#include "gui/DialogTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/attachments/ParameterMidiMenu.h"
#include "gui/strips/ControlPanel.h"
#include "gui/strips/MidiMenuSection.h"
#include "presets/PresetTestSupport.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** The item of menu (sub-menus included) whose text is text, or nullptr. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // The second argument searches sub-menus too. The returned pointer points into menu and is
    // valid only while that menu lives.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

// Each test gets a temporary bank folder before the processor is made.
class MidiLearnMenuTest : public preset_test::TempBankFolder
{
protected:
    void SetUp() override
    {
        TempBankFolder::SetUp();
        test_support::tolerateXErrorsLikeAHost();
        processor = makeProcessor();
    }
    void TearDown() override
    {
        // The processor is destroyed before flushing messages and removing the bank folder, so
        // nothing it posts outlives the fixture.
        processor.reset();
        gui_test::flushMessages();
        TempBankFolder::TearDown();
    }
    std::unique_ptr<QuvexSynthAudioProcessor> processor;
};
} // namespace

TEST_F (MidiLearnMenuTest, EveryKindOfControlOffersLearnForgetAndTheBindingItHas)
{
    juce::Slider knob;
    juce::ToggleButton toggle;
    juce::ComboBox list;
    // Covers one knob, one switch and one choice attachment, since each kind builds its own MIDI
    // menu.
    auto knobAttachment = attachKnob (processor->valueTreeState, "cutoff", knob);
    auto switchAttachment = attachSwitch (processor->valueTreeState, "DELAYSYNC", toggle);
    auto choiceAttachment = attachChoice (processor->valueTreeState, "RINGMUSICALNOTE", list);
    for (auto* menu :
         {knobAttachment->midiMenu.get(), switchAttachment->midiMenu.get(), choiceAttachment->midiMenu.get()})
    {
        ASSERT_NE (menu, nullptr);
        const auto built = menu->buildMenu();
        ASSERT_NE (findItem (built, ParameterMidiMenu::learnText), nullptr);
        ASSERT_NE (findItem (built, ParameterMidiMenu::forgetText), nullptr);
        EXPECT_FALSE (findItem (built, ParameterMidiMenu::forgetText)->isEnabled) << "nothing bound yet";
    }

    // "MIDI Learn" waits for the next controller; once it came the menu shows it and "Forget MIDI" unbinds it.
    findItem (knobAttachment->midiMenu->buildMenu(), ParameterMidiMenu::learnText)->action();
    const int cutoff = processor->midiTargetOf ("cutoff");
    EXPECT_EQ (processor->midiLearn.getArmedTarget(), cutoff);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Controller 74 on MIDI channel 3, value 0; the controller number alone completes the learn.
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 74, 0), 0);
    processor->processBlock (buffer, midi);
    // The binding is expected only after dispatch, which runs after processBlock has taken in the
    // message.
    processor->dispatchMidiMessages();
    auto menu = knobAttachment->midiMenu->buildMenu();
    // A fresh learn binds on any channel; the "Channel 3" item then restricts it to the channel
    // that was heard.
    EXPECT_NE (findItem (menu, "CC 74, ch any"), nullptr);
    findItem (menu, "Channel 3")->action();
    EXPECT_EQ (processor->describeMidiAssignment (cutoff), "CC 74, ch 3");
    findItem (knobAttachment->midiMenu->buildMenu(), ParameterMidiMenu::forgetText)->action();
    EXPECT_FALSE (processor->midiLearn.findTarget (cutoff).isValid());
}

TEST_F (MidiLearnMenuTest, SetupMenuSwitchesProgramChangesAndClearsEveryBinding)
{
    ControlPanel strip (*processor);
    EXPECT_TRUE (strip.setupButton.hasSections());
    processor->midiLearn.assign (10, 0, processor->midiTargetOf ("cutoff"));
    // Binds controller 11 to stepping to the next program rather than to a parameter.
    processor->midiLearn.assign (11, 0, MidiLearn::nextProgramTarget);

    auto menu = strip.setupButton.buildMenu();
    ASSERT_NE (findItem (menu, midi_menu::respondText), nullptr);
    EXPECT_TRUE (findItem (menu, midi_menu::respondText)->isTicked);
    findItem (menu, midi_menu::respondText)->action();
    EXPECT_FALSE (processor->midiLearn.respondsToProgramChange());
    // The map that new instances start from: this one's assignments and setting.
    findItem (menu, midi_menu::saveDefaultText)->action();
    EXPECT_EQ (makeProcessor()->midiLearn.findController (11).target, MidiLearn::nextProgramTarget);
    findItem (menu, midi_menu::clearText)->action();
    EXPECT_FALSE (processor->midiLearn.findController (10).isValid());
    EXPECT_FALSE (processor->midiLearn.findController (11).isValid());
    // With no bindings left, the "clear" item is built disabled.
    EXPECT_FALSE (findItem (strip.setupButton.buildMenu(), midi_menu::clearText)->isEnabled);
}

TEST_F (MidiLearnMenuTest, StepButtonsWrapThroughTheBank)
{
    ControlPanel strip (*processor);
    strip.setSize (240, 152);
    const int count = (int) processor->programs.size();
    ASSERT_GE (count, 2);
    // Program numbers run from 1 to count in this test, so count is the last program and "next"
    // wraps to 1.
    processor->setCurrentProgram (count);
    strip.nextButton.triggerClick();
    gui_test::pumpMessages();
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    strip.previousButton.triggerClick();
    gui_test::pumpMessages();
    EXPECT_EQ (processor->getCurrentProgram(), count);
    // The selector's item ID equals the program number.
    EXPECT_EQ (strip.presetSelector.getSelectedId(), count) << "the selector follows";
    // The arrows sit between the caption and the selector.
    EXPECT_GE (strip.previousButton.getX(), strip.caption.getRight());
    EXPECT_LE (strip.nextButton.getRight(), strip.presetSelector.getX());
    EXPECT_GT (strip.previousButton.getWidth(), 0);
}
