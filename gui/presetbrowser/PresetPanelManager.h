#pragma once

// The bank browser ("Preset Panel"): the banks of the bank folder on the left, the presets of the current
// bank on the right, "New Bank" and "Delete Bank" below. Opened by the preset strip's bank button in a
// dialog window of its own.

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Told by the browser of what the preset strip that opened it shows too. */
class PresetBrowserListener
{
public:
    virtual ~PresetBrowserListener() = default;
    /** The browser now lists `bank` and has applied its first program. */
    virtual void browserShowsBank (const juce::String& bank) = 0;
};

/** Why the processor's current bank cannot be read, or which of its records were left out, in words for the
    user; empty when neither. The strip's selector and the browser both show it. */
juce::String describeBankProblem (const QuvexSynthAudioProcessor& processor);

/** Selected rows and the browser's button texts. */
inline const juce::Colour bankPresetColour = juce::Colours::coral;

/** How a preset shows in the strip's selector and the browser's list: its name, or "(no name)" for one saved
    with an empty name (a menu has no empty items). The stored name stays as typed. */
juce::String shownPresetName (const juce::String& name);

/** One entry of the bank list: the name shown and the bank's name (the same text). */
struct MyBankList
{
    juce::String shownName;
    juce::String bankName;
};

/** The bank list: one row per bank file of the bank folder. The highlighted row is the model's selected
    index, which starts at the current bank without a selection event. */
class BankListBoxModel : public juce::ListBoxModel, public juce::TextEditor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedFilesChanged (BankListBoxModel* model) = 0;
    };

    BankListBoxModel (QuvexSynthAudioProcessor* owner, Listener* listenerToUse);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    /** The bank's name, as accessibility clients (screen readers) announce the row. */
    juce::String getNameForRow (int row) override;

    QuvexSynthAudioProcessor* processor;
    std::vector<MyBankList> banks;
    Listener* listener;
    int selectedIndex = -1; // row of the highlighted bank, -1 = none
};

/** The preset list: the program names of the current bank. */
class PresetsListBoxModel : public juce::ListBoxModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedFilesChanged (PresetsListBoxModel* model) = 0;
    };

    PresetsListBoxModel (QuvexSynthAudioProcessor* owner, Listener* listenerToUse);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    /** The preset's name as shown in the row, as accessibility clients announce it. */
    juce::String getNameForRow (int row) override;

    QuvexSynthAudioProcessor* processor;
    juce::StringArray names;
    int selectedIndex = -1; // row of the highlighted preset, -1 = none
    Listener* listener;
};

/** The bank and preset browser. Clicking a bank loads it; clicking a preset applies it. */
class PresetPanelManager : public juce::Component,
                           public BankListBoxModel::Listener,
                           public PresetsListBoxModel::Listener
{
public:
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 500;

    /** Lists the banks and the current bank's presets; `strip` (may be null) is the preset strip that opened
        the browser and follows every bank change. */
    PresetPanelManager (QuvexSynthAudioProcessor& owner, PresetBrowserListener* strip);
    ~PresetPanelManager() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void selectedFilesChanged (BankListBoxModel* model) override;
    void selectedFilesChanged (PresetsListBoxModel* model) override;

    /** Shows the programs `names` of `bank` in the preset list and the strip, then applies the first. */
    void updateNeededList (juce::String bank, juce::StringArray names);
    /** Asks for the name of a new bank, then creates it (never over an existing bank). */
    void newBankCreate();
    /** Asks whether the highlighted bank is to be deleted, then deletes its file. */
    void deleteBankMenu();

    /** The dialog this browser has open (the bank-name prompt, a question or a message), or nullptr. */
    juce::AlertWindow* getOpenDialog() const noexcept;

    // The models come first: they outlive the lists that point at them.
    std::unique_ptr<BankListBoxModel> bankModel;
    std::unique_ptr<PresetsListBoxModel> presetsModel;
    juce::ListBox presetList;
    juce::ListBox bankList;
    juce::TextButton deleteBankButton{"Delete Bank"};
    juce::TextButton newBankButton{"New Bank"};
    juce::Label bankLabel{{}, "Bank"};
    juce::Label presetsLabel{{}, "Presets"};
    /** Over the preset list while the current bank cannot be read (or records were left out): why. */
    juce::Label bankProblemLabel;
    PresetBrowserListener* controlPanel; // the preset strip that opened the browser, or null
    QuvexSynthAudioProcessor& processor;
    /** The bank-name dialog while it is open (it deletes itself when dismissed). */
    juce::Component::SafePointer<juce::AlertWindow> bankNameDialog;

    /** Shows or hides the note on the current bank's problem. */
    void showBankProblem();

private:
    void bankNameEntered (int result, const juce::String& name);
    void openBankNamePrompt (const juce::String& message, const juce::String& text);
    void bankNameRefused (const juce::String& name, const juce::String& reason);
    void deleteSelectedBank();
    void showMessage (const juce::String& title, const juce::String& message);
    /** Scrolls the preset list so that the highlighted row shows, a few rows below the top. */
    void revealSelectedPreset();

    juce::Component::SafePointer<juce::AlertWindow> questionDialog; // confirmation or message

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanelManager)
};
