#pragma once

// Helpers shared by the routing window and effect panel tests.

#include "gui/GuiTestSupport.h"

namespace gui_test
{
/** A click as the mouse delivers it: press and release on the button (through Component, where JUCE's
    button keeps its handlers). */
inline void click (juce::Button& button)
{
    const auto e = mouseEventAt (button, {2.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier);
    auto& component = static_cast<juce::Component&> (button);
    component.mouseDown (e);
    component.mouseUp (e);
}
} // namespace gui_test
