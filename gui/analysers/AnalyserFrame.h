#pragma once

// Pieces shared by the three live views of the bottom row (spectrum, oscilloscope, level meter): the
// translucent frame the spectrum and the oscilloscope draw behind their curves, and the gate that runs a
// view's timer only while the view is on screen.

#include <juce_gui_basics/juce_gui_basics.h>

namespace analysers
{
/** A value left after a fixed downward step that is smaller than this is taken as exactly 0, so float
    rounding over a long fade never leaves a lit residue (1/100 of one 0.01 step). */
constexpr float fadeResidue = 1.0e-4f;

/** Lowers value by step, never below 0 (a residue below fadeResidue counts as 0). */
float fadeTowardsZero (float value, double step) noexcept;

/** Paints the display frame behind a curve of a width x height view: the whole area in opaque black (what
    the editor shows behind its views, so the view may declare itself opaque), then a radial gradient from
    myFromDrawBackgroundColour at the top centre to black at alpha 0x33 at the bottom centre. */
void fillDisplayFrame (juce::Graphics& g, int width, int height);

/** The display frame drawn once into an image and reused while the view's size and the overlay colour stay
    the same: a radial gradient costs a square root per pixel, a copy costs next to nothing. */
class DisplayFrameCache
{
public:
    /** Draws the frame of a width x height view at the origin of g. */
    void draw (juce::Graphics& g, int width, int height);

private:
    juce::Image image;
    juce::Colour overlay; // myFromDrawBackgroundColour the image was drawn with
};

/** The thin panel outline on a view's bounds: corner 2, thickness 1, in mycolour. */
void drawPanelOutline (juce::Graphics& g, juce::Rectangle<int> bounds);

/** Runs a view's timer while the view is showing on screen and stops it otherwise (hidden, removed from
    its window, window closed), so views nobody sees cost nothing. Keep it as a member of the view. */
class TimerWhileShowing : private juce::ComponentMovementWatcher
{
public:
    TimerWhileShowing (juce::Component& viewToWatch, juce::Timer& timerToRun, int intervalMs);

    /** Starts or stops the timer to match whether the view is showing now. */
    void update();

    /** Call first in the timer callback: false when the view has nothing to show this tick. A window that
        was taken off the screen without a hierarchy change stops the timer here (a new window restarts it);
        a minimised window keeps it ticking without work, to notice the restore. A direct call while the
        timer is stopped always proceeds. */
    bool shouldTick();

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    juce::Component& view;
    juce::Timer& timer;
    const int interval; // ms
};
} // namespace analysers
