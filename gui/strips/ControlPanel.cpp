#include "gui/strips/ControlPanel.h"

#include "gui/EditorGlobals.h"
#include "gui/SlidersGroup.h"
#include "gui/presetbrowser/PresetDialogs.h"
#include "gui/strips/StripPainting.h"
#include "presets/BankFiles.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr int numRows = 5;
constexpr int rowPadding = 4;              // px above a control inside its row
constexpr int monoTop = 9;                 // px: the mono switch sits lower than the other rows' controls
constexpr int sideMargin = 10;             // px left and right of the controls
constexpr int syncIntervalMs = 300;        // how often the strip checks for a bank reloaded by a host state
constexpr juce::uint8 captionAlpha = 0xb2; // the selector's outline and the caption are a dimmed yellow
const juce::Colour captionColour = juce::Colours::yellow.withAlpha (captionAlpha);

void styleButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::textColourOffId, myCommonButontextColour);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.setColour (juce::TextButton::buttonColourId, myButtonColour);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
}

/** Calls visit for every component below root, including the pages of tabbed components that are not in
    front (a tabbed component keeps those out of its children). */
void forEachComponentBelow (juce::Component& root, const std::function<void (juce::Component&)>& visit)
{
    for (auto* child : root.getChildren())
    {
        visit (*child);
        forEachComponentBelow (*child, visit);
    }
    if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (&root))
    {
        for (int i = 0; i < tabs->getNumTabs(); ++i)
        {
            auto* page = tabs->getTabContentComponent (i);
            if (page != nullptr && page->getParentComponent() != tabs)
            {
                visit (*page);
                forEachComponentBelow (*page, visit);
            }
        }
    }
}
} // namespace

//==============================================================================
float ControlPanel::textHeightFor (int controlHeight) noexcept
{
    constexpr float smallest = 12.0f, largest = 15.0f; // px
    constexpr float proportion = 0.55f;                // of the control's height
    return juce::jlimit (smallest, largest, proportion * (float) controlHeight);
}

juce::Font ControlPanel::SelectorLook::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (textHeightFor (box.getHeight()));
}

void ControlPanel::SelectorLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    MyLookAndFeel::positionComboBoxText (box, label);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
ControlPanel::ControlPanel (QuvexSynthAudioProcessor& owner) : processor (owner)
{
    selectorLook.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::black);
    selectorLook.setColour (juce::ComboBox::textColourId, juce::Colours::lightgrey);
    presetSelector.setName ("presetSelector");
    presetSelector.setLookAndFeel (&selectorLook);
    presetSelector.setColour (juce::ComboBox::textColourId, juce::Colours::yellow);
    presetSelector.setColour (juce::ComboBox::arrowColourId, captionColour);
    presetSelector.setColour (juce::ComboBox::outlineColourId, captionColour);
    presetSelector.setColour (juce::ComboBox::focusedOutlineColourId, captionColour);
    presetSelector.onChange = [this] { presetSelected(); };
    addAndMakeVisible (presetSelector);

    monoButton.setClickingTogglesState (true);
    monoButton.setColour (juce::TextButton::textColourOffId, juce::Colours::lightgreen);
    monoButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    monoButton.setColour (juce::TextButton::buttonColourId, myButtonColour);
    monoButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::lightgreen);
    // The attachment carries every click to the host (with a gesture) and every change of "syhthMono" back
    // to the button; the audio callback follows the parameter, so a click is heard from the next block.
    monoAttachment = attachSwitch (processor.valueTreeState, monoSynth_str, monoButton);
    addAndMakeVisible (monoButton);

    caption.setColour (juce::Label::textColourId, captionColour);
    addAndMakeVisible (caption);

    randomizeButton.setTooltip ("To Reset All Selection \n Press Shift+Randomize ");
    for (auto* button : {&randomizeButton, &saveButton, &deleteButton, &factoryButton, &bankButton})
    {
        styleButton (*button);
        addAndMakeVisible (button);
    }
    randomizeButton.onClick = [this] { randomizeClicked (juce::ModifierKeys::currentModifiers.isShiftDown()); };
    saveButton.onClick = [this] { savePresetMenu(); };
    deleteButton.onClick = [this] { deletePresetMenu(); };
    factoryButton.onClick = [this] { factoryPresetMenu(); };
    bankButton.onClick = [this] { openBankBrowser(); };
    previousButton.setTooltip ("Previous preset (right-click: MIDI Learn)");
    nextButton.setTooltip ("Next preset (right-click: MIDI Learn)");
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    // The right-click that opens a button's MIDI menu steps nothing.
    previousButton.onClick = [this]
    {
        if (!previousMidiMenu->isRightClickHeld())
            processor.stepProgram (-1);
    };
    nextButton.onClick = [this]
    {
        if (!nextMidiMenu->isRightClickHeld())
            processor.stepProgram (1);
    };
    previousMidiMenu = std::make_unique<ParameterMidiMenu> (processor, "previousProgram", previousButton);
    nextMidiMenu = std::make_unique<ParameterMidiMenu> (processor, "nextProgram", nextButton);
    styleButton (setupButton);
    addChildComponent (setupButton);
    setupButton.setVisible (setupButton.hasSections());

    preset_dialogs::setDefaultAlertColours();

    refillPresetSelector();
    setBankButtonText (processor.currentBank);

    processor.programChangeBroadcaster.addChangeListener (this);
    bankWatch.start (syncIntervalMs);
}

ControlPanel::ControlPanel (QuvexSynthAudioProcessor& owner, std::vector<ParametersData>&, juce::String&)
    : ControlPanel (owner)
{
}

ControlPanel::~ControlPanel()
{
    processor.programChangeBroadcaster.removeChangeListener (this);
    // Open dialogs and the browser refer to this strip: they close with it (their callbacks then do nothing).
    delete nameDialog.getComponent();
    delete questionDialog.getComponent();
    delete browserWindow.getComponent();
    presetSelector.setLookAndFeel (nullptr);
}

//==============================================================================
void ControlPanel::paint (juce::Graphics& g)
{
    paintStripBackground (g, *this);
}

void ControlPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int rowHeight = H / numRows;
    const int half = W / 2;
    const auto rowAt = [&] (int row) { return juce::jmax (0, juce::jmin (rowHeight, H - row * rowHeight)); };
    const auto innerOf = [] (int height) { return height < 9 ? 0 : height - 2 * rowPadding; };
    const int leftWidth = juce::jmax (0, half - 2 * sideMargin);
    const int rightWidth = juce::jmax (0, W - half - 2 * sideMargin);

    monoButton.setBounds (W / 3, monoTop, juce::jmax (0, W - 2 * (W / 3)), innerOf (rowAt (0)));
    // "Setup" takes the right third of the mono switch's row, clear of the switch.
    const int setupLeft = W - W / 3 + rowPadding;
    setupButton.setBounds (setupLeft, monoTop, juce::jmax (0, W - sideMargin - setupLeft), innerOf (rowAt (0)));

    int top = rowHeight;
    // Two narrow arrows at the right end of the caption's cell, just before the selector; the caption and the
    // selector keep the room their texts need at every size. The arrows stand a little taller than the caption's
    // letters, centred on its line: they read as part of the caption and are still easy to hit.
    const int stepHeight = juce::roundToInt ((float) innerOf (rowAt (1)) * 0.7f);
    const int stepWidth = juce::jmax (0, stepHeight * 3 / 4);
    const int stepsLeft = sideMargin + leftWidth - 2 * stepWidth - 2 * rowPadding;
    const int stepTop = top + (rowAt (1) - stepHeight) / 2;
    caption.setBounds (sideMargin, top, juce::jmax (0, stepsLeft - sideMargin), rowAt (1));
    caption.setFont (juce::Font (textHeightFor (rowAt (1))));
    previousButton.setBounds (stepsLeft, stepTop, stepWidth, stepHeight);
    nextButton.setBounds (stepsLeft + stepWidth + 2 * rowPadding, stepTop, stepWidth, stepHeight);
    presetSelector.setBounds (half + sideMargin, top + rowPadding, rightWidth, innerOf (rowAt (1)));

    top += rowHeight;
    saveButton.setBounds (sideMargin, top + rowPadding, leftWidth, innerOf (rowAt (2)));
    deleteButton.setBounds (half + sideMargin, top + rowPadding, rightWidth, innerOf (rowAt (2)));

    top += rowHeight;
    factoryButton.setBounds (sideMargin, top + rowPadding, leftWidth, innerOf (rowAt (3)));
    randomizeButton.setBounds (half + sideMargin, top + rowPadding, rightWidth, innerOf (rowAt (3)));

    top += rowHeight;
    bankButton.setBounds (sideMargin, top + rowPadding, juce::jmax (0, W - 2 * sideMargin),
                          juce::jmax (0, H - top - 2 * rowPadding));
}

//==============================================================================
void ControlPanel::setBankButtonText (juce::String bank)
{
    const auto text = "Bank (" + bank + (processor.bankProblem.isNotEmpty() ? ": cannot be read)" : ")");
    if (bankButton.getButtonText() == text)
        return;
    bankButton.setButtonText (text);
    repaint();
}

void ControlPanel::refillPresetSelector()
{
    presetSelector.clear (juce::dontSendNotification);
    const auto names = processor.getProgramsNameString();
    for (int i = 0; i < names.size(); ++i)
        presetSelector.addItem (shownPresetName (names[i]), i + 1);
    if (const int stored = storedProgramNumber(); stored > 0)
        presetSelector.setSelectedId (stored, juce::dontSendNotification);
    showBankProblem();
}

int ControlPanel::storedProgramNumber() const
{
    // Nothing is shown before a program has been applied: the sound is then not any program of the bank.
    if (!processor.hasStoredPresetIndex())
        return 0;
    const int number = processor.getBankAndPresetValue<BankPreset::preset>() + 1;
    return number >= 1 && number <= presetSelector.getNumItems() ? number : 0;
}

void ControlPanel::showProcessorSelection()
{
    const auto names = processor.getProgramsNameString();
    bool same = presetSelector.getNumItems() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = presetSelector.getItemText (i) == shownPresetName (names[i]);
    if (!same)
    {
        refillPresetSelector();
    }
    else if (const int stored = storedProgramNumber(); stored > 0 && presetSelector.getSelectedId() != stored)
    {
        presetSelector.setSelectedId (stored, juce::dontSendNotification);
    }
    setBankButtonText (processor.currentBank);
    if (presetSelector.getTooltip() != describeBankProblem (processor))
        showBankProblem();
}

void ControlPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A program was applied (from the host, the browser or this strip).
    showProcessorSelection();
}

void ControlPanel::presetSelected()
{
    const int number = presetSelector.getSelectedId();
    if (presetSelector.getNumItems() == 0 || number == 0)
        return;
    processor.setCurrentProgram (number);
    processor.storePresetIndex (number - 1);
}

//==============================================================================
void ControlPanel::savePresetMenu()
{
    openPresetNamePrompt ("Please enter your preset name", "Preset ?");
}

void ControlPanel::openPresetNamePrompt (const juce::String& message, const juce::String& text)
{
    delete nameDialog.getComponent();
    juce::Component::SafePointer<ControlPanel> strip (this);
    nameDialog = preset_dialogs::showNamePrompt (this, "Add Preset", message, "Preset", text,
                                                 [strip] (int result, const juce::String& name)
                                                 {
                                                     if (strip != nullptr)
                                                         strip->presetNameEntered (result, name);
                                                 });
}

void ControlPanel::presetNameEntered (int result, const juce::String& name)
{
    if (result == preset_dialogs::cancelled)
        return;
    // An empty or repeated name is kept as typed; only what the list cannot show is refused. The prompt
    // comes back with the typed text and the reason, so that the user can mend the name.
    if (const auto problem = bank_files::checkPresetName (name); problem != bank_files::NameProblem::none)
    {
        openPresetNamePrompt (preset_dialogs::describePresetNameProblem (problem) + "\nPlease enter your preset name",
                              name);
        return;
    }

    if (processor.resourceJsonFile == juce::File())
    {
        showMessage (
            "Preset not saved",
            "No bank is selected to save it in.\nChoose or create a bank with the Bank button, then save again.");
        return;
    }
    if (const auto problem = processor.savePresetToBank (name); problem.isNotEmpty())
    {
        showMessage ("Preset not saved",
                     "The preset could not be saved into the bank \"" + processor.currentBank + "\": " + problem + ".");
        return;
    }
    refillPresetSelector();
    presetSelector.setSelectedId ((int) processor.programs.size(), juce::dontSendNotification);
}

void ControlPanel::deletePresetMenu()
{
    delete questionDialog.getComponent();
    juce::Component::SafePointer<ControlPanel> strip (this);
    questionDialog =
        preset_dialogs::showConfirmation (this, "The preset will be deleted.", "Are you sure to delete it?",
                                          [strip]
                                          {
                                              if (strip != nullptr)
                                                  strip->deleteCurrentPreset();
                                          });
}

void ControlPanel::deleteCurrentPreset()
{
    const int count = (int) processor.programs.size();
    const int current = processor.getCurrentProgram();
    // A bank keeps at least one preset; with no program applied, or a number left over from another
    // bank, there is nothing to delete.
    if (count == 1 || current <= 0 || current > count)
        return;

    if (const auto problem = processor.deleteProgramFromBank (current); problem.isNotEmpty())
    {
        showMessage ("Preset not deleted", "The preset could not be deleted from the bank \"" + processor.currentBank +
                                               "\": " + problem + ".");
        return;
    }
    // The list is the bank as it is on disk now; the program after the deleted one (or the new last) follows.
    const int remaining = (int) processor.programs.size();
    const int next = juce::jmin (current, remaining);
    refillPresetSelector();
    if (next >= 1)
    {
        processor.storePresetIndex (next - 1);
        presetSelector.setSelectedId (next, juce::dontSendNotification);
        processor.setCurrentProgram (next);
    }
}

void ControlPanel::factoryPresetMenu()
{
    delete questionDialog.getComponent();
    juce::Component::SafePointer<ControlPanel> strip (this);
    questionDialog = preset_dialogs::showConfirmation (this, "All user defined presets will be deleted!! ",
                                                       "Are you sure you want to reset to factory preset?",
                                                       [strip]
                                                       {
                                                           if (strip != nullptr)
                                                               strip->factoryConfirmed();
                                                       });
}

void ControlPanel::factoryConfirmed()
{
    const bool written = processor.resetToFactoryPresets();
    refillPresetSelector();
    if (!written)
        showMessage ("Factory presets not saved", "The factory presets are loaded, but they could not be written to\n" +
                                                      processor.resourceJsonFile.getFullPathName() + "\n(" +
                                                      processor.lastBankWriteProblem + ")");
}

void ControlPanel::browserShowsBank (const juce::String& bank)
{
    refillPresetSelector();
    setBankButtonText (bank);
}

void ControlPanel::showBankProblem()
{
    const auto problem = describeBankProblem (processor);
    presetSelector.setTextWhenNoChoicesAvailable (processor.bankProblem.isNotEmpty() ? "Bank cannot be read"
                                                                                     : juce::String());
    presetSelector.setTooltip (problem);
    bankButton.setTooltip (problem);
}

void ControlPanel::showMessage (const juce::String& title, const juce::String& message)
{
    delete questionDialog.getComponent();
    questionDialog = preset_dialogs::showMessage (this, title, message);
}

juce::AlertWindow* ControlPanel::getOpenDialog() const noexcept
{
    if (nameDialog != nullptr)
        return nameDialog.getComponent();
    return questionDialog.getComponent();
}

//==============================================================================
void ControlPanel::randomizeClicked (bool shiftDown)
{
    if (shiftDown)
        clearRandomizeMarks();
    else
        processor.randomizeParam();
}

void ControlPanel::clearRandomizeMarks()
{
    const std::vector<juce::String> marked (processor.randomizeFilter.begin(), processor.randomizeFilter.end());
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto* root = editor != nullptr ? static_cast<juce::Component*> (editor) : getTopLevelComponent();
    forEachComponentBelow (*root,
                           [&marked] (juce::Component& component)
                           {
                               if (auto* knob = dynamic_cast<MySlider*> (&component))
                                   knob->resetTheRandomizeSelection (marked);
                           });
    // Marks of knobs that are not in this window are removed as well: Shift+Randomize clears them all.
    processor.randomizeFilter.clear();
}

//==============================================================================
void ControlPanel::openBankBrowser()
{
    if (auto* open = browserWindow.getComponent())
    {
        open->toFront (true);
        return;
    }
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Preset Panel";
    options.content.setOwned (new PresetPanelManager (processor, this));
    options.componentToCentreAround = getParentComponent() != nullptr ? getParentComponent() : this;
    options.dialogBackgroundColour = juce::Colours::darkgrey;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.escapeKeyTriggersCloseButton = true;
    browserWindow = options.launchAsync();
}
