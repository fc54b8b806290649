/*
 * Turns per-program measurements into the bank report's table and summary. tableCells builds a
 * header row and one row per program: loudness columns for each phrase, a deviation column for the
 * first phrase only, then the nearest program by fingerprint. summaryLines adds per-phrase medians
 * and ranges, clipping counts, programs outside matchWindowLu of the first phrase's median, and
 * the five closest pairs. formatTable renders all of this as CSV, Markdown or aligned text. Each
 * report's loudness needs one entry per phrase, and findNearestNeighbours fills the nearest
 * columns.
 */
#include "ReportTable.h"

#include "common/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace bank_report
{
// Compares each program with every other one, so n programs cost n * (n - 1) distance calls. The
// strict < keeps the first of equally near programs. A lone program keeps nearest 0, which the
// table prints as -.
void findNearestNeighbours (std::vector<ProgramReport>& reports)
{
    for (auto& report : reports)
    {
        report.nearest = 0;
        report.nearestDistance = std::numeric_limits<double>::infinity();
        for (const auto& other : reports)
        {
            if (&other == &report)
                continue;
            const double distance = fingerprintDistance (report.fingerprint, other.fingerprint);
            if (distance < report.nearestDistance)
            {
                report.nearestDistance = distance;
                report.nearest = other.number;
            }
        }
    }
}

juce::String formatLevel (double value, int decimals)
{
    if (!std::isfinite (value))
        return value < 0 ? "-inf" : "inf";
    // A value that rounds to zero prints without a sign.
    if (std::abs (value) < 0.5 * std::pow (10.0, -decimals))
        value = 0.0;
    // With one decimal the threshold is 0.05, so -0.04 prints as 0.0, not -0.0.
    return juce::String (value, decimals);
}

namespace
{
double median (std::vector<double> values)
{
    // Silent programs (-infinity) are dropped so they don't drag the median down; if none remain,
    // the median is -infinity.
    values.erase (std::remove_if (values.begin(), values.end(), [] (double v) { return !std::isfinite (v); }),
                  values.end());
    if (values.empty())
        return -std::numeric_limits<double>::infinity();
    std::sort (values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the two middle values: -20, -18, -16 and -14 give -17.
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

std::vector<double> phraseMedians (const std::vector<ProgramReport>& reports, size_t phraseCount)
{
    std::vector<double> medians;
    for (size_t p = 0; p < phraseCount; ++p)
    {
        std::vector<double> levels;
        for (const auto& report : reports)
            levels.push_back (report.loudness[p].integratedLufs);
        medians.push_back (median (levels));
    }
    return medians;
}

/** The table as rows of cells: a header row, then one row per program. */
std::vector<juce::StringArray> tableCells (const std::vector<ProgramReport>& reports, const juce::StringArray& phrases,
                                           bool withUnits)
{
    // Machine-read tables (no units in the titles) carry one more decimal.
    const int decimals = withUnits ? 1 : 2;
    const auto level = [decimals] (double value) { return formatLevel (value, decimals); };
    const auto medians = phraseMedians (reports, (size_t) phrases.size());
    std::vector<juce::StringArray> rows;
    juce::StringArray header{"#", "program"};
    for (size_t p = 0; p < (size_t) phrases.size(); ++p)
    {
        const auto& name = phrases[(int) p];
        // withUnits chooses display titles or machine names: a phrase named line gets "line I
        // LUFS" or line_i_lufs.
        header.add (name + (withUnits ? " I LUFS" : "_i_lufs"));
        if (p == 0)
            header.add (name + (withUnits ? " dI LU" : "_di_lu"));
        header.add (name + (withUnits ? " LRA LU" : "_lra_lu"));
        header.add (name + (withUnits ? " SP dBFS" : "_sp_dbfs"));
        header.add (name + (withUnits ? " TP dBTP" : "_tp_dbtp"));
        header.add (name + (withUnits ? " clip" : "_clip"));
    }
    header.add ("nearest");
    header.add (withUnits ? "dist dB" : "dist_db");
    rows.push_back (header);

    for (const auto& report : reports)
    {
        juce::StringArray row{juce::String (report.number), report.name};
        for (size_t p = 0; p < (size_t) phrases.size(); ++p)
        {
            const auto& l = report.loudness[p];
            row.add (level (l.integratedLufs));
            if (p == 0)
            {
                // A program at -17.3 against a median of -18.0 shows +0.7, and zero shows +0.0. A
                // silent program or an all-silent median shows -.
                const double deviation = l.integratedLufs - medians[0];
                row.add (std::isfinite (deviation)
                             ? (level (deviation).startsWithChar ('-') ? "" : "+") + level (deviation)
                             : "-");
            }
            row.add (level (l.rangeLu));
            row.add (level (l.samplePeakDbfs));
            row.add (level (l.truePeakDbtp));
            row.add (juce::String (l.clippedSamples));
        }
        // nearest 0 means no neighbour was found.
        row.add (report.nearest > 0 ? juce::String (report.nearest) : "-");
        row.add (report.nearest > 0 ? level (report.nearestDistance) : "-");
        rows.push_back (row);
    }
    return rows;
}

juce::StringArray summaryLines (const std::vector<ProgramReport>& reports, const juce::StringArray& phrases)
{
    juce::StringArray lines;
    const auto medians = phraseMedians (reports, (size_t) phrases.size());
    for (size_t p = 0; p < (size_t) phrases.size(); ++p)
    {
        // The bounds start at opposite infinities so the first finite level sets both.
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        int clipping = 0;
        for (const auto& report : reports)
        {
            const auto& l = report.loudness[p];
            if (std::isfinite (l.integratedLufs))
            {
                lowest = std::min (lowest, l.integratedLufs);
                highest = std::max (highest, l.integratedLufs);
            }
            // Counts programs with any clipped sample, not the samples themselves.
            clipping += l.clippedSamples > 0 ? 1 : 0;
        }
        lines.add (phrases[(int) p] + ": median " + formatLevel (medians[p]) + " LUFS, from " + formatLevel (lowest) +
                   " to " + formatLevel (highest) + " (spread " + formatLevel (highest - lowest) + " LU); " +
                   juce::String (clipping) + " program(s) reach the hard clip");
    }
    if (!phrases.isEmpty())
    {
        juce::StringArray outside;
        for (const auto& report : reports)
        {
            const double deviation = report.loudness[0].integratedLufs - medians[0];
            // Written as a negated <= so that a non-finite deviation counts as outside. That
            // covers a silent program as well as a silent median, whose difference is NaN.
            if (!(std::abs (deviation) <= matchWindowLu))
                outside.add (juce::String (report.number) + " (" + formatLevel (deviation) + ")");
        }
        lines.add ("outside +-" + formatLevel (matchWindowLu) + " LU of the " + phrases[0] +
                   " median: " + (outside.isEmpty() ? juce::String ("none") : outside.joinIntoString (", ")));
    }
    // The closest pairs are where two programs might sound alike: listen to those first.
    struct Pair
    {
        int a, b;
        double distance;
    };
    std::vector<Pair> pairs;
    // Every unordered pair appears once: 32 programs give 32 * 31 / 2 = 496 distances.
    for (size_t i = 0; i < reports.size(); ++i)
        for (size_t j = i + 1; j < reports.size(); ++j)
            pairs.push_back ({reports[i].number, reports[j].number,
                              fingerprintDistance (reports[i].fingerprint, reports[j].fingerprint)});
    // std::sort is not stable, so pairs at equal distance may appear in any order.
    std::sort (pairs.begin(), pairs.end(), [] (const Pair& x, const Pair& y) { return x.distance < y.distance; });
    constexpr size_t pairsShown = 5;
    juce::StringArray closest;
    // Shows at most five pairs; fewer than two programs give no pairs and no line.
    for (size_t i = 0; i < std::min (pairsShown, pairs.size()); ++i)
        closest.add (juce::String (pairs[i].a) + "-" + juce::String (pairs[i].b) + " (" +
                     formatLevel (pairs[i].distance) + " dB)");
    if (!closest.isEmpty())
        lines.add ("closest pairs by spectral fingerprint: " + closest.joinIntoString (", "));
    return lines;
}

/** A cell of a Markdown table: shown safe, and a '|' no longer ends the cell. */
juce::String markdownCell (const juce::String& text)
{
    // A cell holding a|b becomes a\|b.
    return command_line::printable (text).replace ("|", "\\|");
}

/** Every cell passed through `show`. */
std::vector<juce::StringArray> shownCells (std::vector<juce::StringArray> rows,
                                           const std::function<juce::String (const juce::String&)>& show)
{
    for (auto& row : rows)
        for (auto& cell : row.strings)
            cell = show (cell);
    return rows;
}
} // namespace

juce::String formatTable (const std::vector<ProgramReport>& reports, const juce::StringArray& phrases,
                          TableFormat format, const juce::String& heading)
{
    juce::String text;
    if (format == TableFormat::csv)
    {
        // CSV uses the unit-free headers and two decimals.
        for (const auto& row : tableCells (reports, phrases, false))
        {
            juce::StringArray quoted;
            for (const auto& cell : row)
                quoted.add (cell.containsAnyOf (",\"\n") ? cell.replace ("\"", "\"\"").quoted() : cell);
            text << quoted.joinIntoString (",") << "\n";
        }
        return text;
    }

    // Names come from banks and file names: on a terminal and in a Markdown file they are shown safe; CSV
    // keeps them as they are (quoted), for programs that read it.
    if (format == TableFormat::markdown)
    {
        const auto rows = shownCells (tableCells (reports, phrases, true), markdownCell);
        for (size_t r = 0; r < rows.size(); ++r)
        {
            text << "| " << rows[r].joinIntoString (" | ") << " |\n";
            // The alignment row follows the header row only.
            if (r == 0)
            {
                juce::StringArray rule;
                for (int c = 0; c < rows[r].size(); ++c)
                    rule.add (c == 1 ? "---" : "---:");
                text << "|" << rule.joinIntoString ("|") << "|\n";
            }
        }
        text << "\n";
        for (const auto& line : summaryLines (reports, phrases))
            text << "- " << markdownCell (line) << "\n";
        return text;
    }

    // Each column's width is its longest cell over all rows, header included.
    const auto rows = shownCells (tableCells (reports, phrases, true), command_line::printable);
    text << command_line::printable (heading) << "\n\n";
    // widths grows as needed, so rows of different lengths are all measured.
    std::vector<int> widths;
    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
        {
            if ((int) widths.size() <= c)
                widths.push_back (0);
            widths[(size_t) c] = std::max (widths[(size_t) c], row[c].length());
        }
    for (const auto& row : rows)
    {
        juce::String line;
        // Program names are padded on the right and every other cell on the left, with two spaces
        // between columns; trimEnd drops the padding after the last cell.
        for (int c = 0; c < row.size(); ++c)
            line +=
                (c == 1 ? row[c].paddedRight (' ', widths[(size_t) c]) : row[c].paddedLeft (' ', widths[(size_t) c])) +
                "  ";
        text << line.trimEnd() << "\n";
    }
    text << "\n";
    // The summary lines pass through printable, like the cells.
    for (const auto& line : summaryLines (reports, phrases))
        text << command_line::printable (line) << "\n";
    return text;
}
} // namespace bank_report
