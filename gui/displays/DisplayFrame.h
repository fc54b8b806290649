#pragma once

// The frame behind the curves of the editor's displays and live views. The envelope, filter and waveform
// displays and the spectrum analyser and oscilloscope all show their curves over the translucent overlay that
// the "Lights" strip sets (myFromDrawBackgroundColour), a radial gradient from the top centre.

#include <juce_gui_basics/juce_gui_basics.h>

namespace display_frame
{
/** Margin (px) between a display's frame and its curves. */
inline constexpr int curveMargin = 5;

/** The translucent overlay over the clip region of a width x height display: a radial gradient from
    `overlay` (the editor's myFromDrawBackgroundColour) at the top centre to black at alpha 0x33 at the
    bottom centre. */
void fillOverlay (juce::Graphics& g, int width, int height, juce::Colour overlay);

/** Background of an envelope, filter or waveform display: the window colour, a grey frame, the panel outline,
    and the overlay over them. */
void paintDisplayFrame (juce::Graphics& g, juce::Component& display);

/** Background of a live view (spectrum, oscilloscope) of width x height: the whole area in opaque black (what
    the editor shows behind its views, so the view may declare itself opaque), then the overlay. */
void fillLiveViewFrame (juce::Graphics& g, int width, int height, juce::Colour overlay);

/** The live view's frame drawn once into an image and reused while the view's size and the overlay colour stay
    the same: a radial gradient costs a square root per pixel, a copy costs next to nothing. (The displays draw
    theirs directly: they repaint only when the mouse moves over them, and their close-ups are painted enlarged,
    which an image of the view's own size would blur.) */
class LiveViewFrameCache
{
public:
    /** Draws the frame of a width x height view with the overlay colour at the origin of g. */
    void draw (juce::Graphics& g, int width, int height, juce::Colour overlayColour);

private:
    juce::Image image;
    juce::Colour overlay; // the overlay colour the image was drawn with
};

/** Places both curves of a display inside its frame. */
void placeCurves (juce::Component& display, juce::Component& set1Curve, juce::Component& set2Curve);

/** Set colours: set 1 orange, set 2 orange-red. */
juce::Colour setColour (int set);
} // namespace display_frame
