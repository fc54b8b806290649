#pragma once

// Driving the preset strip's asynchronous dialogs and the browser's lists from tests: buttons are pressed
// as a click presses them, and the message loop runs until what they post has been delivered (a bounded
// number of passes until a condition holds, never a fixed wait). Rows are clicked with synthetic mouse
// events on the list's own row components.

#include "gui/GuiTestSupport.h"
#include "support/HeadlessDesktop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace gui_test
{
/** Runs the message loop until `done` holds; false if it still does not after many passes. */
inline bool runMessagesUntil (const std::function<bool()>& done)
{
    constexpr int maxPasses = 5000;
    for (int pass = 0; pass < maxPasses && !done(); ++pass)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return done();
}

/** Delivers every message posted before the call. */
inline bool flushMessages()
{
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { reached->store (true); });
    return runMessagesUntil ([reached] { return reached->load(); });
}

/** Clicks a button (the click is delivered through the message loop, as a mouse click's is). */
inline bool press (juce::Button& button)
{
    button.triggerClick();
    return flushMessages();
}

/** The button of a dialog that shows `text`, or nullptr. */
inline juce::TextButton* dialogButton (juce::AlertWindow& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

/** Presses the dialog's button `text` and runs the message loop until the dialog has answered and closed.
    False when there is no such button or the dialog stays open. */
inline bool answerDialog (juce::AlertWindow* dialog, const juce::String& text)
{
    juce::Component::SafePointer<juce::AlertWindow> open (dialog);
    auto* button = open != nullptr ? dialogButton (*open, text) : nullptr;
    if (button == nullptr)
        return false;
    button->triggerClick();
    return runMessagesUntil ([open] { return open == nullptr; });
}

/** Clicks row `row` of a list box with the mouse (down and up on the row's own component). */
inline bool clickRow (juce::ListBox& list, int row)
{
    list.scrollToEnsureRowIsOnscreen (row);
    const auto centre = list.getRowPosition (row, true).getCentre();
    auto* rowComponent = list.getComponentAt (centre);
    if (rowComponent == nullptr || rowComponent == &list)
        return false;
    const auto local = rowComponent->getLocalPoint (&list, centre).toFloat();
    const auto event = mouseEventAt (*rowComponent, local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    rowComponent->mouseDown (event);
    rowComponent->mouseUp (event.withNewPosition (local));
    return true;
}
} // namespace gui_test
