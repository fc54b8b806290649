/*
 * Renders a grid of program spectrograms into an RGB image and returns it encoded as PNG.
 * drawContactSheet sizes the image from the entry count and paints a header. It then writes each
 * entry's title and subtitle and splits each cell's width among the entry's phrase spectrograms by
 * frame count. drawSpectrogram colours every sixth-octave band through heat, so each frame must
 * hold at least AnalysisBands::sixthOctaveBands levels.
 */
#include "ContactSheet.h"

#include "SpectralFingerprint.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace bank_report
{
namespace
{
constexpr int columnsOfCells = 4;
constexpr int cellWidth = 420;
constexpr int titleHeight = 18;
constexpr int bandHeight = 2; // pixels per sixth-octave band
constexpr int cellGap = 10;
constexpr int margin = 12;
constexpr int headerHeight = 28;
constexpr float lowDb = -100.0f; // drawn black
constexpr float highDb = -10.0f; // drawn white-yellow

juce::Colour heat (float db)
{
    // Linear in dB and clamped: -55 dB maps to (-55 + 100) / 90 = 0.5, and anything at or below
    // -100 dB gets the darkest colour.
    const float x = juce::jlimit (0.0f, 1.0f, (db - lowDb) / (highDb - lowDb));
    // Dark to bright through purple and orange, readable in print and for most colour-blind readers.
    static const juce::ColourGradient gradient = []
    {
        juce::ColourGradient g (juce::Colour (0xff000004), 0.0f, 0.0f, juce::Colour (0xfffcffa4), 1.0f, 0.0f, false);
        g.addColour (0.3, juce::Colour (0xff420a68));
        g.addColour (0.55, juce::Colour (0xff932667));
        g.addColour (0.75, juce::Colour (0xffdd513a));
        g.addColour (0.9, juce::Colour (0xfffca50a));
        return g;
    }();
    return gradient.getColourAtPosition (x);
}

/** Draws one spectrogram into the area, low frequencies at the bottom, taking the loudest frame that
    falls on each pixel column. */
void drawSpectrogram (juce::Image& image, juce::Rectangle<int> area, const std::vector<std::vector<float>>& frames)
{
    if (frames.empty() || area.isEmpty())
        return;
    const int bands = AnalysisBands::sixthOctaveBands;
    for (int x = 0; x < area.getWidth(); ++x)
    {
        // Column x covers frames [first, last): 1000 frames over 400 pixels give column 1 frames 2
        // to 4. With fewer frames than pixels the division gives an empty range, so last is raised
        // to first + 1 and each frame repeats over several columns.
        const size_t first = (size_t) x * frames.size() / (size_t) area.getWidth();
        const size_t last = std::max (first + 1, (size_t) (x + 1) * frames.size() / (size_t) area.getWidth());
        for (int band = 0; band < bands; ++band)
        {
            // first is always below frames.size(), so at least one frame replaces this start
            // value.
            float level = -1000.0f;
            for (size_t f = first; f < last && f < frames.size(); ++f)
                level = std::max (level, frames[f][(size_t) band]);
            const auto colour = heat (level);
            for (int dy = 0; dy < bandHeight; ++dy)
            {
                // Band 0 fills the bottom rows: with the bottom at 200, band 0 takes rows 199 and
                // 198 and band 1 rows 197 and 196. Rows above the area's top are skipped.
                const int y = area.getBottom() - 1 - band * bandHeight - dy;
                if (y >= area.getY())
                    image.setPixelAt (area.getX() + x, y, colour);
            }
        }
    }
}
} // namespace

juce::MemoryBlock drawContactSheet (const std::vector<SheetEntry>& entries, const juce::StringArray& phraseNames)
{
    const int spectrogramHeight = AnalysisBands::sixthOctaveBands * bandHeight;
    const int cellHeight = titleHeight + spectrogramHeight;
    // Rounds up and never goes below one row, so an empty list still gives a valid image: 9
    // entries give (9 + 3) / 4 = 3 rows.
    const int rows = juce::jmax (1, ((int) entries.size() + columnsOfCells - 1) / columnsOfCells);
    // The width depends only on the column count: 2 * 12 + 4 * 420 + 3 * 10 = 1734 pixels.
    const int width = 2 * margin + columnsOfCells * cellWidth + (columnsOfCells - 1) * cellGap;
    const int height = 2 * margin + headerHeight + rows * cellHeight + (rows - 1) * cellGap;

    juce::Image image (juce::Image::RGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1e1e24));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (16.0f, juce::Font::bold));
        g.drawText ("Spectrograms, 40 Hz - 18 kHz (log), " + phraseNames.joinIntoString (" | ") + ", -100 to -10 dBFS",
                    margin, margin, width - 2 * margin, headerHeight - 6, juce::Justification::centredLeft);
    }

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        const int column = (int) i % columnsOfCells;
        const int row = (int) i / columnsOfCells;
        const juce::Rectangle<int> cell (margin + column * (cellWidth + cellGap),
                                         margin + headerHeight + row * (cellHeight + cellGap), cellWidth, cellHeight);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (13.0f, juce::Font::bold));
            g.drawText (entry.title, cell.withHeight (titleHeight), juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xffb0b0c0));
            g.setFont (juce::Font (12.0f));
            g.drawText (entry.subtitle, cell.withHeight (titleHeight), juce::Justification::centredRight);
        }

        // Each phrase gets a share of the width in proportion to its length.
        size_t totalFrames = 0;
        for (const auto* frames : entry.spectrograms)
            totalFrames += frames != nullptr ? frames->size() : 0;
        int x = cell.getX();
        for (size_t p = 0; p < entry.spectrograms.size(); ++p)
        {
            const auto* frames = entry.spectrograms[p];
            if (frames == nullptr || totalFrames == 0)
                continue;
            // The last phrase takes the rest of the cell, so rounding leaves no strip: 320, 160
            // and 320 frames give 168, 84 and the remaining 168 pixels.
            const bool lastPhrase = p + 1 == entry.spectrograms.size();
            const int share =
                lastPhrase ? cell.getRight() - x : (int) ((size_t) cellWidth * frames->size() / totalFrames);
            // Two pixels of each share are left blank as a gap between phrases.
            const juce::Rectangle<int> area (x, cell.getY() + titleHeight, juce::jmax (0, share - 2),
                                             spectrogramHeight);
            drawSpectrogram (image, area, *frames);
            x += share;
        }
    }

    juce::MemoryOutputStream png;
    // A failed encoding yields an empty block.
    if (!juce::PNGImageFormat().writeImageToStream (image, png))
        return {};
    return png.getMemoryBlock();
}
} // namespace bank_report
