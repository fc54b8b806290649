/*
 * Builds the alert windows of the preset strip and bank browser on one pattern: makeWindow creates
 * a heap AlertWindow in the dialog colours, addAnswerButtons maps the buttons to accepted and
 * cancelled, and enterAsync makes the window modal, deletes it when dismissed and hands the
 * button's result to a callback. The returned pointer is valid only until the window is dismissed.
 * The two describe functions turn bank_files name problems into sentences for the user.
 */
#include "gui/presetbrowser/PresetDialogs.h"

namespace preset_dialogs
{
namespace
{
const juce::Colour dialogBackground = juce::Colours::black;
const juce::Colour dialogText = juce::Colours::orange;

juce::AlertWindow* makeWindow (juce::Component* owner, const juce::String& title, const juce::String& message,
                               juce::MessageBoxIconType icon)
{
    // Created on the heap because enterAsync has the window delete itself when dismissed.
    auto* window = new juce::AlertWindow (title, message, icon, owner);
    // Screen readers announce the message with the title.
    window->setDescription (message);
    setDialogColours (*window);
    return window;
}

void addAnswerButtons (juce::AlertWindow& window, const juce::String& acceptText)
{
    // Return answers with the accept button's result, Escape with cancelled.
    window.addButton (acceptText, accepted, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));
}

/** Enters the window modally without a nested loop; it deletes itself once the callback has run. */
void enterAsync (juce::AlertWindow& window, std::function<void (int)> onResult)
{
    // The two true arguments take keyboard focus and delete the window once it is dismissed.
    window.enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), true);
}
} // namespace

void setDialogColours (juce::Component& dialog)
{
    dialog.setColour (juce::AlertWindow::backgroundColourId, dialogBackground);
    dialog.setColour (juce::AlertWindow::textColourId, dialogText);
}

void setDefaultAlertColours()
{
    // Changes the shared default look-and-feel, so every window that uses it, not just these
    // dialogs, is drawn in these colours.
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    look.setColour (juce::AlertWindow::backgroundColourId, dialogBackground);
    look.setColour (juce::AlertWindow::textColourId, dialogText);
}

juce::AlertWindow* showNamePrompt (juce::Component* owner, const juce::String& title, const juce::String& message,
                                   const juce::String& editorName, const juce::String& initialText,
                                   std::function<void (int result, const juce::String& text)> onClosed)
{
    auto* window = makeWindow (owner, title, message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor (editorName, initialText);
    addAnswerButtons (*window, "OK");
    // Lets the callback tell whether the window still exists before reading its editor.
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    // The window still exists while its callback runs (it is deleted right after), so the typed text
    // can be read there.
    enterAsync (*window,
                [safeWindow, editorName, onClosed = std::move (onClosed)] (int result)
                {
                    // A window already gone gives an empty text rather than a read through a
                    // dangling pointer.
                    const auto text =
                        safeWindow != nullptr ? safeWindow->getTextEditorContents (editorName) : juce::String();
                    // An empty callback is allowed; the dialog then only closes.
                    if (onClosed)
                        onClosed (result, text);
                });
    return window;
}

juce::AlertWindow* showConfirmation (juce::Component* owner, const juce::String& title, const juce::String& message,
                                     std::function<void()> onConfirmed)
{
    auto* window = makeWindow (owner, title, message, juce::MessageBoxIconType::WarningIcon);
    addAnswerButtons (*window, "Yes");
    enterAsync (*window,
                [onConfirmed = std::move (onConfirmed)] (int result)
                {
                    // "Cancel" and Escape return cancelled, so onConfirmed is skipped.
                    if (result == accepted && onConfirmed)
                        onConfirmed();
                });
    return window;
}

juce::AlertWindow* showMessage (juce::Component* owner, const juce::String& title, const juce::String& message)
{
    auto* window = makeWindow (owner, title, message, juce::MessageBoxIconType::WarningIcon);
    // Return and Escape both press "OK", so the result is always accepted.
    window->addButton ("OK", accepted, juce::KeyPress (juce::KeyPress::returnKey),
                       juce::KeyPress (juce::KeyPress::escapeKey));
    // The empty callback still makes the window modal and self-deleting.
    enterAsync (*window, [] (int) {});
    return window;
}

juce::String describeBankNameProblem (bank_files::NameProblem problem)
{
    // An empty string means there is nothing to show.
    if (problem == bank_files::NameProblem::none)
        return {};
    if (problem == bank_files::NameProblem::empty)
        return "Please type a name for the bank.";
    // Every other problem is worded by bank_files::describeNameProblem inside a fixed sentence
    // ending in a full stop.
    return "This name cannot be used for a bank: " + bank_files::describeNameProblem (problem) + ".";
}

juce::String describePresetNameProblem (bank_files::NameProblem problem)
{
    // An empty preset name is kept as typed; only what checkPresetName refuses is explained.
    if (problem == bank_files::NameProblem::none || problem == bank_files::NameProblem::empty)
        return {};
    return "This name cannot be used for a preset: " + bank_files::describeNameProblem (problem) + ".";
}
} // namespace preset_dialogs
