/*
 * Exercises the preset browser built over a processor and its control strip: listing banks and
 * presets, clicking rows to load a bank or apply a program, creating, refusing and deleting banks,
 * and reporting a bank file that cannot be read. The fixture fills a temporary bank folder and
 * then reselects "Factory" with index 12 stored, so every test starts from that state. Tests act
 * through clickRow, press and answerDialog, then compare the browser's models, the strip's labels,
 * the processor and the files on disk. The helpers read the bank model and the stored bank
 * property directly, so no assertion depends on drawing.
 */
#include "gui/DialogTestSupport.h"
#include "gui/presetbrowser/PresetPanelManager.h"
#include "gui/strips/ControlPanel.h"
#include "presets/BankFiles.h"
#include "presets/PresetTestSupport.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using gui_test::answerDialog;
using gui_test::clickRow;
using gui_test::press;
using preset_test::valueOf;

namespace
{
/** A bank folder with "Factory" (49 programs, "Factory 13" stored as the selection), "Pads" (three
    programs), "Empty" (none) and a JSON file that is not a bank; the browser is opened from a strip. */
class PresetBrowserTest : public preset_test::TempBankFolder
{
protected:
    void SetUp() override
    {
        // Runs the base set-up first, because it provides the `banks` folder that the bank
        // creation and the stray JSON file below rely on.
        TempBankFolder::SetUp();
        test_support::tolerateXErrorsLikeAHost();
        processor = makeProcessor();
        // Creating "Pads" makes it the current bank with no programs, so the loop below fills it
        // from an empty list.
        ASSERT_EQ (processor->createBank ("Pads"), QuvexSynthAudioProcessor::BankCreation::created);
        for (const auto* name : {"Pad 1", "Pad 2", "Pad 3"})
        {
            // The cutoff is set to 0.1 × (programs + 1) before each program is captured. Starting
            // from an empty bank, Pad 1 stores 0.1, Pad 2 stores 0.2 and Pad 3 stores 0.3, which
            // are the values the click test reads back.
            test_support::setParameter (*processor, "cutoff", 0.1f * (float) (processor->programs.size() + 1));
            processor->programs.push_back (
                std::make_unique<QuvexSynthProgram> (processor->makeProgramFromCurrentState (name)));
        }
        // Writes the three pushed programs into the current bank's file, Pads.json.
        ASSERT_TRUE (processor->writePresetToFileJSON());
        ASSERT_EQ (processor->createBank ("Empty"), QuvexSynthAudioProcessor::BankCreation::created);
        // This is valid JSON but not a bank. The listing must skip it, and a new bank named
        // "notes" must be refused because of it.
        ASSERT_TRUE (banks.getChildFile ("notes.json").replaceWithText ("{\"not\": \"a bank\"}"));
        // Switching back to Factory and storing index 12 happens before the browser exists, so the
        // browser must pick both up when it is built; the first test checks this.
        processor->setAndGetPresetJson ("Factory");
        processor->storePresetIndex (12);

        strip = std::make_unique<ControlPanel> (*processor);
        strip->setSize (240, 152);
        // The browser receives the strip, which is why bank and preset changes show up in the
        // strip's selector and bank button.
        browser = std::make_unique<PresetPanelManager> (*processor, strip.get());
    }

    void TearDown() override
    {
        // Teardown runs in reverse order of creation: the browser holds the strip and both refer
        // to the processor. Pending messages are then flushed before the base removes the folder.
        browser.reset();
        strip.reset();
        processor.reset();
        gui_test::flushMessages();
        TempBankFolder::TearDown();
    }

    // This is a linear search over the model's entries. It returns -1 when the name is absent,
    // which the delete test uses to show that a bank is gone.
    int bankRow (const juce::String& name) const
    {
        const auto& entries = browser->bankModel->banks;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].bankName == name)
                return (int) i;
        return -1;
    }

    juce::StringArray listedBanks() const
    {
        juce::StringArray names;
        for (const auto& entry : browser->bankModel->banks)
            names.add (entry.bankName);
        return names;
    }

    juce::String storedBank() const
    {
        // If the child or the property is missing, JUCE's var yields an empty string here rather
        // than failing.
        return processor->valueTreeState.state.getChildWithName ("lastSizeEffectWindow")
            .getProperty ("BankString")
            .toString();
    }

    std::unique_ptr<QuvexSynthAudioProcessor> processor;
    std::unique_ptr<ControlPanel> strip;
    std::unique_ptr<PresetPanelManager> browser;
};

TEST_F (PresetBrowserTest, OpensWithTheCurrentBankAndTheStoredPresetHighlighted)
{
    auto banksListed = listedBanks();
    // The list is sorted before comparing because this test does not check listing order; the
    // new-bank test checks only that a new bank comes last.
    banksListed.sort (false);
    EXPECT_EQ (banksListed, juce::StringArray ({"Empty", "Factory", "Pads"}));
    EXPECT_EQ (browser->bankModel->selectedIndex, bankRow ("Factory"));
    EXPECT_EQ (browser->presetsModel->names, processor->getProgramsNameString());
    EXPECT_EQ (browser->presetsModel->selectedIndex, 12);
    EXPECT_EQ (browser->getWidth(), 400);
    EXPECT_EQ (browser->getHeight(), 500);
    // The highlighted row is in view without any click.
    const auto visible = browser->presetList.getViewport()->getViewArea();
    // The row rectangle is shifted by the viewport's y so that it can be compared with the view
    // area. This shows that row 12 is visible without the test scrolling.
    const auto row =
        browser->presetList.getRowPosition (12, false).translated (0, -browser->presetList.getViewport()->getY());
    EXPECT_TRUE (visible.contains (row)) << visible.toString() << " / " << row.toString();
    // Program 0 means the stored "Factory 13" is highlighted but not applied.
    EXPECT_EQ (processor->getCurrentProgram(), 0); // opening applies nothing
}

TEST_F (PresetBrowserTest, RowsAreAnnouncedByTheNamesTheyShow)
{
    for (const auto* bank : {"Empty", "Factory", "Pads"})
        EXPECT_EQ (browser->bankModel->getNameForRow (bankRow (bank)), bank);
    EXPECT_EQ (browser->presetsModel->getNameForRow (12), processor->getProgramsNameString()[12]);
    // Replacing the names directly checks the fallbacks: an empty name reads "(no name)", and rows
    // outside 0..size-1 read "".
    browser->presetsModel->names = juce::StringArray ({"Lead", ""});
    EXPECT_EQ (browser->presetsModel->getNameForRow (1), "(no name)");
    EXPECT_EQ (browser->presetsModel->getNameForRow (2), "") << "a row past the list has no name";
    EXPECT_EQ (browser->bankModel->getNameForRow (-1), "");
}

TEST_F (PresetBrowserTest, ClickingABankLoadsItRefillsBothListsAndAppliesItsFirstProgram)
{
    ASSERT_TRUE (clickRow (browser->bankList, bankRow ("Pads")));
    const juce::StringArray pads ({"Pad 1", "Pad 2", "Pad 3"});
    EXPECT_EQ (processor->currentBank, "Pads");
    EXPECT_EQ (browser->presetsModel->names, pads);
    EXPECT_EQ (browser->presetsModel->selectedIndex, 0);
    EXPECT_EQ (strip->presetSelector.getNumItems(), 3);
    EXPECT_EQ (strip->presetSelector.getItemText (2), "Pad 3");
    EXPECT_EQ (strip->presetSelector.getSelectedId(), 1);
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (Pads)");
    EXPECT_EQ (storedBank(), "Pads");
    // Program numbers and selector ids are the row plus one: row 0 is program 1 and id 1, and row
    // 2 is program 3 and id 3.
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    EXPECT_NEAR (valueOf (*processor, "cutoff"), 0.1f, 1.0e-6f);

    // A preset of the list: applied, and its bank remembered.
    ASSERT_TRUE (clickRow (browser->presetList, 2));
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_NEAR (valueOf (*processor, "cutoff"), 0.3f, 1.0e-6f);
    // The selector's id is checked only after pending messages are delivered.
    ASSERT_TRUE (gui_test::flushMessages());
    EXPECT_EQ (strip->presetSelector.getSelectedId(), 3);
}

TEST_F (PresetBrowserTest, ClickingAnEmptyBankShowsNoPresetsAndAppliesNothing)
{
    // The odd cutoff value proves that loading an empty bank applies no program: both the value
    // and program 0 stay unchanged.
    test_support::setParameter (*processor, "cutoff", 0.77f);
    ASSERT_TRUE (clickRow (browser->bankList, bankRow ("Empty")));
    EXPECT_EQ (processor->currentBank, "Empty");
    EXPECT_TRUE (browser->presetsModel->names.isEmpty());
    EXPECT_EQ (strip->presetSelector.getNumItems(), 0);
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (Empty)");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_NEAR (valueOf (*processor, "cutoff"), 0.77f, 1.0e-6f);
    // Remembered at once, so that a project saved now reopens on the bank the user is working in.
    EXPECT_EQ (storedBank(), "Empty");
}

//==============================================================================
struct NewBankCase
{
    // Used as the instance suffix through PrintTo and the name generator below.
    const char* name;
    const char* typed;
    // Matched as a substring of the dialog's description, not as the whole text.
    const char* reason; // part of the message shown
};

// Makes gtest print the case by its name instead of as raw bytes.
void PrintTo (const NewBankCase& c, std::ostream* os)
{
    *os << c.name;
}

const NewBankCase refusedNames[] = {
    {"ExistingBank", "Pads", "already exists"},
    {"ExistingFileThatIsNoBank", "notes", "already holds a file named \"notes.json\""},
    {"Empty", "", "Please type a name"},
    {"ParentFolder", "../escape", "starts with a dot"},
    {"Subfolder", "sub/bank", "path separator"},
    {"Hidden", ".hidden", "starts with a dot"},
    {"SurroundingSpace", " Pads", "starts or ends with a space"},
    {"LineBreak", "two\nlines", "control character"},
};

class RefusedBankName : public PresetBrowserTest, public ::testing::WithParamInterface<NewBankCase>
{
};

TEST_P (RefusedBankName, WritesNothingAndKeepsTheTypedTextWithTheReason)
{
    // Snapshots of the tree, the stray file and the listing let the test show afterwards that a
    // refused name changed nothing at all.
    const auto before = treeListing();
    const auto notesBefore = banks.getChildFile ("notes.json").loadFileAsString();
    const auto banksBefore = listedBanks();

    ASSERT_TRUE (press (browser->newBankButton));
    auto* dialog = browser->bankNameDialog.getComponent();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Add Preset");
    // The prompt opens prefilled with "Bank ?".
    EXPECT_EQ (dialog->getTextEditorContents ("Bank"), "Bank ?");
    dialog->getTextEditor ("Bank")->setText (GetParam().typed);
    ASSERT_TRUE (answerDialog (dialog, "OK"));

    // The prompt is still there with what was typed and why it cannot be used, in the dialog colours.
    auto* again = browser->getOpenDialog();
    ASSERT_NE (again, nullptr);
    // The same component reopens, keeping the typed text, instead of a separate message box.
    EXPECT_EQ (again, browser->bankNameDialog.getComponent());
    EXPECT_EQ (again->getName(), "Add Preset");
    EXPECT_EQ (again->getTextEditorContents ("Bank"), juce::String (GetParam().typed));
    EXPECT_TRUE (again->getDescription().contains (GetParam().reason)) << again->getDescription();
    EXPECT_EQ (again->findColour (juce::AlertWindow::textColourId), juce::Colours::orange);
    EXPECT_EQ (again->findColour (juce::AlertWindow::backgroundColourId), juce::Colours::black);
    // Cancelling the reopened prompt is what ends the attempt; every check after it must equal the
    // snapshot.
    EXPECT_TRUE (answerDialog (again, "Cancel"));

    EXPECT_EQ (treeListing(), before);
    EXPECT_EQ (banks.getChildFile ("notes.json").loadFileAsString(), notesBefore);
    EXPECT_EQ (listedBanks(), banksBefore);
    EXPECT_EQ (processor->currentBank, "Factory");
}

// Instances are named after `name`, for example Names/RefusedBankName.Hidden.
INSTANTIATE_TEST_SUITE_P (Names, RefusedBankName, ::testing::ValuesIn (refusedNames),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PresetBrowserTest, BankThatCannotBeReadSaysWhyAndIsLeftAsItIs)
{
    // The single byte \xe9 makes the file invalid UTF-8 while it still looks like a bank.
    const std::string latin1 = "{\n\"QuvexSynthPresets\": [{\"PresetName\": \"Caf\xe9\"}]}";
    ASSERT_TRUE (banks.getChildFile ("Edited.json").replaceWithData (latin1.data(), latin1.size()));
    browser.reset();
    // The browser is rebuilt after the file is written, so its bank list includes "Edited".
    browser = std::make_unique<PresetPanelManager> (*processor, strip.get());
    EXPECT_FALSE (browser->bankProblemLabel.isVisible());
    const int row = bankRow ("Edited");
    ASSERT_GE (row, 0);
    ASSERT_TRUE (clickRow (browser->bankList, row));

    EXPECT_EQ (processor->currentBank, "Edited");
    EXPECT_EQ (browser->presetsModel->names.size(), 0);
    EXPECT_TRUE (browser->bankProblemLabel.isVisible());
    EXPECT_TRUE (browser->bankProblemLabel.getText().contains ("\"Edited\" cannot be read: it is not UTF-8 text"))
        << browser->bankProblemLabel.getText();
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (Edited: cannot be read)");
    // The strip's selector tooltip carries the same text as the browser's problem label.
    EXPECT_EQ (strip->presetSelector.getTooltip(), browser->bankProblemLabel.getText());

    // Save Preset into it is refused with the reason; the file stays as it was.
    ASSERT_TRUE (press (strip->saveButton));
    strip->nameDialog->getTextEditor ("Preset")->setText ("Mine");
    ASSERT_TRUE (answerDialog (strip->nameDialog.getComponent(), "OK"));
    auto* message = strip->getOpenDialog();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getName(), "Preset not saved");
    EXPECT_TRUE (message->getDescription().contains ("cannot be read: it is not UTF-8 text"))
        << message->getDescription();
    EXPECT_TRUE (answerDialog (message, "OK"));
    juce::MemoryBlock after;
    ASSERT_TRUE (banks.getChildFile ("Edited.json").loadFileAsData (after));
    // A byte-for-byte comparison proves the refused save left the unreadable file untouched.
    EXPECT_EQ (after, juce::MemoryBlock (latin1.data(), latin1.size()));

    // Another bank clears the note.
    ASSERT_TRUE (clickRow (browser->bankList, bankRow ("Pads")));
    EXPECT_FALSE (browser->bankProblemLabel.isVisible());
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (Pads)");
}

TEST_F (PresetBrowserTest, NewBankIsWrittenEmptyListedAndMadeCurrent)
{
    const auto padsBefore = banks.getChildFile ("Pads.json").loadFileAsString();
    ASSERT_TRUE (press (browser->newBankButton));
    browser->bankNameDialog->getTextEditor ("Bank")->setText ("Leads");
    ASSERT_TRUE (answerDialog (browser->bankNameDialog.getComponent(), "OK"));

    EXPECT_EQ (browser->getOpenDialog(), nullptr);
    // A new bank is appended at the end of the listing, not sorted into place.
    EXPECT_EQ (listedBanks()[listedBanks().size() - 1], "Leads");
    EXPECT_EQ (browser->bankModel->selectedIndex, bankRow ("Leads"));
    EXPECT_EQ (processor->currentBank, "Leads");
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (Leads)");
    EXPECT_TRUE (bank_files::isBankFile (banks.getChildFile ("Leads.json")));
    EXPECT_TRUE (bank_files::readBankPrograms (banks.getChildFile ("Leads.json")).empty());
    EXPECT_EQ (banks.getChildFile ("Pads.json").loadFileAsString(), padsBefore);

    // The next saved preset goes into the new bank.
    ASSERT_TRUE (press (strip->saveButton));
    // With nothing typed, the save stores the prompt's default "Preset ?" into the new current
    // bank.
    ASSERT_TRUE (answerDialog (strip->nameDialog.getComponent(), "OK"));
    const auto stored = bank_files::readBankPrograms (banks.getChildFile ("Leads.json"));
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (stored[0].name, "Preset ?");
}

TEST_F (PresetBrowserTest, DeleteBankRemovesOnlyThatBanksFileAndLoadsTheNextOne)
{
    ASSERT_TRUE (clickRow (browser->bankList, bankRow ("Pads")));
    const auto before = treeListing();

    ASSERT_TRUE (press (browser->deleteBankButton));
    auto* question = browser->getOpenDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "The bank will be deleted.");
    // Cancelling must leave the whole tree as it was.
    ASSERT_TRUE (answerDialog (question, "Cancel"));
    EXPECT_EQ (treeListing(), before);

    const auto row = bankRow ("Pads");
    ASSERT_TRUE (press (browser->deleteBankButton));
    ASSERT_TRUE (answerDialog (browser->getOpenDialog(), "Yes"));

    EXPECT_FALSE (banks.getChildFile ("Pads.json").exists());
    // Each listing entry starts with the path and a space, so dropping the one starting
    // "banks/Pads.json " leaves every other file.
    juce::StringArray expected; // everything but Pads.json, byte counts unchanged
    for (const auto& entry : before)
        if (!entry.startsWith ("banks/Pads.json "))
            expected.add (entry);
    EXPECT_EQ (treeListing(), expected);
    EXPECT_EQ (bankRow ("Pads"), -1);

    // The bank that moved into the deleted one's row (or the last) is loaded and shown.
    const int next = juce::jmin (row, (int) browser->bankModel->banks.size() - 1);
    ASSERT_GE (next, 0);
    const auto nextBank = browser->bankModel->banks[(size_t) next].bankName;
    EXPECT_EQ (browser->bankModel->selectedIndex, next);
    EXPECT_EQ (processor->currentBank, nextBank);
    EXPECT_EQ (strip->bankButton.getButtonText(), "Bank (" + nextBank + ")");
    EXPECT_EQ (browser->presetsModel->names, processor->getProgramsNameString());
    EXPECT_EQ (storedBank(), nextBank);
}
} // namespace
