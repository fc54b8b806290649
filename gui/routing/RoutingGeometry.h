#pragma once

// Geometry and hit tests of the effect routing window as plain functions of sizes and parameter values:
// where each box, wire, handle and label sits, and which box or connection the mouse is on. The window
// calls them to paint and to edit; the tests call them too.

#include "engine/ParametersData.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace routing
{
constexpr int baseWindowWidth = 1000;     // px; the window's scale is its width over this
constexpr int baseWindowHeight = 600;     // px; the window keeps this 5:3 shape
constexpr int baseBoxWidth = 70;          // px at scale 1
constexpr int baseBoxHeight = 40;         // px at scale 1
constexpr int basePanelStripHeight = 250; // px at scale 1: the effect panels docked at the bottom

constexpr int pressRadius = 30;          // px from a box centre (or its output point) that picks it
constexpr int handleRadius = 20;         // px from a connection handle that hovers or grabs it
constexpr int deleteDistance = 10;       // px from the centre-to-centre segment that offers "Delete"
constexpr float levelDragRange = 100.0f; // px of vertical drag that sweep a level across its whole range

constexpr int wireStartGap = 13;  // px from a box's right edge to the start of its outgoing wires
constexpr int wireEndGap = 10;    // px from a box's left edge to the end of its incoming wires
constexpr float wireBend = 60.0f; // px from each end to the curve's control points
constexpr int labelWidth = 30;    // px, level label
constexpr int labelHeight = 20;   // px, level label

/** A connection source -> destination (node indices); -1 for none. */
struct Connection
{
    int source = -1;
    int destination = -1;

    bool isValid() const noexcept { return source >= 0 && destination >= 0; }
    bool operator== (const Connection& other) const noexcept
    {
        return source == other.source && destination == other.destination;
    }
    bool operator!= (const Connection& other) const noexcept { return !(*this == other); }
};

/** Box of every node, in window pixels, in node order. */
using Boxes = std::array<juce::Rectangle<int>, numEffectNodes>;
/** [source][destination]: the connection's switch is exactly 1. */
using Switches = std::array<std::array<bool, numEffectNodes>, numEffectNodes>;

/** Scale of a window of this width: width / 1000. */
float scaleForWidth (int windowWidth) noexcept;
/** A node's box: stored coordinates (unscaled window units) times the scale, 70 x 40 times the scale. */
juce::Rectangle<int> boxBounds (float xCoord, float yCoord, float scale) noexcept;
/** Height of the docked panel strip: min(window height, 250 x scale). */
int panelStripHeight (int windowHeight, float scale) noexcept;

/** Centre of a box, with integer halves. */
juce::Point<int> boxCentre (juce::Rectangle<int> box) noexcept;
/** Midpoint of a box's right edge, where connection drags start. */
juce::Point<int> outputPoint (juce::Rectangle<int> box) noexcept;
/** Handle of a connection: the midpoint between the two box centres. */
juce::Point<int> handlePoint (juce::Rectangle<int> source, juce::Rectangle<int> destination) noexcept;
/** Distance in whole pixels (truncated). */
int pixelDistance (juce::Point<int> a, juce::Point<int> b) noexcept;
/** Distance from p to the segment a-b: perpendicular when the foot falls inside, else to the nearer end. */
float distanceToSegment (juce::Point<int> p, juce::Point<int> a, juce::Point<int> b) noexcept;

/** A wire's curve from start to end, bending 60 px horizontally out of and into its ends. */
juce::Path wireCurve (juce::Point<float> start, juce::Point<float> end);
/** Wire drawn between two boxes: from 13 px right of the source to 10 px left of the destination. */
juce::Path connectionCurve (juce::Rectangle<int> source, juce::Rectangle<int> destination);
/** Opacity of a wire carrying this level (0.01..1): 0.3 for the quietest, 1 for full level. */
float wireAlpha (float level) noexcept;
/** A level with two significant digits: 0.95, 0.5, 1. */
juce::String levelText (float level);
/** The 30 x 20 level label beside the handle, on the side the wire leaves free: centred under the handle
    of a (nearly) level wire; otherwise its top-left corner at the handle, moved up by 20 px when the wire
    runs down-right or up-left (where it would cross the label). */
juce::Rectangle<int> levelLabelBounds (juce::Rectangle<int> source, juce::Rectangle<int> destination) noexcept;
/** End angle (radians, clockwise from 12 o'clock) of the level arc; the track runs from -2.355 to 2.355. */
float levelArcEnd (float level) noexcept;

/** Normalised level after a vertical drag step from lastY to mouseY: up raises it, 100 px = full range. */
float levelAfterDrag (float normalisedLevel, float lastY, float mouseY) noexcept;
/** Top-left of a box of boxSize dragged by its centre to mouse, kept inside area (the graph above the
    panels): never past the right or bottom edge, never below 0. */
juce::Point<int> draggedBoxPosition (juce::Point<int> mouse, juce::Point<int> boxSize,
                                     juce::Rectangle<int> area) noexcept;

/** First box (node order) whose rectangle contains p, or -1. */
int boxContaining (const Boxes& boxes, juce::Point<int> p) noexcept;

/** What a mouse press at p picks: a box (by its centre) and/or the start of a connection drag (by a box's
    output point). The search stops at the first box picked by its centre; a picked box wins over a
    connection start. */
struct Press
{
    int box = -1;              // pressed box, or -1
    int connectionSource = -1; // box whose output point was pressed, or -1
    juce::Point<int> connectionStart;
};
Press pressAt (const Boxes& boxes, juce::Point<int> p) noexcept;

/** First connection (row-major order) whose handle is closer than 20 px to p. */
Connection handleNear (const Boxes& boxes, const Switches& switches, juce::Point<int> p) noexcept;
/** First connection (row-major order) whose centre-to-centre segment is closer than 10 px to p. */
Connection connectionNearSegment (const Boxes& boxes, const Switches& switches, juce::Point<int> p) noexcept;
} // namespace routing
