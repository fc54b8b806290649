/*
 * Paints a control strip's background from the panel colour that EditorLook::of finds for the
 * strip, fading to a darker copy of it at the bottom edge.
 */
#include "gui/strips/StripPainting.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

void paintStripBackground (juce::Graphics& g, juce::Component& strip)
{
    constexpr float shade = 0.71428573f; // red, green and blue at the bottom, relative to the top
    constexpr float cornerSize = 10.0f;
    constexpr float outlineThickness = 2.0f;

    const auto bounds = strip.getLocalBounds().toFloat();
    const auto mycolour = EditorLook::of (strip).mycolour;
    // Only red, green and blue are scaled and alpha is kept. A top red of 0.7 gives about 0.5 at
    // the bottom (0.7 × 0.71428573).
    const auto bottom = juce::Colour::fromFloatRGBA (mycolour.getFloatRed() * shade, mycolour.getFloatGreen() * shade,
                                                     mycolour.getFloatBlue() * shade, mycolour.getFloatAlpha());
    g.setGradientFill (juce::ColourGradient::vertical (mycolour, bounds.getY(), bottom, bounds.getBottom()));
    g.fillAll();
    g.setColour (mybordercolour);
    // The stroke is centred on the path, so shrinking the rectangle by half the thickness keeps
    // the whole outline inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (outlineThickness / 2), cornerSize, outlineThickness);
}
