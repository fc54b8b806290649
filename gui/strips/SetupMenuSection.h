#pragma once

// What a family of settings sees of the strip's "Setup" menu: the menu to add its items to and the instance
// they act on. A section knows neither the button nor the strip that shows the menu.

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Where a section's items act. The processor outlives every editor, so items may keep a reference to it;
    work that outlasts the menu (a file chooser) checks `anchor` before it touches anything else. */
struct SetupMenuContext
{
    QuvexSynthAudioProcessor& processor;
    /** The component that showed the menu; dialogs open over its window. Null once it has closed. */
    juce::Component::SafePointer<juce::Component> anchor;
    /** Home of a file chooser launched from the menu, owned by the anchor: the chooser closes with it. */
    std::unique_ptr<juce::FileChooser>* fileChooser = nullptr;
};

/** Adds one family's items to the menu; each item acts through its own callback, on the message thread. */
using SetupMenuSection = std::function<void (juce::PopupMenu&, const SetupMenuContext&)>;
