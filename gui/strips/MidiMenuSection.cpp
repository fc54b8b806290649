/*
 * Builds the "MIDI" section of the Setup menu. It adds a ticked toggle for program-change response
 * and a clear command that is enabled only while some controller is assigned. It also adds a
 * command that saves the current assignments as the default map and shows a warning message when
 * that file cannot be written.
 */
#include "gui/strips/MidiMenuSection.h"

#include "engine/MidiLearnMap.h"

void addMidiMenuSection (juce::PopupMenu& menu, const SetupMenuContext& context)
{
    auto& processor = context.processor;
    menu.addSectionHeader ("MIDI");
    // The tick and the action both use this one reading, so choosing the item always sets the
    // opposite of what the menu showed.
    const bool responds = processor.midiLearn.respondsToProgramChange();
    menu.addItem (midi_menu::respondText, true, responds,
                  [&processor, responds] { processor.setRespondToProgramChange (!responds); });

    bool anyAssigned = false;
    // The search stops at the first valid assignment; when there is none, the clear item is shown
    // disabled.
    for (int controller = 0; controller < MidiLearn::numControllers && !anyAssigned; ++controller)
        anyAssigned = processor.midiLearn.findController (controller).isValid();
    menu.addItem (midi_menu::clearText, anyAssigned, false, [&processor] { processor.clearAllMidiAssignments(); });
    menu.addItem (midi_menu::saveDefaultText, true, false,
                  [&processor]
                  {
                      if (!midi_learn_map::saveDefaultMap (processor))
                          juce::AlertWindow::showMessageBoxAsync (
                              juce::MessageBoxIconType::WarningIcon, "MIDI assignments not saved",
                              "The file " + midi_learn_map::defaultMapFile().getFullPathName() +
                                  " could not be written.");
                  });
}
