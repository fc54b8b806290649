/*
 * Builds the bank and preset browser: a left list of bank files, a right list of the current
 * bank's program names, and "New Bank" and "Delete Bank" buttons below them. Each list-box model
 * keeps its rows and a highlighted index, and reports user selections to the panel through its
 * Listener. The panel then loads a bank or applies a program on the processor and passes bank
 * changes on to the strip through browserShowsBank. Choosing a bank refreshes the preset list and
 * selects row 0, and that selection applies the bank's first program. Name prompts, confirmations
 * and messages are held through SafePointers, and their callbacks first check that the panel still
 * exists.
 */
#include "gui/presetbrowser/PresetPanelManager.h"

#include "gui/presetbrowser/PresetDialogs.h"
#include "presets/BankFiles.h"

namespace
{
constexpr int buttonHeight = 30; // px of "New Bank" and "Delete Bank"
constexpr int labelHeight = 20;  // px of the "Bank" and "Presets" captions
constexpr float labelFontHeight = 20.0f;
constexpr float rowFontHeight = 15.0f;
constexpr int textInset = 5;          // px left and right of a row's text
constexpr int rowsAboveSelection = 4; // context shown above the highlighted preset when the browser opens
constexpr int problemHeight = 160;    // px of the note over the preset list on a bank that cannot be read

// The true argument lets the text end in an ellipsis when it does not fit. On a 200 px row the
// text gets 190 px, starting at x = 5.
void drawRowText (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setFont (rowFontHeight);
    g.drawText (text, textInset, 0, width - 2 * textInset, height, juce::Justification::centredLeft, true);
}

void styleCaption (juce::Label& label)
{
    label.setFont (juce::Font (labelFontHeight));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::darkgrey);
    label.setColour (juce::Label::outlineColourId, juce::Colours::black);
}

void styleButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::textColourOffId, bankPresetColour);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::black);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
}
} // namespace

juce::String shownPresetName (const juce::String& name)
{
    return name.isEmpty() ? juce::String ("(no name)") : name;
}

//==============================================================================
BankListBoxModel::BankListBoxModel (QuvexSynthAudioProcessor* owner, Listener* listenerToUse)
    : processor (owner), listener (listenerToUse)
{
}

// The row count is 0 until the panel's constructor fills banks.
int BankListBoxModel::getNumRows()
{
    return (int) banks.size();
}

// The highlight follows selectedIndex and ignores the ListBox's own rowIsSelected flag. Rows past
// the last bank are left unpainted, so the list's black background shows there.
void BankListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (!juce::isPositiveAndBelow (row, (int) banks.size()))
        return;
    g.setColour (juce::Colours::white);
    if (row == selectedIndex)
    {
        g.fillAll (bankPresetColour);
        g.setColour (juce::Colours::black);
    }
    drawRowText (g, banks[(size_t) row].shownName, width, height);
}

juce::String BankListBoxModel::getNameForRow (int row)
{
    return juce::isPositiveAndBelow (row, (int) banks.size()) ? banks[(size_t) row].shownName : juce::String();
}

// A -1 (for example from deselectAllRows in deleteSelectedBank) is ignored, so the highlighted
// bank stays. A real row notifies the panel, which loads that bank.
void BankListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected == -1)
        return;
    selectedIndex = lastRowSelected;
    if (listener != nullptr)
        listener->selectedFilesChanged (this);
}

//==============================================================================
PresetsListBoxModel::PresetsListBoxModel (QuvexSynthAudioProcessor* owner, Listener* listenerToUse)
    : processor (owner), listener (listenerToUse)
{
}

int PresetsListBoxModel::getNumRows()
{
    return names.size();
}

// Every row fills its background, including rows past the names, so empty rows are drawn black.
void PresetsListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const bool highlighted = row == selectedIndex;
    g.fillAll (highlighted ? bankPresetColour : juce::Colours::black);
    g.setColour (highlighted ? juce::Colours::black : juce::Colours::white);
    if (juce::isPositiveAndBelow (row, names.size()))
        drawRowText (g, shownPresetName (names[row]), width, height); // a row past the list shows no text
}

juce::String PresetsListBoxModel::getNameForRow (int row)
{
    return juce::isPositiveAndBelow (row, names.size()) ? shownPresetName (names[row]) : juce::String();
}

// Unlike the bank model, -1 is stored here, so clearing the selection also clears the highlight.
// Only a real row notifies the panel, which applies that program.
void PresetsListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    selectedIndex = lastRowSelected;
    if (lastRowSelected != -1 && listener != nullptr)
        listener->selectedFilesChanged (this);
}

// A read problem takes precedence: when bankProblem is set, left-out records are not mentioned.
// With two refused records the note is a heading line followed by one line per record. The empty
// result is what showBankProblem uses to hide the label.
juce::String describeBankProblem (const QuvexSynthAudioProcessor& processor)
{
    if (processor.bankProblem.isNotEmpty())
        return "The bank \"" + processor.currentBank + "\" cannot be read: " + processor.bankProblem +
               ". It is kept as it is and nothing is saved into it.";
    if (!processor.refusedRecords.isEmpty())
        return "Presets of the bank \"" + processor.currentBank + "\" left out (they stay in the file):\n" +
               processor.refusedRecords.joinIntoString ("\n");
    return {};
}

//==============================================================================
PresetPanelManager::PresetPanelManager (QuvexSynthAudioProcessor& owner, PresetBrowserListener* strip)
    : bankModel (std::make_unique<BankListBoxModel> (&owner, this)),
      presetsModel (std::make_unique<PresetsListBoxModel> (&owner, this)), controlPanel (strip), processor (owner)
{
    // These six children start visible. bankProblemLabel is added hidden below and only shows when
    // showBankProblem finds a problem.
    for (auto* child : std::initializer_list<juce::Component*>{&presetList, &bankList, &deleteBankButton,
                                                               &newBankButton, &bankLabel, &presetsLabel})
        addAndMakeVisible (child);
    presetList.setName ("presetList");
    bankList.setName ("bankList");
    bankProblemLabel.setName ("bankProblem");
    bankProblemLabel.setColour (juce::Label::textColourId, juce::Colours::orange);
    bankProblemLabel.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    bankProblemLabel.setJustificationType (juce::Justification::topLeft);
    addChildComponent (bankProblemLabel);
    // The note reflects the processor's state at the moment the browser opens.
    showBankProblem();

    // Banks in the folder's listing order; the current one is highlighted without loading it again.
    for (const auto& name : bank_files::listBankNames())
    {
        // The index is taken before push_back, so it equals the row this entry gets: a current
        // bank listed third gives 2. If the current bank is not listed, the index stays -1.
        // Setting the index directly avoids selectRow, which would fire selectedRowsChanged and
        // reload the bank.
        if (name == processor.currentBank)
            bankModel->selectedIndex = (int) bankModel->banks.size();
        bankModel->banks.push_back ({name, name});
    }

    presetsModel->names = processor.getProgramsNameString();
    // With an empty bank the stored preset index is not used, and the highlight stays -1.
    if (!presetsModel->names.isEmpty() && processor.hasStoredPresetIndex())
        presetsModel->selectedIndex = processor.getBankAndPresetValue<BankPreset::preset>();

    bankList.setModel (bankModel.get());
    presetList.setModel (presetsModel.get());
    for (auto* list : {&bankList, &presetList})
    {
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::grey);
    }
    styleButton (newBankButton);
    styleButton (deleteBankButton);
    styleCaption (bankLabel);
    styleCaption (presetsLabel);

    // The models were filled before the lists were told to reread their row counts.
    bankList.updateContent();
    presetList.updateContent();
    // setSize runs before revealSelectedPreset so that the lists have their bounds and row layout
    // when the view is scrolled.
    setSize (defaultWidth, defaultHeight);
    revealSelectedPreset();
    // The bank list only scrolls when the current bank was found among the listed files.
    if (bankModel->selectedIndex >= 0)
        bankList.scrollToEnsureRowIsOnscreen (bankModel->selectedIndex);

    preset_dialogs::setDefaultAlertColours();
    newBankButton.onClick = [this] { newBankCreate(); };
    deleteBankButton.onClick = [this] { deleteBankMenu(); };
}

// SafePointers read null once a dialog has gone, so deleting them then is a no-op. Detaching the
// models stops the lists calling into them while the panel is torn down.
PresetPanelManager::~PresetPanelManager()
{
    delete bankNameDialog.getComponent();
    delete questionDialog.getComponent();
    bankList.setModel (nullptr);
    presetList.setModel (nullptr);
}

void PresetPanelManager::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

// The buttons stack at the bottom, each at most 30 px tall. The lists share the rest in two
// halves. At 400×500, Delete is at y 470 and New at y 440. Both captions are 20 px tall and 198 px
// wide, at x 1 and x 201. Both lists are 420 px tall from y 20. The problem note covers the top
// min(420, 160) = 160 px of the preset list.
void PresetPanelManager::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // On a window only 40 px tall, Delete gets 30 px, New gets 10 px and the lists get 0, so no
    // height goes negative.
    const int deleteHeight = juce::jmin (buttonHeight, H);
    deleteBankButton.setBounds (0, H - deleteHeight, W, deleteHeight);
    const int newHeight = juce::jmin (buttonHeight, H - deleteHeight);
    newBankButton.setBounds (0, H - deleteHeight - newHeight, W, newHeight);

    const int listsHeight = H - deleteHeight - newHeight;
    const int captionHeight = juce::jmin (labelHeight, listsHeight);
    const int leftWidth = juce::jmax (0, W / 2 - 2);
    const int rightWidth = juce::jmax (0, W - W / 2 - 2);
    bankLabel.setBounds (1, 0, leftWidth, captionHeight);
    bankList.setBounds (1, captionHeight, leftWidth, listsHeight - captionHeight);
    presetsLabel.setBounds (W / 2 + 1, 0, rightWidth, captionHeight);
    presetList.setBounds (W / 2 + 1, captionHeight, rightWidth, listsHeight - captionHeight);
    bankProblemLabel.setBounds (presetList.getBounds().withHeight (juce::jmin (presetList.getHeight(), problemHeight)));
}

// Setting the text and visibility together means an empty description hides the label entirely.
void PresetPanelManager::showBankProblem()
{
    const auto problem = describeBankProblem (processor);
    bankProblemLabel.setText (problem, juce::dontSendNotification);
    bankProblemLabel.setVisible (problem.isNotEmpty());
}

void PresetPanelManager::revealSelectedPreset()
{
    // The highlighted preset shows with a few of the rows before it, rather than at the list's edge.
    const int firstRow = juce::jmax (0, presetsModel->selectedIndex - rowsAboveSelection);
    if (auto* viewport = presetList.getViewport())
        viewport->setViewPosition (0, firstRow * presetList.getRowHeight());
}

//==============================================================================
void PresetPanelManager::selectedFilesChanged (BankListBoxModel*)
{
    // The row is read from the ListBox selection, and a row outside the bank entries does nothing.
    // The bank is loaded first, so the names read afterwards in updateNeededList belong to the new
    // bank.
    const int row = bankList.getSelectedRow (0);
    if (!juce::isPositiveAndBelow (row, (int) bankModel->banks.size()))
        return;
    const auto bank = bankModel->banks[(size_t) row].bankName;
    processor.setAndGetPresetJson (bank);
    // The bank is remembered with the host state from the moment it is chosen, even while it is empty.
    processor.storeBankString (bank);
    updateNeededList (bank, processor.getProgramsNameString());
}

void PresetPanelManager::selectedFilesChanged (PresetsListBoxModel*)
{
    // The program number passed is row + 1, so row 0 becomes program 1. The repaint redraws the
    // highlight.
    processor.setCurrentProgram (presetsModel->selectedIndex + 1);
    repaint();
    // The highlighted bank; when the current bank is not among the listed ones, the current bank.
    const int bankRow = bankModel->selectedIndex;
    const auto bank = juce::isPositiveAndBelow (bankRow, (int) bankModel->banks.size())
                          ? bankModel->banks[(size_t) bankRow].bankName
                          : processor.currentBank;
    if (bank.isNotEmpty())
        processor.storeBankString (bank);
}

// The new names replace the old ones and the highlight is reset before the list rereads them. The
// preset list's selection is cleared before row 0 is selected, so selectedRowsChanged fires even
// when row 0 was selected before. That fires selectedFilesChanged(PresetsListBoxModel*), which
// applies the program. The strip is told last, once the program is applied.
void PresetPanelManager::updateNeededList (juce::String bank, juce::StringArray names)
{
    showBankProblem();
    presetsModel->names = names;
    presetsModel->selectedIndex = -1;
    presetList.updateContent();
    presetList.repaint();

    // Selecting the first row applies the bank's first program, if it has one.
    presetList.deselectAllRows();
    presetList.selectRow (0);
    presetList.scrollToEnsureRowIsOnscreen (0);

    if (controlPanel != nullptr)
        controlPanel->browserShowsBank (bank);
}

//==============================================================================
void PresetPanelManager::newBankCreate()
{
    openBankNamePrompt ("Please enter your bank name", "Bank ?");
}

// Any earlier prompt is deleted first, so at most one is open. The SafePointer makes the answer do
// nothing if the browser was destroyed in the meantime.
void PresetPanelManager::openBankNamePrompt (const juce::String& message, const juce::String& text)
{
    delete bankNameDialog.getComponent();
    juce::Component::SafePointer<PresetPanelManager> browser (this);
    bankNameDialog = preset_dialogs::showNamePrompt (this, "Add Preset", message, "Bank", text,
                                                     [browser] (int result, const juce::String& name)
                                                     {
                                                         if (browser != nullptr)
                                                             browser->bankNameEntered (result, name);
                                                     });
}

void PresetPanelManager::bankNameRefused (const juce::String& name, const juce::String& reason)
{
    // The prompt comes back with the typed text and the reason, so that the user can mend the name.
    openBankNamePrompt (reason + "\nPlease enter your bank name", name);
}

// The checks run in order: cancel, the name rules, a name already in the list, then the
// processor's own result. Each refusal reopens the prompt with the typed text. The list check
// compares exact strings against listed entries only. A file on disk that the list lacks is
// reported through alreadyExists.
void PresetPanelManager::bankNameEntered (int result, const juce::String& name)
{
    if (result == preset_dialogs::cancelled)
        return;
    if (const auto problem = bank_files::checkBankName (name); problem != bank_files::NameProblem::none)
    {
        bankNameRefused (name, preset_dialogs::describeBankNameProblem (problem));
        return;
    }
    const auto alreadyListed = [this, &name]
    {
        for (const auto& entry : bankModel->banks)
            if (entry.bankName == name)
                return true;
        return false;
    };
    if (alreadyListed())
    {
        bankNameRefused (name, "A bank named \"" + name + "\" already exists.");
        return;
    }
    switch (processor.createBank (name))
    {
        case QuvexSynthAudioProcessor::BankCreation::created:
            break;
        case QuvexSynthAudioProcessor::BankCreation::invalidName:
            bankNameRefused (name, preset_dialogs::describeBankNameProblem (bank_files::checkBankName (name)));
            return;
        case QuvexSynthAudioProcessor::BankCreation::alreadyExists:
            bankNameRefused (name, "The bank folder already holds a file named \"" + name +
                                       ".json\", which is kept as it is.");
            return;
        // A failed write shows a message rather than reopening the prompt, because the name itself
        // passed every check.
        case QuvexSynthAudioProcessor::BankCreation::writeFailed:
            showMessage ("Bank not created",
                         "The bank file could not be written in\n" + bank_files::getBankFolder().getFullPathName());
            return;
    }

    // The new bank is already current and written; selecting its row shows it (and remembers it).
    bankModel->banks.push_back ({name, name});
    bankList.updateContent();
    const int last = (int) bankModel->banks.size() - 1;
    // selectRow fires selectedRowsChanged, which reaches selectedFilesChanged(BankListBoxModel*)
    // and loads, stores and lists the new bank.
    bankList.selectRow (last);
    bankList.repaint();
}

void PresetPanelManager::deleteBankMenu()
{
    // Only one question dialog is kept, and the confirmation callback acts only if the browser
    // still exists.
    delete questionDialog.getComponent();
    juce::Component::SafePointer<PresetPanelManager> browser (this);
    questionDialog = preset_dialogs::showConfirmation (this, "The bank will be deleted.", "Are you sure to delete it?",
                                                       [browser]
                                                       {
                                                           if (browser != nullptr)
                                                               browser->deleteSelectedBank();
                                                       });
}

void PresetPanelManager::deleteSelectedBank()
{
    auto& banks = bankModel->banks;
    const int row = bankModel->selectedIndex;
    // Nothing happens without a highlighted bank or with a bank whose name is empty.
    if (!juce::isPositiveAndBelow (row, (int) banks.size()) || banks[(size_t) row].bankName.isEmpty())
        return;
    const auto bank = banks[(size_t) row].bankName;
    const auto file = bank_files::bankFileFor (bank);
    // An error is shown only when deleteBank returns false and the file is still there. A false
    // return with the file already gone still removes the row.
    if (!processor.deleteBank (bank) && file.exists())
    {
        showMessage ("Bank not deleted", "The bank file could not be deleted:\n" + file.getFullPathName());
        return;
    }

    banks.erase (banks.begin() + row);
    // The highlight keeps its index, so the next bank moves into it. Deleting row 2 of 3 leaves
    // two banks and moves the highlight to row 1. Deleting the only bank leaves -1.
    if (bankModel->selectedIndex >= (int) banks.size())
        bankModel->selectedIndex = (int) banks.size() - 1;
    // Clearing the selection sends -1, which the bank model ignores, so the index set above holds.
    bankList.deselectAllRows();
    bankList.updateContent();
    bankList.repaint();

    // When no bank remains, next stays empty, nothing is stored for the host, and the strip is
    // told an empty bank.
    juce::String next;
    if (bankModel->selectedIndex >= 0)
        next = banks[(size_t) bankModel->selectedIndex].bankName;
    processor.setAndGetPresetJson (next);
    if (next.isNotEmpty())
        processor.storeBankString (next);
    updateNeededList (next, processor.getProgramsNameString());
}

void PresetPanelManager::showMessage (const juce::String& title, const juce::String& message)
{
    // Messages use the same slot as confirmations and replace any that is open.
    delete questionDialog.getComponent();
    questionDialog = preset_dialogs::showMessage (this, title, message);
}

juce::AlertWindow* PresetPanelManager::getOpenDialog() const noexcept
{
    // If the name prompt is open, it is returned even when a question dialog is also open.
    if (bankNameDialog != nullptr)
        return bankNameDialog.getComponent();
    return questionDialog.getComponent();
}
