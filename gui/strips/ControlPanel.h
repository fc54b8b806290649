#pragma once

// The preset strip of the main window: the mono switch, the preset selector, "Save Preset", "Delete Preset",
// "Factory Presets", "Randomize" (Shift clears every knob's randomiser mark) and the bank button, which
// opens the bank browser in a dialog window.

#include "engine/ParametersData.h"
#include "engine/PluginProcessor.h"
#include "gui/KnobLookAndFeel.h"
#include "gui/attachments/EditorClock.h"
#include "gui/attachments/ParameterMidiMenu.h"
#include "gui/attachments/PolledAttachments.h"
#include "gui/presetbrowser/PresetPanelManager.h"
#include "gui/strips/SetupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The preset strip. Program and bank changes go through the processor's program and bank calls; every
    question to the user is an asynchronous dialog (no nested modal loop runs inside a plug-in). */
class ControlPanel : public juce::Component, public PresetBrowserListener, private juce::ChangeListener
{
public:
    explicit ControlPanel (QuvexSynthAudioProcessor& owner);
    /** The editor's construction form; only the processor is used. */
    ControlPanel (QuvexSynthAudioProcessor& owner, std::vector<ParametersData>& rows, juce::String& name);
    ~ControlPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows "Bank (name)" on the bank button. */
    void setBankButtonText (juce::String bank);
    /** The factory reset, after the user confirmed it: rebuilds and writes the factory bank. */
    void factoryConfirmed();
    /** Asks whether the current preset is to be deleted, then deletes it. */
    void deletePresetMenu();
    /** Opens the "Add Preset" dialog, which saves the current sound as a new preset of the bank. */
    void savePresetMenu();
    /** Asks whether the factory presets are to be restored, then runs factoryConfirmed(). */
    void factoryPresetMenu();
    /** "Randomize": randomises the synth parameters, or with Shift clears every randomiser mark. */
    void randomizeClicked (bool shiftDown);
    /** Opens the bank browser (or brings the open one to the front). */
    void openBankBrowser();

    /** The bank browser switched bank: the selector and the bank button follow. */
    void browserShowsBank (const juce::String& bank) override;
    /** Refills the preset selector with the programs of the current bank and selects the stored one. */
    void refillPresetSelector();
    /** Brings the selector and the bank button in line with the processor (program list, current bank,
        stored selection); changes nothing when they already show it. */
    void showProcessorSelection();

    /** The dialog this strip has open (a name prompt, a question or a message), or nullptr. */
    juce::AlertWindow* getOpenDialog() const noexcept;
    /** The bank browser's window while it is open, or nullptr. */
    juce::DialogWindow* getBrowserWindow() const noexcept { return browserWindow.getComponent(); }

    /** The selector's look: the strip's needle look, with a text size that grows with the strip. */
    class SelectorLook : public MyLookAndFeel
    {
    public:
        juce::Font getComboBoxFont (juce::ComboBox& box) override;
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    };

    /** The step buttons' arrows: the caption's dimmed yellow. */
    static inline const juce::Colour stepArrowColour{0xb2ffff00};

    /** Text height for a control of this height: 12 px on the smallest strip, up to 15 px. */
    static float textHeightFor (int controlHeight) noexcept;

    // Members in the order of the strip's description (the "Setup" button last, an addition); the look-and-
    // feel comes first so that it outlives the selector that uses it.
    SelectorLook selectorLook;
    juce::ComboBox presetSelector;
    QuvexSynthAudioProcessor& processor;
    juce::TextButton monoButton{"Monophonic"};
    juce::Label caption{{}, "PRESETS:"};
    juce::TextButton randomizeButton{"Randomize"};
    juce::TextButton saveButton{"Save Preset"};
    juce::TextButton deleteButton{"Delete Preset"};
    juce::TextButton factoryButton{"Factory Presets"};
    juce::TextButton bankButton;
    SetupMenuButton setupButton{processor};
    /** Step to the previous and the next program of the bank, wrapping at the ends; right-click learns a
        controller for them. */
    juce::ArrowButton previousButton{"previousProgramButton", 0.5f, stepArrowColour};
    juce::ArrowButton nextButton{"nextProgramButton", 0.0f, stepArrowColour};
    /** The "Add Preset" dialog while it is open (it deletes itself when dismissed). */
    juce::Component::SafePointer<juce::AlertWindow> nameDialog;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void presetSelected();
    /** The program number of the stored selection, or 0 when none is stored or it is past the list. */
    int storedProgramNumber() const;
    void presetNameEntered (int result, const juce::String& name);
    void deleteCurrentPreset();
    /** The name prompt of "Save Preset" with `message` and `text` in its editor. */
    void openPresetNamePrompt (const juce::String& message, const juce::String& text);
    /** Shows why the current bank cannot be read (or which records were left out) in the selector. */
    void showBankProblem();
    void clearRandomizeMarks();
    void showMessage (const juce::String& title, const juce::String& message);

    juce::TooltipWindow tooltipWindow{this, 100};
    std::unique_ptr<SwitchParameterAttachment> monoAttachment;
    juce::Component::SafePointer<juce::AlertWindow> questionDialog; // confirmation or message
    juce::Component::SafePointer<juce::DialogWindow> browserWindow;
    std::unique_ptr<ParameterMidiMenu> previousMidiMenu, nextMidiMenu;
    // A host state restored while the window is open can load another bank without a program change.
    EditorClock::Task bankWatch{*this, [this] { showProcessorSelection(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlPanel)
};
