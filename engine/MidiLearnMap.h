#pragma once

// The map of controller assignments that new instances start from: "MidiLearn.xml" in the bank folder, in the
// form the host state keeps them (a "midiLearn" element). Message thread.

#include <juce_core/juce_core.h>

class QuvexSynthAudioProcessor;

namespace midi_learn_map
{
/** Where the map is (it may not exist). */
juce::File defaultMapFile();
/** Gives processor the map's assignments and setting (program changes on when the map does not say); a missing
    or unreadable map changes nothing. True when a map was taken. */
bool loadDefaultMap (QuvexSynthAudioProcessor& processor);
/** Writes processor's assignments and setting as the map; false when the bank folder cannot be written. */
bool saveDefaultMap (QuvexSynthAudioProcessor& processor);
} // namespace midi_learn_map
