#pragma once

// Aliasing of a held note: renders one note of a wave through the instrument (oscillator set 1 alone, its
// filter fully open) and finds the strongest spectral component that is not a harmonic of the note.

#include "engine/OscillatorQuality.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace alias_measure
{
struct Result
{
    double noteHz = 0.0;
    double fundamentalDbfs = 0.0; // level of the fundamental (amplitude, dB full scale)
    double strongestDb = 0.0;     // strongest non-harmonic component, dB relative to the fundamental
    double strongestHz = 0.0;     // its frequency
    juce::String problem;         // not empty: nothing was measured (an unknown parameter identifier)
};

/** Parameter values (identifier, real units) applied after the measurement's own. */
using Settings = std::vector<std::pair<juce::String, float>>;

/** Wave 0 sine, 1 saw, 2 triangle, 3 square; midiNote 84 is C6. A few tenths of a second of computing. */
Result measureHeldNote (int wave, int midiNote, OscillatorQuality quality, double sampleRate = 48000.0,
                        const Settings& settings = {});

/** "saw", "square", ... for a wave index. */
juce::String waveName (int wave);
/** Wave index of a name ("sine", "sin", "saw", "triangle", "square"), or -1. */
int waveFromName (const juce::String& name);
/** "C7" for 96. */
juce::String noteName (int midiNote);
} // namespace alias_measure
