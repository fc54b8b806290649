#pragma once

// The "Tuning" section of the Setup menu: loads a Scala scale (.scl) and keyboard mapping (.kbm), shows the
// loaded files and goes back to standard tuning.

#include "gui/strips/SetupMenuSection.h"

/** Adds the tuning items to the Setup menu. */
void addTuningMenuSection (juce::PopupMenu& menu, const SetupMenuContext& context);

/** Opens a file chooser for a scale or a mapping and loads the chosen file; a refused file is reported in a
    message naming the file, the line and what was expected, and leaves the tuning as it was. */
void chooseTuningFile (const SetupMenuContext& context, QuvexSynthAudioProcessor::TuningFile kind);
