#pragma once

// What the envelope, filter and waveform displays share: their frame, and for the two displays that are also
// editors, the hover overlay and the mouse drag that moves one oscillator set's knobs.

#include "gui/ParameterGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MySlider;

namespace display_frame
{
/** Margin (px) between a display's frame and its curves. */
inline constexpr int curveMargin = 5;

/** Background of a display: the window colour, a grey frame, the panel outline and the translucent overlay of
    the "Lights" strip as a radial gradient from the top centre. */
void paintDisplayFrame (juce::Graphics& g, juce::Component& display);

/** Places both curves of a display inside its frame. */
void placeCurves (juce::Component& display, juce::Component& set1Curve, juce::Component& set2Curve);

/** Set colours: set 1 orange, set 2 orange-red. */
juce::Colour setColour (int set);
} // namespace display_frame

/** A display that is also an editor: a drag with the left mouse button edits oscillator set 1, with the right
    button alone set 2, by moving that set's knobs. While the mouse is over it, it marks the pointer with a circle
    and names the set being edited. Each drag is one host gesture per parameter it touches. */
class EditableDisplay : public juce::Component
{
public:
    /** overlayName is the caption of the set being edited, followed by the set number ("ADSR", "Filter"). */
    explicit EditableDisplay (juce::String overlayName);

    void paint (juce::Graphics& g) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The set a mouse event edits: 1 (set 2) with the right button alone, else 0 (both buttons select set 1). */
    static int setFromButtons (const juce::ModifierKeys& mods) noexcept;

    bool isHovering() const noexcept { return hover; }
    /** -1 while no drag is on, else the set being edited. */
    int getSelectedSet() const noexcept { return selectedSet; }

protected:
    /** Starts a drag at e: selects the set, remembers the position, opens an undo transaction. */
    void beginEdit (const juce::MouseEvent& e, juce::UndoManager* undo);
    /** Movement since the previous drag event (display px), and remembers e's position. */
    juce::Point<float> takeDragDelta (const juce::MouseEvent& e);
    /** Sets knob to value (the knob clamps it to its range) with asynchronous notification, so the edit reaches
        the parameter through the knob's attachment, inside this drag's gesture. */
    void moveKnob (MySlider* knob, double value);

private:
    /** Event position in this display's coordinates, wherever the event landed. */
    juce::Point<float> positionOf (const juce::MouseEvent& e);
    void paintHoverOverlay (juce::Graphics& g) const;

    juce::String overlayName;
    bool hover = false;
    int selectedSet = -1;
    juce::Point<float> mousePosition;    // display px, for the hover overlay
    juce::Point<float> lastDragPosition; // display px
    DragGesture gesture;

    JUCE_DECLARE_NON_COPYABLE (EditableDisplay)
};
