#pragma once

// The "MIDI" section of the strip's "Setup" menu: the program-change setting and the command that clears every
// learned controller of the instance.

#include "gui/strips/SetupMenuSection.h"

/** Adds the section's header and items to menu; the items act on the context's processor. */
void addMidiMenuSection (juce::PopupMenu& menu, const SetupMenuContext& context);

namespace midi_menu
{
constexpr const char* respondText = "Respond to MIDI program change";
constexpr const char* clearText = "Clear all MIDI assignments";
constexpr const char* saveDefaultText = "Use these MIDI assignments for new instances";
} // namespace midi_menu
