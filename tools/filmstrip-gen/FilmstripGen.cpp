// Draws the three knob film strips (one column of 31 square frames, minimum at the top) and writes
// them as PNG files. Run: filmstrip-gen <output folder>; the results live in resources/.

#include "common/CommandLine.h"
#include "common/ToolFiles.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// Frame f shows proportion f / 30, so frame 0 is the minimum, frame 15 the middle (pointer at 12
// o'clock) and frame 30 the maximum.
constexpr int numFrames = 31;
// Sweep of every knob: 135 degrees either side of 12 o'clock (radians, clockwise, JUCE's convention).
constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
// The total sweep is 1.5π radians, which is 270 degrees.
constexpr float endAngle = 0.75f * juce::MathConstants<float>::pi;

// Angle 0 points straight up, and the angle grows clockwise because screen y grows downward. For
// example, angle π/2 gives (centre.x + radius, centre.y).
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle)};
}

// Skips empty or reversed ranges, so frame 0 draws no value arc at all rather than a dot of round
// caps.
void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to, float thickness)
{
    if (to - from < 1.0e-4f)
        return;
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawPointer (juce::Graphics& g, juce::Point<float> c, float inner, float outer, float angle, float thickness)
{
    const juce::Line<float> line (polar (c, inner, angle), polar (c, outer, angle));
    g.drawLine (line, thickness);
}

/** Style of the main knob groups (38 px): graphite body, orange value ring, white pointer. */
void drawStyleA (juce::Graphics& g, float side, float proportion)
{
    // angle = startAngle + proportion × 1.5π, so proportion 0.5 gives angle 0, the top. For side
    // 38 the ring radius is 16.5 and the body radius is 13.
    const juce::Point<float> c (side * 0.5f, side * 0.5f);
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const float ringRadius = side * 0.5f - 2.5f;
    const float bodyRadius = side * 0.5f - 6.0f;

    g.setColour (juce::Colour (0xff2c3035));
    // The full-length track is drawn first and the value arc is drawn over it. Swapping the two
    // would hide the value.
    strokeArc (g, c, ringRadius, startAngle, endAngle, 3.5f);
    // A linear gradient runs between the ring's two end points, so the colour of a value arc
    // depends on how far it reaches.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffb347), polar (c, ringRadius, startAngle),
                                             juce::Colour (0xffff6a00), polar (c, ringRadius, endAngle), false));
    strokeArc (g, c, ringRadius, startAngle, angle, 2.5f);

    // Body: lit from the top left, with a dark rim that separates it from the ring.
    g.setColour (juce::Colour (0xff08090a));
    // A dark disc 1 px larger than the body, which the body then covers, leaves a 1 px rim.
    g.fillEllipse (c.x - bodyRadius - 1.0f, c.y - bodyRadius - 1.0f, 2.0f * bodyRadius + 2.0f,
                   2.0f * bodyRadius + 2.0f);
    // Radial gradient (last argument true) centred above and left of the middle.
    juce::ColourGradient body (juce::Colour (0xff6b7078), c.x - bodyRadius * 0.6f, c.y - bodyRadius * 0.8f,
                               juce::Colour (0xff1d2024), c.x + bodyRadius * 0.5f, c.y + bodyRadius, true);
    g.setGradientFill (body);
    g.fillEllipse (c.x - bodyRadius, c.y - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);
    g.setColour (juce::Colour (0xff2b2f34));
    g.fillEllipse (c.x - bodyRadius * 0.62f, c.y - bodyRadius * 0.62f, bodyRadius * 1.24f, bodyRadius * 1.24f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Inset by half a pixel so that the 1 px stroke lies wholly inside the body's edge.
    g.drawEllipse (c.x - bodyRadius + 0.5f, c.y - bodyRadius + 0.5f, 2.0f * bodyRadius - 1.0f, 2.0f * bodyRadius - 1.0f,
                   1.0f);

    g.setColour (juce::Colour (0xfff6f6f2));
    // The pointer runs from a quarter of the body radius to 1 px short of the body's edge.
    drawPointer (g, c, bodyRadius * 0.25f, bodyRadius - 1.0f, angle, 2.4f);
}

/** Style of the LFO knobs (32 px): flat slate body, cyan ring, cyan pointer dot. */
void drawStyleB (juce::Graphics& g, float side, float proportion)
{
    const juce::Point<float> c (side * 0.5f, side * 0.5f);
    const float angle = startAngle + proportion * (endAngle - startAngle);
    // For side 32, the ring radius is 14 and the body radius is 10.5.
    const float ringRadius = side * 0.5f - 2.0f;
    const float bodyRadius = side * 0.5f - 5.5f;
    const juce::Colour cyan (0xff35d9f0);

    g.setColour (juce::Colour (0xff24323f));
    strokeArc (g, c, ringRadius, startAngle, endAngle, 3.0f);
    g.setColour (cyan);
    strokeArc (g, c, ringRadius, startAngle, angle, 2.2f);

    g.setColour (juce::Colour (0xff0a0e12));
    g.fillEllipse (c.x - bodyRadius - 1.0f, c.y - bodyRadius - 1.0f, 2.0f * bodyRadius + 2.0f,
                   2.0f * bodyRadius + 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff46566a), c.x, c.y - bodyRadius,
                                             juce::Colour (0xff222b36), c.x, c.y + bodyRadius, false));
    g.fillEllipse (c.x - bodyRadius, c.y - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);

    g.setColour (cyan.brighter (0.3f));
    drawPointer (g, c, bodyRadius * 0.15f, bodyRadius - 1.5f, angle, 2.0f);
    // A dot 4 px wide sits on the pointer's line, 2.5 px inside the body's edge.
    const auto tip = polar (c, bodyRadius - 2.5f, angle);
    g.fillEllipse (tip.x - 2.0f, tip.y - 2.0f, 4.0f, 4.0f);
}

/** Style of the filter knobs (32 px): silver body with a black pointer and a ring of green lamps. */
void drawStyleC (juce::Graphics& g, float side, float proportion)
{
    const juce::Point<float> c (side * 0.5f, side * 0.5f);
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const float lampRadius = side * 0.5f - 2.0f;
    const float bodyRadius = side * 0.5f - 5.5f;
    constexpr int numLamps = 11;

    // Eleven lamps sit at proportions 0, 0.1, …, 1, and a lamp is lit once the knob reaches it.
    // For example, frame 3 (3/30) lights lamps 0 and 1. The 1e-4 tolerance keeps 3/30 and 1/10,
    // computed separately in float, from disagreeing.
    for (int i = 0; i < numLamps; ++i)
    {
        const float lampProportion = (float) i / (float) (numLamps - 1);
        const auto p = polar (c, lampRadius, startAngle + lampProportion * (endAngle - startAngle));
        const bool lit = lampProportion <= proportion + 1.0e-4f;
        g.setColour (lit ? juce::Colour (0xff8cff7a) : juce::Colour (0xff233023));
        g.fillEllipse (p.x - 1.6f, p.y - 1.6f, 3.2f, 3.2f);
    }

    g.setColour (juce::Colour (0xff050505));
    g.fillEllipse (c.x - bodyRadius - 1.0f, c.y - bodyRadius - 1.0f, 2.0f * bodyRadius + 2.0f,
                   2.0f * bodyRadius + 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9ecef), c.x - bodyRadius * 0.5f, c.y - bodyRadius,
                                             juce::Colour (0xff6d737a), c.x + bodyRadius * 0.5f, c.y + bodyRadius,
                                             false));
    g.fillEllipse (c.x - bodyRadius, c.y - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);
    g.setColour (juce::Colour (0xffb9bec4));
    g.fillEllipse (c.x - bodyRadius * 0.55f, c.y - bodyRadius * 0.55f, bodyRadius * 1.1f, bodyRadius * 1.1f);

    g.setColour (juce::Colour (0xff101214));
    // Inner radius 0, so this pointer starts at the very centre.
    drawPointer (g, c, 0.0f, bodyRadius - 0.5f, angle, 2.4f);
}

using FrameDrawer = std::function<void (juce::Graphics&, float, float)>;

juce::Image drawStrip (int side, const FrameDrawer& draw)
{
    // One column of frames, cleared to transparent: 38 × 1178 px for side 38, and 32 × 992 px for
    // side 32.
    juce::Image strip (juce::Image::ARGB, side, side * numFrames, true);
    {
        // The Graphics lives in its own block, so all drawing is finished before the image is
        // returned.
        juce::Graphics g (strip);
        for (int frame = 0; frame < numFrames; ++frame)
        {
            // setOrigin is relative and reduceClipRegion only narrows the clip. Without restoring
            // both for each frame, the offsets would add up and later frames would be clipped
            // away.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, frame * side, side, side);
            g.setOrigin (0, frame * side);
            draw (g, (float) side, (float) frame / (float) (numFrames - 1));
        }
    }
    return strip;
}

// Encodes into memory first, so a failed encoding ends the run through command_line::fail before
// the target is written.
void writePng (tool_files::OutputFile& output, const juce::Image& image)
{
    juce::MemoryOutputStream bytes;
    if (!juce::PNGImageFormat().writeImageToStream (image, bytes))
        command_line::fail ("cannot encode " + output.getTarget().getFullPathName(), command_line::exitFailure);
    output.writeAll (bytes.getData(), bytes.getDataSize());
}

/** A contact sheet for judging the artwork: a few frames of every strip, magnified, on a panel-coloured
    background. */
juce::Image drawPreview (const std::vector<std::pair<juce::Image, int>>& strips)
{
    // Each cell is 176 px square, and a frame is drawn at side × 4 (152 or 128 px) in its cell's
    // top left. Three strips give a sheet of 1056 × 528 px.
    constexpr int zoom = 4;
    const int frames[] = {0, 1, 8, 15, 23, 30};
    constexpr int cell = 44 * zoom;
    juce::Image sheet (juce::Image::RGB, cell * 6, cell * (int) strips.size(), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff0a0a0a));
    // Nearest-neighbour scaling keeps each source pixel a sharp 4 × 4 block.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    for (int row = 0; row < (int) strips.size(); ++row)
    {
        const auto& [strip, side] = strips[(size_t) row];
        for (int column = 0; column < 6; ++column)
            g.drawImage (strip, column * cell, row * cell, side * zoom, side * zoom, 0, frames[column] * side, side,
                         side);
    }
    return sheet;
}

void printUsage (std::ostream& stream)
{
    stream << "usage: filmstrip-gen OUTPUT-FOLDER [PREVIEW.png]\n"
              "Draws the knob film strips knobstripA.png, knobstripB.png and knobstripC.png into OUTPUT-FOLDER\n"
              "(created when missing), and with PREVIEW.png also a magnified contact sheet of their frames.\n"
              "Every target is checked before drawing; each file is written beside its target and moved over it\n"
              "when complete (a link stays a link).\n"
              "options:\n"
              "  --help   print this and exit\n"
              "Exit status: 0 written (or --help); 1 a file that cannot be written (the message names it); 2 a bad\n"
              "command line or a target that is not a regular file (or OUTPUT-FOLDER not a folder); 130, 129, 143\n"
              "stopped by SIGINT, SIGHUP, SIGTERM (temporary files removed).\n";
}
} // namespace

int main (int argc, char** argv)
{
    // Exit status: 0 written (or --help), 1 a file could not be written, 2 a bad command line.
    const auto args = command_line::argumentsOf (argc, argv);
    // --help is handled first. Any other argument starting with "-" is rejected before the count
    // of one or two arguments is checked.
    if (command_line::printUsageIfAsked (args, printUsage))
        return command_line::exitSuccess;
    for (const auto& arg : args)
        if (arg.startsWith ("-"))
            return command_line::badCommandLine ("filmstrip-gen", command_line::unknownArgument (arg));
    if (args.isEmpty() || args.size() > 2)
        return command_line::usageOnError (printUsage);

    const juce::ScopedJuceInitialiser_GUI juce;
    return command_line::runReportingFailures (
        "filmstrip-gen",
        [&]
        {
            // Relative arguments are resolved against the working directory, and getChildFile
            // keeps absolute paths as they are.
            const auto cwd = juce::File::getCurrentWorkingDirectory();
            const auto folder = cwd.getChildFile (args[0]);
            // Every target is checked before anything is created, drawn or written.
            std::optional<tool_files::OutputFile> previewFile;
            if (args.size() > 1) // optional contact sheet, for looking at the artwork
                previewFile.emplace (cwd.getChildFile (args[1]), "the preview");
            // An existing non-folder gives the usage exit status. A missing folder is created, and
            // a failure to create it gives the failure status.
            if (folder.exists() && !folder.isDirectory())
                command_line::fail ("the output folder " + folder.getFullPathName() + " is not a folder",
                                    command_line::exitUsage);
            if (!folder.isDirectory() && !folder.createDirectory())
                command_line::fail ("cannot create the output folder " + folder.getFullPathName(),
                                    command_line::exitFailure);

            tool_files::OutputFile fileA (folder.getChildFile ("knobstripA.png"), "the film strip");
            tool_files::OutputFile fileB (folder.getChildFile ("knobstripB.png"), "the film strip");
            tool_files::OutputFile fileC (folder.getChildFile ("knobstripC.png"), "the film strip");

            // Frame sides: 38 px for the knob groups, 32 px for the LFO and filter knobs.
            const auto stripA = drawStrip (38, drawStyleA);
            const auto stripB = drawStrip (32, drawStyleB);
            const auto stripC = drawStrip (32, drawStyleC);
            writePng (fileA, stripA);
            writePng (fileB, stripB);
            writePng (fileC, stripC);
            std::cout << "wrote film strips to " << command_line::printable (folder.getFullPathName()) << "\n";
            if (previewFile)
            {
                // Each strip is passed with its frame side, which drawPreview needs to find frames
                // in the column.
                writePng (*previewFile, drawPreview ({{stripA, 38}, {stripB, 32}, {stripC, 32}}));
                std::cout << "wrote " << command_line::printable (previewFile->getTarget().getFullPathName()) << "\n";
            }
            return command_line::exitSuccess;
        });
}
