#pragma once

// The "Oscillators" section of the Setup menu: the oscillator quality of this instance, "Standard" (the
// instrument's defined sound) or "High" (band-limited waves, no aliasing on high notes).

#include "gui/strips/SetupMenuSection.h"

SetupMenuSection oscillatorQualitySection();
