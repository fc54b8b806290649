#pragma once

// The preset strip's and the bank browser's dialogs: name prompts, Yes/Cancel confirmations and messages.
// All are asynchronous alert windows (a plug-in must never run a nested modal loop): each is entered
// modally, answers through its callback and deletes itself when dismissed.

#include "presets/BankFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace preset_dialogs
{
/** Return values of the dialogs' buttons: "OK" and "Yes" give accepted, "Cancel" (and Escape) cancelled. */
inline constexpr int cancelled = 0;
inline constexpr int accepted = 1;

/** Orange text on black: the colours of every dialog of the strip and the browser. */
void setDialogColours (juce::Component& dialog);

/** Gives the default look-and-feel the dialog colours, so that any alert window without a look-and-feel of
    its own looks like ours. */
void setDefaultAlertColours();

/** A name prompt: `title`, `message`, no icon, one text editor called `editorName` holding `initialText`,
    buttons "OK" (Return) and "Cancel" (Escape). `onClosed` receives the button's result and the editor's
    text when the user answers. Centred on `owner`. */
juce::AlertWindow* showNamePrompt (juce::Component* owner, const juce::String& title, const juce::String& message,
                                   const juce::String& editorName, const juce::String& initialText,
                                   std::function<void (int result, const juce::String& text)> onClosed);

/** A question with the warning icon and the buttons "Yes" (Return) and "Cancel" (Escape); `onConfirmed`
    runs only after "Yes". Centred on `owner`. */
juce::AlertWindow* showConfirmation (juce::Component* owner, const juce::String& title, const juce::String& message,
                                     std::function<void()> onConfirmed);

/** A message with the warning icon and an "OK" button. Centred on `owner`. */
juce::AlertWindow* showMessage (juce::Component* owner, const juce::String& title, const juce::String& message);

/** Why a typed bank name cannot be used, in words for the user. */
juce::String describeBankNameProblem (bank_files::NameProblem problem);

/** Why a typed preset name cannot be used, in words for the user. */
juce::String describePresetNameProblem (bank_files::NameProblem problem);
} // namespace preset_dialogs
