/*
 * Turns stored box coordinates and the window's width into pixel geometry, and answers the routing
 * window's hit tests from that geometry. A caller builds the Boxes array with boxBounds at the
 * current scale and passes it, with the Switches, to pressAt, handleNear and
 * connectionNearSegment, which check nodes in index order and return the first match. The painting
 * helpers (wire curves, alpha, label placement, arc angle) and the drag helpers only compute
 * values from their arguments. No state is kept between calls, so they can be called in any order.
 */
#include "gui/routing/RoutingGeometry.h"

#include <cmath>

namespace routing
{
namespace
{
constexpr float arcStart = -2.355f;       // rad: the level arc's track runs from -3/4 pi ...
constexpr float arcSweepPerLevel = 4.71f; // rad: ... over 6 x 3.14 x 0.25 at level 1
constexpr int labelLift = 20;             // px the label moves up when the wire would cross it
} // namespace

float scaleForWidth (int windowWidth) noexcept
{
    // A window 1500 px wide gives scale 1.5, and one 750 px wide gives 0.5.
    return (float) windowWidth / (float) baseWindowWidth;
}

juce::Rectangle<int> boxBounds (float xCoord, float yCoord, float scale) noexcept
{
    // Each value is truncated separately: (100, 50) at scale 1.5 gives x 150, y 75, size 105 x 60.
    return {(int) (xCoord * scale), (int) (yCoord * scale), (int) ((float) baseBoxWidth * scale),
            (int) ((float) baseBoxHeight * scale)};
}

int panelStripHeight (int windowHeight, float scale) noexcept
{
    // The strip never exceeds the window's own height: at scale 1 in a 600 px window it is 250 px.
    return juce::jmin (windowHeight, (int) ((float) basePanelStripHeight * scale));
}

juce::Point<int> boxCentre (juce::Rectangle<int> box) noexcept
{
    return {box.getX() + box.getWidth() / 2, box.getY() + box.getHeight() / 2};
}

juce::Point<int> outputPoint (juce::Rectangle<int> box) noexcept
{
    // Doubling the integer half matches boxCentre's rounding, so a box 105 px wide gives x + 104,
    // not its right edge.
    return {box.getX() + 2 * (box.getWidth() / 2), box.getY() + box.getHeight() / 2};
}

juce::Point<int> handlePoint (juce::Rectangle<int> source, juce::Rectangle<int> destination) noexcept
{
    const auto a = boxCentre (source);
    const auto b = boxCentre (destination);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

int pixelDistance (juce::Point<int> a, juce::Point<int> b) noexcept
{
    return (int) std::hypot ((double) (a.x - b.x), (double) (a.y - b.y));
}

float distanceToSegment (juce::Point<int> p, juce::Point<int> a, juce::Point<int> b) noexcept
{
    const auto ab = (b - a).toDouble();
    const auto ap = (p - a).toDouble();
    const double lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // A zero-length segment (both centres equal) takes t = 0, so the distance to a is used.
    const double t = lengthSquared > 0.0 ? (ap.x * ab.x + ap.y * ab.y) / lengthSquared : 0.0;
    if (t <= 0.0)
        return (float) std::hypot (ap.x, ap.y);
    if (t >= 1.0)
        return (float) std::hypot ((double) (p.x - b.x), (double) (p.y - b.y));
    // Perpendicular distance: |cross product| / |ab|.
    return (float) (std::abs (ab.x * ap.y - ab.y * ap.x) / std::sqrt (lengthSquared));
}

juce::Path wireCurve (juce::Point<float> start, juce::Point<float> end)
{
    juce::Path path;
    path.startNewSubPath (start);
    // The control points sit 60 px right of the start and 60 px left of the end, so a wire always
    // leaves rightwards and arrives from the left, looping when the destination lies left of the
    // source.
    path.cubicTo (start.translated (wireBend, 0.0f), end.translated (-wireBend, 0.0f), end);
    return path;
}

juce::Path connectionCurve (juce::Rectangle<int> source, juce::Rectangle<int> destination)
{
    // Wires run between box centre heights, not the output point used for presses.
    const juce::Point<float> start ((float) (source.getRight() + wireStartGap), (float) boxCentre (source).y);
    const juce::Point<float> end ((float) (destination.getX() - wireEndGap), (float) boxCentre (destination).y);
    return wireCurve (start, end);
}

float wireAlpha (float level) noexcept
{
    constexpr float minimumLevel = 0.01f;
    constexpr float minimumAlpha = 0.3f;
    // A linear map from 0.01..1 onto 0.3..1: level 0.5 gives 0.49 x 0.7 / 0.99 + 0.3, about 0.65.
    return (level - minimumLevel) * (1.0f - minimumAlpha) / (1.0f - minimumLevel) + minimumAlpha;
}

juce::String levelText (float level)
{
    // Two significant digits: 0.123 shows as 0.12, and 1.0 as 1.
    return juce::String::formatted ("%.2g", (double) level);
}

juce::Rectangle<int> levelLabelBounds (juce::Rectangle<int> source, juce::Rectangle<int> destination) noexcept
{
    const auto handle = handlePoint (source, destination);
    const auto from = boxCentre (source);
    const auto to = boxCentre (destination);
    // A wire that runs (nearly) level is level at its handle too: the label sits centred under it, which
    // keeps it inside the gap between two neighbouring boxes.
    if (std::abs (to.y - from.y) < source.getHeight() / 2)
        return {handle.x - labelWidth / 2, handle.y, labelWidth, labelHeight};
    // Centres (100, 100) and (300, 300) run down-right, so the label's top-left moves from the
    // handle (200, 200) to (200, 180). Equal x or equal y sets neither flag.
    const bool downRight = to.x > from.x && to.y > from.y;
    const bool upLeft = to.x < from.x && to.y < from.y;
    const int lift = (downRight || upLeft) ? labelLift : 0;
    return {handle.x, handle.y - lift, labelWidth, labelHeight};
}

float levelArcEnd (float level) noexcept
{
    // Level 0 ends at the track start, level 0.5 at 0 (straight up), level 1 at 2.355.
    return arcStart + level * arcSweepPerLevel;
}

float levelAfterDrag (float normalisedLevel, float lastY, float mouseY) noexcept
{
    // Dragging up 25 px (lastY 200, mouseY 175) raises 0.5 to 0.75; the result is clamped to 0..1.
    return juce::jlimit (0.0f, 1.0f, normalisedLevel + (lastY - mouseY) / levelDragRange);
}

juce::Point<int> draggedBoxPosition (juce::Point<int> mouse, juce::Point<int> boxSize,
                                     juce::Rectangle<int> area) noexcept
{
    const int halfWidth = boxSize.x / 2;
    const int halfHeight = boxSize.y / 2;
    // The right and bottom clamps come first and the left and top last, so in an area narrower
    // than the box the left edge wins.
    const int centreX = juce::jmin (mouse.x, area.getRight() - halfWidth);
    const int centreY = juce::jmin (mouse.y, area.getBottom() - halfHeight);
    return {juce::jmax (area.getX(), centreX - halfWidth), juce::jmax (area.getY(), centreY - halfHeight)};
}

int boxContaining (const Boxes& boxes, juce::Point<int> p) noexcept
{
    // Where boxes overlap, the lower node index wins.
    for (int i = 0; i < numEffectNodes; ++i)
        if (boxes[(size_t) i].contains (p))
            return i;
    return -1;
}

Press pressAt (const Boxes& boxes, juce::Point<int> p) noexcept
{
    Press press;
    for (int i = 0; i < numEffectNodes; ++i)
    {
        const auto& box = boxes[(size_t) i];
        if (pixelDistance (p, boxCentre (box)) < pressRadius)
        {
            press.box = i;
            press.connectionSource = -1;
            return press;
        }
        // A later output-point hit overwrites an earlier one, but a centre hit on a later box
        // still returns with the source cleared.
        if (pixelDistance (p, outputPoint (box)) < pressRadius)
        {
            press.connectionSource = i;
            press.connectionStart = outputPoint (box);
        }
    }
    return press;
}

Connection handleNear (const Boxes& boxes, const Switches& switches, juce::Point<int> p) noexcept
{
    // Only switched-on connections are tested.
    for (int r = 0; r < numEffectNodes; ++r)
        for (int c = 0; c < numEffectNodes; ++c)
            if (switches[(size_t) r][(size_t) c] &&
                pixelDistance (p, handlePoint (boxes[(size_t) r], boxes[(size_t) c])) < handleRadius)
                return {r, c};
    return {};
}

Connection connectionNearSegment (const Boxes& boxes, const Switches& switches, juce::Point<int> p) noexcept
{
    // Measured to the straight line between centres, not to the drawn curve, so a point on a
    // strongly bent wire may not match.
    for (int r = 0; r < numEffectNodes; ++r)
        for (int c = 0; c < numEffectNodes; ++c)
            if (switches[(size_t) r][(size_t) c] &&
                distanceToSegment (p, boxCentre (boxes[(size_t) r]), boxCentre (boxes[(size_t) c])) <
                    (float) deleteDistance)
                return {r, c};
    return {};
}
} // namespace routing
