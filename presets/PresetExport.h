#pragma once

// The preset export: the program list as source text declaring the factory table, one brace group of
// 133 column values per program.

#include "presets/BankFiles.h"

/** The export text of `programs` (ASCII, lines ending in a line feed). */
juce::String buildPresetExportText (const ProgramList& programs);
