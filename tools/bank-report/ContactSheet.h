#pragma once

// A PNG contact sheet of the bank: one small spectrogram per program (the phrases side by side), which
// shows at a glance which programs are dark or bright, short or sustained, alike or distinct.

#include <juce_core/juce_core.h>

#include <vector>

namespace bank_report
{
struct SheetEntry
{
    juce::String title;    // e.g. "12  Factory 12"
    juce::String subtitle; // e.g. "-17.3 LUFS"
    /** Per phrase: columns of sixth-octave band levels in dBFS (SpectralSummary::spectrogram). */
    std::vector<const std::vector<std::vector<float>>*> spectrograms;
};

/** Draws the entries in a grid and returns the PNG file's bytes (empty if it cannot be encoded). */
juce::MemoryBlock drawContactSheet (const std::vector<SheetEntry>& entries, const juce::StringArray& phraseNames);
} // namespace bank_report
