/*
 * Tests the ControlPanel strip against a real processor whose banks live in a temporary folder.
 * The fixture builds the processor, which installs the 49 factory programs on first start, and
 * opens the strip on demand. Dialogs are answered through the strip's currently open dialog.
 * Parameterised cases cover saving under typed names, including refusals, and deleting the current
 * program. Other tests cover the selector following host program changes and restored state, the
 * mono button, the factory restore, randomisation marks and the bank browser window.
 */
#include "gui/strips/ControlPanel.h"
#include "gui/DialogTestSupport.h"
#include "gui/SlidersGroup.h"
#include "gui/presetbrowser/PresetPanelManager.h"
#include "presets/BankFiles.h"
#include "presets/PresetTestSupport.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using gui_test::answerDialog;
using gui_test::press;
using preset_test::valueOf;

namespace
{
// Each test gets its own bank folder from TempBankFolder and a fresh processor working in it.
class ControlPanelTest : public preset_test::TempBankFolder
{
protected:
    void SetUp() override
    {
        TempBankFolder::SetUp();
        test_support::tolerateXErrorsLikeAHost();
        processor = makeProcessor(); // the first start installs the 49 factory programs
        ASSERT_EQ (processor->programs.size(), 49u);
    }

    void TearDown() override
    {
        // The strip is built on a reference to the processor, so it is destroyed first. Queued
        // messages are then handled before the bank folder is removed.
        strip.reset();
        processor.reset();
        gui_test::flushMessages();
        TempBankFolder::TearDown();
    }

    void openStrip()
    {
        strip = std::make_unique<ControlPanel> (*processor);
        strip->setSize (240, 152); // its size in the default editor
    }

    /** Makes bank `name` current with programs called by `names` (each the current sound). */
    void useBank (const juce::String& name, const juce::StringArray& names)
    {
        // Creation must report created. Each appended program copies the current sound, so all of
        // them sound alike. The final write makes the bank file match memory.
        ASSERT_EQ (processor->createBank (name), QuvexSynthAudioProcessor::BankCreation::created);
        for (const auto& programName : names)
            processor->programs.push_back (
                std::make_unique<QuvexSynthProgram> (processor->makeProgramFromCurrentState (programName)));
        ASSERT_TRUE (processor->writePresetToFileJSON());
    }

    juce::StringArray namesInFile (const juce::String& bank) const
    {
        juce::StringArray names;
        // Reads the file on disk rather than the processor, so tests can compare what was stored
        // with what is shown.
        for (const auto& program : bank_files::readBankPrograms (banks.getChildFile (bank + ".json")))
            names.add (program.name);
        return names;
    }

    juce::StringArray selectorItems() const
    {
        juce::StringArray items;
        // Collects the item texts in selector order.
        for (int i = 0; i < strip->presetSelector.getNumItems(); ++i)
            items.add (strip->presetSelector.getItemText (i));
        return items;
    }

    std::unique_ptr<QuvexSynthAudioProcessor> processor;
    std::unique_ptr<ControlPanel> strip;
};

//==============================================================================
struct SaveCase
{
    const char* name;
    const char* typed;
    bool saved;
    const char* shown;  // in the selector
    const char* reason; // part of the message of a refusal
};

// Makes test output name each case by its name field only.
void PrintTo (const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// The overlong name is ten runs of the digits 0 to 9 plus "x": 101 characters, one past the limit.
// An empty name is saved but shown as "(no name)", and a slash is kept as typed.
const SaveCase saveCases[] = {
    {"PlainName", "Warm Lead", true, "Warm Lead", ""},
    {"EmptyNameAsTyped", "", true, "(no name)", ""},
    {"SlashIsNoFileName", "Pads / Strings", true, "Pads / Strings", ""},
    {"LineBreakRefused", "two\nlines", false, "", "control character"},
    {"OverlongRefused",
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789x", false, "",
     "longer than 100 characters"},
};

class SavePreset : public ControlPanelTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P (SavePreset, AppendsSelectsAppliesAndRewritesTheBankOrRefusesWithAMessage)
{
    const auto& c = GetParam();
    // The three programs copy the sound before the cutoff and mono changes, so only the saved
    // fourth program carries cutoff 0.37 and mono.
    useBank ("Mine", {"One", "Two", "Three"});
    test_support::setParameter (*processor, "cutoff", 0.37f);
    test_support::setParameter (*processor, "syhthMono", 1.0f);
    // Kept to show that a refused name leaves the file unchanged byte for byte.
    const auto fileBefore = banks.getChildFile ("Mine.json").loadFileAsString();
    openStrip();

    ASSERT_TRUE (press (strip->saveButton));
    auto* dialog = strip->nameDialog.getComponent();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Add Preset");
    ASSERT_NE (dialog->getTextEditor ("Preset"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("Preset"), "Preset ?");
    EXPECT_EQ (dialog->findColour (juce::AlertWindow::textColourId), juce::Colours::orange);
    EXPECT_EQ (dialog->findColour (juce::AlertWindow::backgroundColourId), juce::Colours::black);
    dialog->getTextEditor ("Preset")->setText (juce::String::fromUTF8 (c.typed));
    ASSERT_TRUE (answerDialog (dialog, "OK"));

    if (!c.saved)
    {
        // After a refusal no program is added and the file is untouched.
        EXPECT_EQ (processor->programs.size(), 3u);
        EXPECT_EQ (banks.getChildFile ("Mine.json").loadFileAsString(), fileBefore);
        // The prompt is still there with the typed text and the reason, in the dialog colours.
        auto* again = strip->getOpenDialog();
        ASSERT_NE (again, nullptr);
        EXPECT_EQ (again, strip->nameDialog.getComponent());
        EXPECT_EQ (again->getTextEditorContents ("Preset"), juce::String::fromUTF8 (c.typed));
        EXPECT_TRUE (again->getDescription().contains (c.reason)) << again->getDescription();
        EXPECT_EQ (again->findColour (juce::AlertWindow::textColourId), juce::Colours::orange);
        EXPECT_TRUE (answerDialog (again, "Cancel"));
        EXPECT_EQ (strip->getOpenDialog(), nullptr);
        return;
    }
    ASSERT_EQ (processor->programs.size(), 4u);
    // Program numbers and selector ids count from 1, while the stored preset value counts from 0.
    // The new fourth program is therefore 4, 4 and 3.
    EXPECT_EQ (processor->getCurrentProgram(), 4);
    EXPECT_EQ (strip->presetSelector.getSelectedId(), 4);
    EXPECT_EQ (selectorItems(), juce::StringArray ("One", "Two", "Three", c.shown));
    EXPECT_EQ (processor->getBankAndPresetValue<BankPreset::preset>(), 3);

    // The file holds the new program with the sound as it was when saved.
    const auto stored = bank_files::readBankPrograms (banks.getChildFile ("Mine.json"));
    ASSERT_EQ (stored.size(), 4u);
    // The file keeps the text as typed, so the empty case stores an empty name even though the
    // selector shows "(no name)".
    EXPECT_EQ (stored[3].name, juce::String::fromUTF8 (c.typed));
    EXPECT_TRUE (stored[3].mono);
    EXPECT_NEAR (stored[3].filterValues[0][0], 0.37f, 1.0e-6f);
    EXPECT_EQ (strip->getOpenDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Names, SavePreset, ::testing::ValuesIn (saveCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ControlPanelTest, CancelledSaveChangesNothing)
{
    const auto fileBefore = banks.getChildFile ("Factory.json").loadFileAsString();
    openStrip();
    ASSERT_TRUE (press (strip->saveButton));
    ASSERT_TRUE (answerDialog (strip->nameDialog.getComponent(), "Cancel"));
    // Cancel keeps all 49 factory programs and leaves the factory file as it was.
    EXPECT_EQ (processor->programs.size(), 49u);
    EXPECT_EQ (banks.getChildFile ("Factory.json").loadFileAsString(), fileBefore);
}

//==============================================================================
struct DeleteCase
{
    const char* name;
    juce::StringArray before;
    int current;
    juce::StringArray after;
    int selectedAfter;
};

void PrintTo (const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Current and selectedAfter are program numbers counted from 1, with 0 meaning no program is
// applied. Deleting number 3 of three selects the new last, 2. Deleting 2 or 1 leaves that number
// on the program that moved up. A bank's only program is kept, and with nothing applied nothing is
// deleted.
const DeleteCase deleteCases[] = {
    {"LastSelectsTheNewLast", {"A", "B", "C"}, 3, {"A", "B"}, 2},
    {"MiddleKeepsTheNumber", {"A", "B", "C"}, 2, {"A", "C"}, 2},
    {"FirstKeepsTheNumber", {"A", "B", "C"}, 1, {"B", "C"}, 1},
    {"OnlyProgramIsKept", {"A"}, 1, {"A"}, 1},
    {"NothingAppliedDeletesNothing", {"A", "B"}, 0, {"A", "B"}, 0},
};

class DeletePreset : public ControlPanelTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P (DeletePreset, RemovesTheCurrentProgramAndSelectsItsNeighbour)
{
    const auto& c = GetParam();
    useBank ("Mine", c.before);
    // Applied before the strip opens, so the strip starts on this program.
    processor->setCurrentProgram (c.current);
    openStrip();

    // "Cancel" leaves everything as it was.
    ASSERT_TRUE (press (strip->deleteButton));
    auto* question = strip->getOpenDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "The preset will be deleted.");
    ASSERT_TRUE (answerDialog (question, "Cancel"));
    EXPECT_EQ (processor->getProgramsNameString(), c.before);

    ASSERT_TRUE (press (strip->deleteButton));
    ASSERT_TRUE (answerDialog (strip->getOpenDialog(), "Yes"));
    // After Yes, memory, the bank file and the selector must all hold the same names.
    EXPECT_EQ (processor->getProgramsNameString(), c.after);
    EXPECT_EQ (namesInFile ("Mine"), c.after);
    EXPECT_EQ (selectorItems(), c.after);
    EXPECT_EQ (processor->getCurrentProgram(), c.selectedAfter);
    // With nothing selected there is no selector id or preset value to check. Otherwise the stored
    // preset value is the program number minus one.
    if (c.selectedAfter > 0)
    {
        EXPECT_EQ (strip->presetSelector.getSelectedId(), c.selectedAfter);
        EXPECT_EQ (processor->getBankAndPresetValue<BankPreset::preset>(), c.selectedAfter - 1);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, DeletePreset, ::testing::ValuesIn (deleteCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (ControlPanelTest, SelectorShowsTheProgramTheHostChoseWithTheWindowOpenOrClosed)
{
    // Before any program is applied the sound is no program of the bank: none is shown.
    openStrip();
    // All 49 factory names are listed, but id 0 means none of them is selected.
    EXPECT_EQ (strip->presetSelector.getNumItems(), 49);
    EXPECT_EQ (strip->presetSelector.getSelectedId(), 0);
    // Destroying the strip makes the next program change happen with no window open.
    strip.reset();

    // Chosen while no window is open: the strip opens on it.
    processor->setCurrentProgram (9);
    openStrip();
    EXPECT_EQ (strip->presetSelector.getSelectedId(), 9);
    EXPECT_EQ (strip->presetSelector.getText(), "Factory 9");
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (Factory)");

    // Chosen through the host's program interface while it is open.
    processor->setCurrentProgram (31);
    // This change comes from the processor while the strip exists, so queued messages are handled
    // before the selector is checked.
    ASSERT_TRUE (gui_test::flushMessages());
    EXPECT_EQ (strip->presetSelector.getSelectedId(), 31);
    EXPECT_EQ (strip->presetSelector.getText(), "Factory 31");
}

TEST_F (ControlPanelTest, BankLoadedByARestoredHostStateShowsWithoutAProgramChange)
{
    // The state is captured while Factory is current, so restoring it later switches the bank back
    // without any program change.
    juce::MemoryBlock factoryState;
    processor->getStateInformation (factoryState);
    useBank ("Pads", {"Warm", "Wide"});
    openStrip();
    ASSERT_EQ (strip->bankButton.getButtonText(), "Bank (Pads)");

    processor->setStateInformation (factoryState.getData(), (int) factoryState.getSize());
    ASSERT_EQ (processor->currentBank, "Factory");
    const auto shown = [this] { return strip->bankButton.getButtonText() == "Bank (Factory)"; };
    // The bank button updates through the message loop, so the loop runs until the button shows
    // Factory.
    EXPECT_TRUE (gui_test::runMessagesUntil (shown));
    EXPECT_EQ (strip->presetSelector.getNumItems(), 49);
}

TEST_F (ControlPanelTest, ChoosingInTheSelectorAppliesTheProgramAndStoresIt)
{
    openStrip();
    // Id 2 applies program 2, which the stored preset value records as index 1.
    strip->presetSelector.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 2);
    EXPECT_EQ (processor->getBankAndPresetValue<BankPreset::preset>(), 1);
    // "Factory 2" plays set 2 alone, two octaves down, in mono.
    EXPECT_EQ (valueOf (*processor, "ocatave2"), -2.0f);
    EXPECT_EQ (valueOf (*processor, "syhthMono"), 1.0f);
    EXPECT_TRUE (strip->monoButton.getToggleState());
}

// Counts parameter changes and gesture begins in the way a host listener receives them.
struct GestureCounter : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    int changes = 0;
    int gestures = 0;
};

TEST_F (ControlPanelTest, MonoButtonFollowsTheParameterAndItsClicksReachTheHost)
{
    openStrip();
    EXPECT_FALSE (strip->monoButton.getToggleState());
    test_support::setParameter (*processor, "syhthMono", 1.0f); // host automation
    EXPECT_TRUE (strip->monoButton.getToggleState());

    GestureCounter host;
    processor->addListener (&host);
    ASSERT_TRUE (press (strip->monoButton));
    processor->removeListener (&host);
    EXPECT_EQ (valueOf (*processor, "syhthMono"), 0.0f);
    EXPECT_FALSE (strip->monoButton.getToggleState());
    // One click must produce exactly one gesture, with at least one parameter change.
    EXPECT_EQ (host.gestures, 1);
    EXPECT_GE (host.changes, 1);
}

TEST_F (ControlPanelTest, FactoryPresetsAskFirstThenRestoreTheFactoryBank)
{
    // Trimming the factory bank to two programs and writing it makes the restore visible as a
    // return to 49.
    processor->programs.resize (2);
    ASSERT_TRUE (processor->writePresetToFileJSON());
    openStrip();
    ASSERT_EQ (strip->presetSelector.getNumItems(), 2);

    ASSERT_TRUE (press (strip->factoryButton));
    auto* question = strip->getOpenDialog();
    ASSERT_NE (question, nullptr);
    // The title is compared exactly, trailing space included.
    EXPECT_EQ (question->getName(), "All user defined presets will be deleted!! ");
    ASSERT_TRUE (answerDialog (question, "Cancel"));
    EXPECT_EQ (namesInFile ("Factory").size(), 2);

    ASSERT_TRUE (press (strip->factoryButton));
    ASSERT_TRUE (answerDialog (strip->getOpenDialog(), "Yes"));
    EXPECT_EQ (processor->programs.size(), 49u);
    EXPECT_EQ (namesInFile ("Factory").size(), 49);
    EXPECT_EQ (strip->presetSelector.getNumItems(), 49);
    EXPECT_EQ (strip->presetSelector.getItemText (48), "Factory 49");
}

TEST_F (ControlPanelTest, WithNoBankLeftSavingIsRefusedWithTheReason)
{
    ASSERT_TRUE (processor->deleteBank ("Factory")); // the current bank: none is current now
    openStrip();
    ASSERT_TRUE (press (strip->saveButton));
    ASSERT_TRUE (answerDialog (strip->nameDialog.getComponent(), "OK"));
    // With no current bank, no program is added and the refusal message gives the reason.
    EXPECT_EQ (processor->programs.size(), 0u);
    ASSERT_NE (strip->getOpenDialog(), nullptr);
    EXPECT_EQ (strip->getOpenDialog()->getName(), "Preset not saved");
    EXPECT_TRUE (strip->getOpenDialog()->getDescription().startsWith ("No bank is selected"));
    EXPECT_FALSE (banks.getChildFile ("Factory.json").exists());
}

//==============================================================================
// Knobs as the editor holds them: in knob groups and on the pages of a tabbed component, the pages that
// are not in front included.
class RandomiseMarks : public ControlPanelTest
{
protected:
    // Knobs sit in a SliderGroup and on two tab pages, of which only the first is in front.
    void SetUp() override
    {
        ControlPanelTest::SetUp();
        window.setSize (1000, 400);
        oscGroup = std::make_unique<SliderGroup> (*processor, oscGenParData[0], "Osc", nullptr, 0);
        window.addAndMakeVisible (*oscGroup);
        for (const auto* id : {"lforate", "lfodept"})
        {
            auto* knob = pageKnobs.add (new MySlider (processor.get()));
            knob->setName (id);
            auto* page = pages.add (new juce::Component());
            page->addAndMakeVisible (knob);
            // False means the tabs do not own the pages; the pages and their knobs are owned by
            // the OwnedArrays.
            tabs.addTab (id, juce::Colours::black, page, false);
        }
        tabs.setCurrentTabIndex (0);
        window.addAndMakeVisible (tabs);
        openStrip();
        window.addAndMakeVisible (*strip);
    }

    void TearDown() override
    {
        // The tabs are declared before the pages and outlive them, so they are cleared first and
        // do not refer to destroyed pages.
        tabs.clearTabs();
        // The knob group is built on the processor, so it goes before the base teardown resets the
        // processor.
        oscGroup.reset();
        ControlPanelTest::TearDown();
    }

    void markWithControlClick (MySlider& knob)
    {
        // A press and release with the control modifier marks the knob for randomisation.
        knob.mouseDown (
            gui_test::mouseEventAt (knob, {2.0f, 2.0f}, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)));
        knob.mouseUp (
            gui_test::mouseEventAt (knob, {2.0f, 2.0f}, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)));
    }

    juce::Component window;
    std::unique_ptr<SliderGroup> oscGroup;
    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
    juce::OwnedArray<MySlider> pageKnobs;
    juce::OwnedArray<juce::Component> pages;
};

TEST_F (RandomiseMarks, ShiftRandomizeClearsEveryMarkAndChangesNoValue)
{
    markWithControlClick (*oscGroup->knobs[0]);
    markWithControlClick (*pageKnobs[0]);
    markWithControlClick (*pageKnobs[1]);           // on the page behind the front one
    processor->addRandomizeFilter ("cutoff", true); // a knob this window does not show
    // Three knob marks plus cutoff added directly give four entries.
    ASSERT_EQ (processor->randomizeFilter.size(), 4);
    test_support::setParameter (*processor, "volumeosc1", 0.3f);
    const float before = valueOf (*processor, "volumeosc1");

    {
        // Shift is held only for this press, inside this scope.
        const gui_test::ScopedModifiers shift (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
        ASSERT_TRUE (press (strip->randomizeButton));
    }
    EXPECT_TRUE (processor->randomizeFilter.isEmpty());
    EXPECT_FALSE (oscGroup->knobs[0]->isMarkedForRandomisation());
    EXPECT_FALSE (pageKnobs[0]->isMarkedForRandomisation());
    EXPECT_FALSE (pageKnobs[1]->isMarkedForRandomisation());
    EXPECT_EQ (valueOf (*processor, "volumeosc1"), before);
}

TEST_F (RandomiseMarks, RandomizeSparesMarkedKnobsAndSwitchesMonoOff)
{
    markWithControlClick (*oscGroup->knobs[0]); // "volumeosc1"
    test_support::setParameter (*processor, "volumeosc1", 0.3f);
    test_support::setParameter (*processor, "syhthMono", 1.0f);
    const float marked = valueOf (*processor, "volumeosc1");
    const float cutoff = valueOf (*processor, "cutoff");
    ASSERT_TRUE (press (strip->randomizeButton));
    EXPECT_EQ (valueOf (*processor, "volumeosc1"), marked);
    // The unmarked cutoff must change, while the marked volume keeps both its value and its mark.
    EXPECT_NE (valueOf (*processor, "cutoff"), cutoff);
    EXPECT_EQ (valueOf (*processor, "syhthMono"), 0.0f);
    EXPECT_FALSE (strip->monoButton.getToggleState());
    EXPECT_TRUE (oscGroup->knobs[0]->isMarkedForRandomisation());
}

//==============================================================================
TEST_F (ControlPanelTest, BankButtonOpensTheBrowserWhichClosesWithTheStrip)
{
    openStrip();
    ASSERT_TRUE (press (strip->bankButton));
    // A SafePointer turns null when the window is deleted, which the last check relies on.
    juce::Component::SafePointer<juce::DialogWindow> window (strip->getBrowserWindow());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Preset Panel");
    EXPECT_TRUE (window->isCurrentlyModal());
    auto* browser = dynamic_cast<PresetPanelManager*> (window->getContentComponent());
    ASSERT_NE (browser, nullptr);
    // The browser holds a pointer back to the strip that opened it.
    EXPECT_EQ (browser->controlPanel, strip.get());

    // Destroying the strip must delete the modal browser window too.
    strip.reset();
    EXPECT_EQ (window, nullptr);
}
} // namespace
