/*
 * Tests the film-strip knob drawing. Each look's knob image is a column of 31 square frames,
 * filmStripFrame turns a knob value into a frame index, and drawFilmStripKnob copies that frame
 * unscaled into a target area. Drawn frames are told apart by using a strip whose frames each have
 * their own grey level. A last test checks that a pressed shadowed button draws its face two
 * pixels down and right.
 */
#include "gui/KnobLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct StripCase
{
    const char* name;
    int width;
    int height;
    // Builds the look and returns its knob image; captureless lambdas convert to this function
    // pointer, so loading happens inside each test.
    juce::Image (*load)();
};

// Each height is the width times 31: 38 × 31 = 1178 and 32 × 31 = 992.
const StripCase stripCases[] = {
    {"A", 38, 1178, [] { return KnobLookAndFeel().knobImage; }},
    {"EffectA", 38, 1178, [] { return KnobLookAndFeelSpecialForEffect().knobImage; }},
    {"B", 32, 992, [] { return KnobLookAndFeel2().knobImage; }},
    {"C", 32, 992, [] { return KnobLookAndFeel3().knobImage; }},
};

class FilmStripSize : public ::testing::TestWithParam<StripCase>
{
};

TEST_P (FilmStripSize, HasExactSizeAndThirtyOneSquareFrames)
{
    const auto& c = GetParam();
    const auto strip = c.load();
    ASSERT_TRUE (strip.isValid());
    EXPECT_EQ (strip.getWidth(), c.width);
    EXPECT_EQ (strip.getHeight(), c.height);
    // Integer division, so together with the exact heights above this pins the count at 31 square
    // frames.
    EXPECT_EQ (strip.getHeight() / strip.getWidth(), 31);
}

INSTANTIATE_TEST_SUITE_P (KnobLookAndFeel, FilmStripSize, ::testing::ValuesIn (stripCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (KnobLookAndFeel, FrameIsLinearInTheValueAndRoundedUp)
{
    using knob_drawing::filmStripFrame;
    EXPECT_EQ (filmStripFrame (0.01, 0.01, 5.0, 31), 0);          // minimum
    EXPECT_EQ (filmStripFrame (5.0, 0.01, 5.0, 31), 30);          // maximum
    EXPECT_EQ (filmStripFrame (0.01 + 1.0e-6, 0.01, 5.0, 31), 1); // just above the minimum
    EXPECT_EQ (filmStripFrame (0.5, 0.0, 1.0, 31), 15);           // 30 x 0.5
    EXPECT_EQ (filmStripFrame (0.51, 0.0, 1.0, 31), 16);          // ceil (15.3)
    EXPECT_EQ (filmStripFrame (1.0, 1.0, 1.0, 31), 0);            // empty range
}

/** A strip whose frame k is filled with grey level 8k + 10, so that a pixel tells which frame was drawn. */
juce::Image codedStrip (int side)
{
    juce::Image strip (juce::Image::ARGB, side, side * 31, true);
    juce::Graphics g (strip);
    for (int k = 0; k < 31; ++k)
    {
        // k = 30 gives 250, so every frame's level fits in a uint8 and differs from every other by
        // 8.
        const auto level = (juce::uint8) (8 * k + 10);
        g.setColour (juce::Colour (level, level, level));
        g.fillRect (0, k * side, side, side);
    }
    return strip;
}

struct BlitCase
{
    const char* name;
    int side;
    juce::Rectangle<int> area;
    double value; // on a 0..1 knob
    juce::Point<int> expectedTopLeft;
    int expectedFrame;
};

// In the tall case the 32-pixel frame is centred in a 60-pixel height, (60 - 32) / 2 = 14, giving
// y = 34; x is 10 - 1 = 9.
const BlitCase blitCases[] = {
    // A square area: the frame sits at the area's top-left, one pixel further left, never scaled.
    {"Square44WithStripA", 38, {10, 20, 44, 44}, 0.0, {9, 20}, 0},
    // A tall area: the frame is centred vertically.
    {"Tall32x60WithStripB", 32, {10, 20, 32, 60}, 1.0, {9, 34}, 30},
    {"HalfwayFrame", 38, {0, 0, 38, 38}, 0.5, {-1, 0}, 15},
};

class FilmStripBlit : public ::testing::TestWithParam<BlitCase>
{
};

TEST_P (FilmStripBlit, DrawsTheChosenFrameUnscaledAtItsPlace)
{
    const auto& c = GetParam();
    const auto strip = codedStrip (c.side);
    juce::Slider knob;
    knob.setRange (0.0, 1.0);
    knob.setValue (c.value);

    // The target starts cleared, so any pixel the blit did not touch has alpha 0.
    juce::Image target (juce::Image::ARGB, 120, 120, true);
    {
        juce::Graphics g (target);
        knob_drawing::drawFilmStripKnob (g, strip, c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight(),
                                         knob);
    }
    const auto level = (juce::uint8) (8 * c.expectedFrame + 10);
    const auto topLeft = c.expectedTopLeft;
    // A frame starting at x = -1 is clipped at the image edge, so its top-left is checked at
    // column 0 instead.
    const auto inside = topLeft.x >= 0 ? topLeft : juce::Point<int> (0, topLeft.y);
    EXPECT_EQ (target.getPixelAt (inside.x, inside.y).getRed(), level);
    EXPECT_EQ (target.getPixelAt (topLeft.x + c.side - 1, topLeft.y + c.side - 1).getRed(), level);
    // A transparent pixel just past the frame's right or bottom edge shows that the frame was not
    // stretched to fill a larger area.
    EXPECT_EQ (target.getPixelAt (topLeft.x + c.side, topLeft.y + c.side - 1).getAlpha(), 0); // not scaled
    EXPECT_EQ (target.getPixelAt (topLeft.x + c.side - 1, topLeft.y + c.side).getAlpha(), 0);
    // Only checked when a row above the frame exists inside the image.
    if (topLeft.y > 0)
    {
        EXPECT_EQ (target.getPixelAt (inside.x, topLeft.y - 1).getAlpha(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (KnobLookAndFeel, FilmStripBlit, ::testing::ValuesIn (blitCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (KnobLookAndFeel, PressedButtonFaceSinksTwoPixelsOntoItsShadow)
{
    juce::TextButton button ("x");
    button.setSize (40, 20);
    const juce::Colour face (0xff2040ff);
    for (const bool down : {false, true})
    {
        juce::Image target (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (target);
            knob_drawing::drawShadowedButtonBackground (g, button, face, down);
        }
        // A pressed face moves by 2 pixels in both directions; the checks at offset and offset +
        // (35, 15) sample its top-left and bottom-right.
        const int offset = down ? 2 : 0;
        EXPECT_EQ (target.getPixelAt (offset, offset), face) << "down=" << down;
        EXPECT_EQ (target.getPixelAt (offset + 35, offset + 15), face) << "down=" << down;
        if (down)
        {
            EXPECT_EQ (target.getPixelAt (0, 0).getAlpha(), 0); // the face has left the top-left corner
        }
        // The shadow shows below and right of the face.
        EXPECT_NE (target.getPixelAt (39, 19), face) << "down=" << down;
        // The bottom-right corner holds shadow, so it has some alpha but is not the face colour.
        EXPECT_GT (target.getPixelAt (39, 19).getAlpha(), 0) << "down=" << down;
    }
}
} // namespace
