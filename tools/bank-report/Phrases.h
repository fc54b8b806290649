#pragma once

// The phrases on which the bank report plays every program, shipped as standard MIDI files in
// tools/bank-report/phrases/ and written by `bank-report --write-phrases`.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace bank_report
{
struct PhraseDefinition
{
    const char* name;        // file name without ".mid"; also the column title of the report
    const char* description; // one line, stored as the MIDI file's track name
    juce::MidiFile (*make)();
};

/** The shipped phrases in report order: "dense", "line", "chord". The first is the reference phrase for
    level matching. */
const std::vector<PhraseDefinition>& shippedPhrases();

/** Eight bars at 120 BPM: six-note chords at velocity 127 struck on every beat, the top note carrying a
    melody, across the keyboard from A0 to C8 (middle, high, low, then chords spanning the whole range),
    the sustain pedal held through each bar and the pitch wheel bending the chords +-2 semitones; a held
    final chord. 16 s. */
juce::MidiFile makeDensePhrase();

/** Four bars at 120 BPM of single notes (G3 to G5), velocities 70 to 120, legato, staccato and held
    notes. 8 s. */
juce::MidiFile makeLinePhrase();

/** A four-note chord (C3 G3 E4 B4) at velocity 100 held for 4 s. */
juce::MidiFile makeHeldChordPhrase();
} // namespace bank_report
