/*
 * Draws the shared backgrounds that the editor's displays and live views paint behind their
 * curves. A translucent radial overlay is laid over either the window colour with a grey frame and
 * rounded outline, or solid black. For live views, LiveViewFrameCache renders that
 * black-plus-overlay frame into an image and rebuilds it only when the size or overlay colour
 * changes. placeCurves and setColour give every display the same inset and per-set colours.
 */
#include "gui/displays/DisplayFrame.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

namespace display_frame
{
namespace
{
constexpr juce::uint32 overlayEdgeColour = 0x33000000; // black at alpha 0x33 at the bottom centre
} // namespace

void fillOverlay (juce::Graphics& g, int width, int height, juce::Colour overlay)
{
    // Integer halving before the cast: a width of 101 puts the gradient centre at x = 50.
    const auto centreX = (float) (width / 2);
    // The final true makes the gradient radial, so its radius is the distance from the top centre
    // to the bottom centre, which is the full height.
    g.setGradientFill (
        juce::ColourGradient (overlay, centreX, 0.0f, juce::Colour (overlayEdgeColour), centreX, (float) height, true));
    g.fillAll();
}

void paintDisplayFrame (juce::Graphics& g, juce::Component& display)
{
    constexpr float outlineCorner = 10.0f;
    constexpr float outlineThickness = 2.0f;

    // Order matters: background first, then grey rect and rounded outline, and last the
    // translucent overlay tinting all of them.
    g.fillAll (display.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (juce::Colours::grey);
    g.drawRect (display.getLocalBounds(), 1);
    g.setColour (mybordercolour);
    g.drawRoundedRectangle (display.getLocalBounds().toFloat(), outlineCorner, outlineThickness);
    fillOverlay (g, display.getWidth(), display.getHeight(), EditorLook::of (display).myFromDrawBackgroundColour);
}

void fillLiveViewFrame (juce::Graphics& g, int width, int height, juce::Colour overlay)
{
    g.fillAll (juce::Colours::black);
    fillOverlay (g, width, height, overlay);
}

void LiveViewFrameCache::draw (juce::Graphics& g, int width, int height, juce::Colour overlayColour)
{
    // Skips a zero-size view rather than allocating an empty image.
    if (width <= 0 || height <= 0)
        return;
    // Rebuilds on first use, on any size change, or when the overlay colour differs from the one
    // the image was drawn with; otherwise the cached pixels are copied.
    if (!image.isValid() || image.getWidth() != width || image.getHeight() != height || overlay != overlayColour)
    {
        // No clearing is needed because fillLiveViewFrame paints every pixel opaque black first.
        image = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics frame (image);
        fillLiveViewFrame (frame, width, height, overlayColour);
        overlay = overlayColour;
    }
    g.drawImageAt (image, 0, 0);
}

void placeCurves (juce::Component& display, juce::Component& set1Curve, juce::Component& set2Curve)
{
    // A 200 x 100 display gives both curves the area (5, 5, 190, 90).
    const auto area = display.getLocalBounds().reduced (curveMargin);
    set1Curve.setBounds (area);
    set2Curve.setBounds (area);
}

juce::Colour setColour (int set)
{
    // Set 1 gets orange-red; 0 and any other value get orange.
    return set == 1 ? juce::Colours::orangered : juce::Colours::orange;
}
} // namespace display_frame
