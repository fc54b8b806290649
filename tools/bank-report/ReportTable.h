#pragma once

// The bank report's results and their presentation: one row per program (loudness, peaks and clipping per
// phrase, nearest neighbour), a summary per phrase, as aligned text, markdown or CSV.

#include "LoudnessMeter.h"
#include "SpectralFingerprint.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace bank_report
{
/** What was measured for one program. */
struct ProgramReport
{
    int number; // 1-based program number in the bank
    juce::String name;
    std::vector<Loudness> loudness;       // per phrase
    std::vector<SpectralSummary> spectra; // per phrase
    std::vector<float> fingerprint;       // the phrases' fingerprints, concatenated
    int nearest = 0;                      // program number, 0 when alone
    double nearestDistance = 0.0;         // dB
};

enum class TableFormat
{
    text,
    markdown,
    csv
};

/** Half width of the level-matching window around the median of the reference (first) phrase, LU. */
inline constexpr double matchWindowLu = 3.0;

/** Sets each report's nearest program by fingerprint distance (0 when it is alone). */
void findNearestNeighbours (std::vector<ProgramReport>& reports);

/** A level in dB with the given decimals; "-inf" for silence. */
juce::String formatLevel (double value, int decimals = 1);

/** The table and its summary. Names are shown safe in text and Markdown (control characters escaped, '|' escaped
    in Markdown); CSV keeps them as they are. Text starts with the heading; CSV has
    one more decimal and no summary. */
juce::String formatTable (const std::vector<ProgramReport>& reports, const juce::StringArray& phraseNames,
                          TableFormat format, const juce::String& heading);
} // namespace bank_report
