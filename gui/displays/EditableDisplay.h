#pragma once

// The envelope and filter displays are also editors: this is what they share, the hover overlay and the mouse
// drag that moves one oscillator set's knobs.

#include "gui/attachments/ParameterGestures.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MySlider;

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
    /** Starts a drag at e: selects the set, remembers the position, opens an undo transaction in the value-tree
        state of knobOfTheSet (any knob the drag may move; none when it is null or has no state). */
    void beginEdit (const juce::MouseEvent& e, MySlider* knobOfTheSet);
    /** Movement since the previous drag event as a share of the display's width and height (0 while the display
        has no size), and remembers e's position. */
    juce::Point<double> takeDragShare (const juce::MouseEvent& e);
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
