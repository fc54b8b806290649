// The routing window's geometry: scale, boxes, panel strip and panels at the window's sizes, and the plain
// hit-test and drawing functions, against the values their definitions give.

#include "gui/routing/RoutingGeometry.h"
#include "gui/EditorLook.h"
#include "gui/routing/MainWindow.h"

#include <gtest/gtest.h>

namespace
{
// Expected geometry for one window size, checked both through the plain functions and through a
// real window.
struct SizeCase
{
    const char* name;
    int width, height;
    float scale;
    int boxWidth, boxHeight, stripHeight, panelWidth;
};

// 70 x 40 boxes, a 250 px strip and 100 px panels at width 1000, all times width / 1000 (truncated).
const SizeCase sizeCases[] = {{"Base", 1000, 600, 1.0f, 70, 40, 250, 100},
                              {"Large", 1500, 900, 1.5f, 105, 60, 375, 150},
                              {"Minimum", 750, 450, 0.75f, 52, 30, 187, 75}};

class RoutingSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (RoutingSize, FunctionsGiveTheScaledGeometry)
{
    const auto& c = GetParam();
    // The scale depends on width only: 1500 gives 1.5 whatever the height.
    const float scale = routing::scaleForWidth (c.width);
    EXPECT_FLOAT_EQ (scale, c.scale);
    const auto box = routing::boxBounds (200.0f, 100.0f, scale);
    // The box origin is the stored position times the scale: (200, 100) at 1.5 gives (300, 150),
    // with a 105 × 60 size.
    EXPECT_EQ (box, juce::Rectangle<int> ((int) (200 * c.scale), (int) (100 * c.scale), c.boxWidth, c.boxHeight));
    EXPECT_EQ (routing::panelStripHeight (c.height, scale), c.stripHeight);
    // The panel width comes from the window width alone: 1500 gives 150.
    EXPECT_EQ (EffectPanel::panelWidthForStrip (c.width), c.panelWidth);
}

TEST_P (RoutingSize, RealWindowLaysOutItsBoxesStripAndPanels)
{
    const auto& c = GetParam();
    QuvexSynthAudioProcessor processor;
    MainWindow window (processor, nullptr);
    auto& view = window.getView();
    view.setSize (c.width, c.height);

    EXPECT_FLOAT_EQ (EditorLook::of (view).globalEffectResizeRatio, c.scale);
    for (const auto& box : view.currentBoxes())
        EXPECT_EQ (box.getWidth() * 1000 + box.getHeight(), c.boxWidth * 1000 + c.boxHeight);
    EXPECT_EQ (view.effectPanel.getBounds(),
               juce::Rectangle<int> (0, c.height - c.stripHeight, c.width, c.stripHeight));
    // Each effect node's panel sits at x = (node - 1) × panel width and fills the strip's height.
    for (int node = nodeReverb; node <= nodeCombFilter; ++node)
    {
        const auto* panel = view.effectPanel.panelFor (node);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> ((node - 1) * c.panelWidth, 0, c.panelWidth, c.stripHeight))
            << node;
    }

    // Resizing the view writes the new size into the processor's state under
    // "lastSizeEffectWindow".
    const auto stored = processor.valueTreeState.state.getChildWithName ("lastSizeEffectWindow");
    EXPECT_EQ ((int) stored.getProperty ("width"), c.width);
    EXPECT_EQ ((int) stored.getProperty ("height"), c.height);
}

INSTANTIATE_TEST_SUITE_P (Sizes, RoutingSize, ::testing::ValuesIn (sizeCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (RoutingWindowSize, OpensAtTheStoredSizeKeptToItsShapeLimitsAndScreen)
{
    const juce::Rectangle<int> bigScreen (0, 0, 4000, 3000);
    EXPECT_EQ (MainWindow::sizeToOpen (1000, 600, bigScreen), juce::Point<int> (1000, 600));
    EXPECT_EQ (MainWindow::sizeToOpen (1500, 900, bigScreen), juce::Point<int> (1500, 900));
    // The shape is kept at 5:3 by raising the height: 1200 × 3 / 5 = 720.
    EXPECT_EQ (MainWindow::sizeToOpen (1200, 300, bigScreen), juce::Point<int> (1200, 720)); // 5:3
    EXPECT_EQ (MainWindow::sizeToOpen (100, 60, bigScreen), juce::Point<int> (750, 450));    // minimum
    // On a 1920 × 1080 screen the height is capped at 1080 and the width follows at 1080 × 5 / 3 =
    // 1800.
    EXPECT_EQ (MainWindow::sizeToOpen (3000, 1800, {0, 0, 1920, 1080}), juce::Point<int> (1800, 1080));
    EXPECT_EQ (MainWindow::sizeToOpen (1500, 900, {}), juce::Point<int> (1500, 900)); // no display known
}

//==============================================================================
TEST (RoutingGeometry, CentresOutputPointsAndHandlesUseIntegerHalves)
{
    // Box a has odd sides, which shows that halves are integer. Its centre is (10 + 35, 20 + 20) =
    // (45, 40), and b's centre is (246, 141).
    const juce::Rectangle<int> a (10, 20, 71, 41), b (211, 121, 70, 40);
    EXPECT_EQ (routing::boxCentre (a), juce::Point<int> (45, 40));
    EXPECT_EQ (routing::outputPoint (a), juce::Point<int> (80, 40)); // x + 2 * (71 / 2)
    // The handle is the integer midpoint of the two centres.
    EXPECT_EQ (routing::handlePoint (a, b), juce::Point<int> ((45 + 246) / 2, (40 + 141) / 2));
    EXPECT_EQ (routing::pixelDistance ({0, 0}, {3, 4}), 5);
    EXPECT_EQ (routing::pixelDistance ({0, 0}, {2, 2}), 2); // 2.83 truncated
}

TEST (RoutingGeometry, DistanceToSegmentIsPerpendicularInsideAndToTheNearerEndOutside)
{
    const juce::Point<int> a (100, 100), b (100, 300);
    EXPECT_FLOAT_EQ (routing::distanceToSegment ({108, 200}, a, b), 8.0f);
    // The point lies before end a on the segment's line, so the distance is measured to a itself:
    // 10.
    EXPECT_FLOAT_EQ (routing::distanceToSegment ({100, 90}, a, b), 10.0f);
    // Past end b, the distance is to b: √(3² + 4²) = 5.
    EXPECT_FLOAT_EQ (routing::distanceToSegment ({103, 304}, a, b), 5.0f);
    EXPECT_FLOAT_EQ (routing::distanceToSegment ({3, 4}, {0, 0}, {0, 0}), 5.0f); // a point-sized segment
    // A slanted segment: (0,0)-(40,30) has length 50; (30,-10) lies 30 * 30 / 50 + 10 * 40 / 50 = 26 from it.
    EXPECT_NEAR (routing::distanceToSegment ({30, -10}, {0, 0}, {40, 30}), 26.0f, 1e-4f);
}

TEST (RoutingGeometry, LevelsShowTwoSignificantDigitsAndSetTheWireOpacity)
{
    EXPECT_EQ (routing::levelText (0.95f), "0.95");
    EXPECT_EQ (routing::levelText (0.5f), "0.5");
    EXPECT_EQ (routing::levelText (1.0f), "1");
    EXPECT_EQ (routing::levelText (0.01f), "0.01");
    // Values are rounded to two significant digits and trailing zeros are dropped, as "0.5" and
    // "1" show.
    EXPECT_EQ (routing::levelText (0.123f), "0.12");
    // (L - 0.01) x 0.7 / 0.99 + 0.3.
    EXPECT_NEAR (routing::wireAlpha (0.01f), 0.3f, 1e-6f);
    EXPECT_NEAR (routing::wireAlpha (1.0f), 1.0f, 1e-6f);
    // (0.505 - 0.01) × 0.7 / 0.99 = 0.35, plus 0.3 gives 0.65.
    EXPECT_NEAR (routing::wireAlpha (0.505f), 0.65f, 1e-6f);
    // The arc: -2.355 + L x 6 x 3.14 x 0.25.
    EXPECT_NEAR (routing::levelArcEnd (1.0f), 2.355f, 1e-5f);
    // 0.5 × 6 × 3.14 × 0.25 = 2.355, which exactly cancels the start angle.
    EXPECT_NEAR (routing::levelArcEnd (0.5f), 0.0f, 1e-5f);
}

TEST (RoutingGeometry, LevelDragMovesTheWholeRangeOverOneHundredPixels)
{
    const float start = (0.95f - 0.01f) / 0.99f;                             // 0.95 normalised in 0.01..1
    // The normalised level rises by a pixel difference of 0.01 when moving up: 0.9495 + 0.5
    // exceeds 1 and is clamped to 1.
    EXPECT_FLOAT_EQ (routing::levelAfterDrag (start, 200.0f, 150.0f), 1.0f); // up 50 px: past the top
    EXPECT_NEAR (routing::levelAfterDrag (0.5f, 200.0f, 210.0f), 0.4f, 1e-6f);
    // 500 px down would subtract 5; the result is clamped to 0.
    EXPECT_FLOAT_EQ (routing::levelAfterDrag (0.1f, 0.0f, 500.0f), 0.0f);
}

TEST (RoutingGeometry, LabelsSitWhereTheWireLeavesRoom)
{
    const juce::Rectangle<int> source (100, 100, 70, 40); // centre (135, 120)
    // Down-right: top-left at the handle, lifted by 20.
    const juce::Rectangle<int> downRight (300, 200, 70, 40); // centre (335, 220), handle (235, 170)
    EXPECT_EQ (routing::levelLabelBounds (source, downRight), juce::Rectangle<int> (235, 150, 30, 20));
    // Up-right: top-left at the handle.
    const juce::Rectangle<int> upRight (300, 0, 70, 40); // centre (335, 20), handle (235, 70)
    EXPECT_EQ (routing::levelLabelBounds (source, upRight), juce::Rectangle<int> (235, 70, 30, 20));
    // Up-left: lifted.
    const juce::Rectangle<int> upLeft (0, 0, 70, 40); // centre (35, 20), handle (85, 70)
    EXPECT_EQ (routing::levelLabelBounds (source, upLeft), juce::Rectangle<int> (85, 50, 30, 20));
    // Level: centred under the handle, inside the 40 px gap to a neighbour.
    const juce::Rectangle<int> neighbour (210, 100, 70, 40); // centre (245, 120), handle (190, 120)
    // The label's x is the handle's x minus half the 30 px width: 190 - 15 = 175.
    EXPECT_EQ (routing::levelLabelBounds (source, neighbour), juce::Rectangle<int> (175, 120, 30, 20));
}

TEST (RoutingGeometry, DraggedBoxesStayInsideTheGraphArea)
{
    const juce::Rectangle<int> area (0, 0, 1000, 350);
    const juce::Point<int> size (70, 40);
    // The point becomes the box centre, so the top-left is (500 - 35, 200 - 20). It is then
    // clamped so the whole box stays in the area: x at most 930 and y at most 310.
    EXPECT_EQ (routing::draggedBoxPosition ({500, 200}, size, area), juce::Point<int> (465, 180));
    EXPECT_EQ (routing::draggedBoxPosition ({5000, 200}, size, area), juce::Point<int> (930, 180));
    EXPECT_EQ (routing::draggedBoxPosition ({500, 5000}, size, area), juce::Point<int> (465, 310));
    EXPECT_EQ (routing::draggedBoxPosition ({-50, -50}, size, area), juce::Point<int> (0, 0));
}

TEST (RoutingGeometry, PressPicksABoxByItsCentreOrStartsAConnectionAtItsOutput)
{
    routing::Boxes boxes;
    for (int i = 0; i < numEffectNodes; ++i)
        boxes[(size_t) i] = {100 + 150 * (i % 6), 100 + 100 * (i / 6), 70, 40};
    auto press = routing::pressAt (boxes, {135 + 29, 120}); // 29 px from In's centre
    EXPECT_EQ (press.box, 0);
    EXPECT_EQ (press.connectionSource, -1);
    // Too far from the centre to pick the box, but near its output point, so a connection starts
    // there.
    press = routing::pressAt (boxes, {178, 125}); // 43 px from the centre, 9 from the output point (170, 120)
    EXPECT_EQ (press.box, -1);
    EXPECT_EQ (press.connectionSource, 0);
    EXPECT_EQ (press.connectionStart, juce::Point<int> (170, 120));
    press = routing::pressAt (boxes, {600, 600});
    EXPECT_EQ (press.box, -1);
    EXPECT_EQ (press.connectionSource, -1);

    routing::Switches switches{};
    // Box 6 is the first box of the second row at (100, 200), so the handle lies between the
    // centres at (135, 170).
    switches[0][6] = true; // In (135, 120) -> Decimator (135, 220)
    // Within 19 px a handle is found, and at 20 px it is not. The segment test below uses a 10 px
    // threshold the same way.
    EXPECT_EQ (routing::handleNear (boxes, switches, {135 + 19, 170}), (routing::Connection{0, 6}));
    EXPECT_FALSE (routing::handleNear (boxes, switches, {135 + 20, 170}).isValid());
    EXPECT_EQ (routing::connectionNearSegment (boxes, switches, {135 + 9, 200}), (routing::Connection{0, 6}));
    EXPECT_FALSE (routing::connectionNearSegment (boxes, switches, {135 + 10, 200}).isValid());
    // (250, 100) is box 1's top-left corner, so a box's edge counts as inside it.
    EXPECT_EQ (routing::boxContaining (boxes, {250, 100}), 1);
    EXPECT_EQ (routing::boxContaining (boxes, {0, 0}), -1);
}
} // namespace
