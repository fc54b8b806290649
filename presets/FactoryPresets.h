#pragma once

// The compiled-in factory table: one row of 133 column values (ProgramColumns.h order) per factory
// program. Row r becomes "Factory " + (r + 1). FactoryPresets.md describes each sound.

#include "presets/ProgramColumns.h"

inline constexpr int numFactoryPresets = 49;

extern const float param[numFactoryPresets][numProgramColumns];
