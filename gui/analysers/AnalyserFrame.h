#pragma once

// Pieces shared by the three live views of the bottom row (spectrum, oscilloscope, level meter): the fade of
// what they hold, the outline and caption of the spectrum and the oscilloscope, and the gate that runs a view's
// timer only while the view is on screen. The frame behind their curves is the displays' (DisplayFrame.h).

#include <juce_gui_basics/juce_gui_basics.h>

namespace analysers
{
/** A value left after a fixed downward step that is smaller than this is taken as exactly 0, so float
    rounding over a long fade never leaves a lit residue (1/100 of one 0.01 step). */
constexpr float fadeResidue = 1.0e-4f;

/** Lowers value by step, never below 0 (a residue below fadeResidue counts as 0). */
float fadeTowardsZero (float value, double step) noexcept;

/** The thin panel outline on a view's bounds: corner 2, thickness 1, in its editor's panel colour. */
void drawPanelOutline (juce::Graphics& g, const juce::Component& view);

/** A view's caption: text in colour, centred at the top of the view, letting the mouse through to the view and
    laid out once into an image rather than on every frame of the view beneath it. */
void setUpCaption (juce::Label& caption, const juce::String& text, juce::Colour colour);
/** Where a caption stands in a view of the given width: 70 x 20 px, centred, 4 px from the top. */
juce::Rectangle<int> captionBounds (int viewWidth) noexcept;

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
