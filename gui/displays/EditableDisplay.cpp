/*
 * Shared behaviour for displays that double as editors: a hover circle with a caption, and mouse
 * drags that move one oscillator set's knobs. Subclasses call beginEdit on press and takeDragShare
 * on each drag event, then moveKnob for each knob to change. mouseUp ends the gesture and clears
 * the selected set. selectedSet, mousePosition and lastDragPosition are shared between the mouse
 * handlers and paint, and every handler repaints so the overlay follows.
 */
#include "gui/displays/EditableDisplay.h"

#include "gui/MySlider.h"
#include "gui/displays/DisplayFrame.h"

EditableDisplay::EditableDisplay (juce::String name) : overlayName (std::move (name)) {}

void EditableDisplay::paint (juce::Graphics& g)
{
    display_frame::paintDisplayFrame (g, *this);
    if (hover)
        paintHoverOverlay (g);
}

void EditableDisplay::paintHoverOverlay (juce::Graphics& g) const
{
    constexpr float fontHeight = 11.0f;
    constexpr float ringSize = 10.0f; // px, around the pointer
    constexpr float ringThickness = 2.0f;
    constexpr float textGap = 10.0f; // px between the pointer and the caption
    constexpr float textWidth = 100.0f;

    // Aquamarine while no drag is on (selectedSet -1); otherwise the edited set's colour.
    g.setColour (selectedSet < 0 ? juce::Colours::aquamarine : display_frame::setColour (selectedSet));
    g.setFont (fontHeight);
    const auto x = mousePosition.x;
    const auto y = mousePosition.y;
    g.drawEllipse (x - ringSize / 2.0f, y - ringSize / 2.0f, ringSize, ringSize, ringThickness);

    // Without a drag the caption is the button hint; during a drag it reads e.g. "Filter 2 " for
    // selectedSet 1.
    const auto text =
        selectedSet < 0 ? juce::String ("Mouse L/R") : overlayName + " " + juce::String (selectedSet + 1) + " ";
    // Right of the pointer, or left of it where the caption would leave the display; vertically centred on it.
    const auto textW = juce::jmin (textWidth, (float) g.getCurrentFont().getStringWidth (text) + 2.0f);
    // Example: width 200, pointer x 150, caption 60 px wide: 150 + 10 + 60 = 220 exceeds 200, so
    // the caption starts at 150 - 10 - 60 = 80.
    const float left = x + textGap + textW <= (float) getWidth() ? x + textGap : x - textGap - textW;
    // Keeps the line inside vertically: a pointer at y 3 gives 3 - 5.5 = -2.5, clamped to 0; the
    // inner jmax keeps the range valid on displays shorter than the font.
    const float top = juce::jlimit (0.0f, juce::jmax (0.0f, (float) getHeight() - fontHeight), y - fontHeight / 2.0f);
    g.drawText (text, juce::Rectangle<float> (left, top, textW, fontHeight), juce::Justification::centredLeft, true);
}

juce::Point<float> EditableDisplay::positionOf (const juce::MouseEvent& e)
{
    return e.getEventRelativeTo (this).position;
}

void EditableDisplay::mouseEnter (const juce::MouseEvent& e)
{
    // Entering resets the set so the overlay shows the hint, not a stale set from an earlier drag.
    selectedSet = -1;
    hover = true;
    mousePosition = positionOf (e);
    repaint();
}

void EditableDisplay::mouseExit (const juce::MouseEvent&)
{
    // The position is kept; only the overlay is switched off.
    hover = false;
    repaint();
}

void EditableDisplay::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = positionOf (e);
    repaint();
}

void EditableDisplay::mouseUp (const juce::MouseEvent&)
{
    // Clearing the set before ending the gesture returns the overlay to the hint caption.
    selectedSet = -1;
    gesture.endDrag();
    repaint();
}

int EditableDisplay::setFromButtons (const juce::ModifierKeys& mods) noexcept
{
    // Both buttons held count as set 1 (0), as does any non-right button.
    return mods.isRightButtonDown() && !mods.isLeftButtonDown() ? 1 : 0;
}

void EditableDisplay::beginEdit (const juce::MouseEvent& e, MySlider* knobOfTheSet)
{
    selectedSet = setFromButtons (e.mods);
    // Seeding lastDragPosition with the press makes the first drag delta measure from the press
    // point.
    mousePosition = lastDragPosition = positionOf (e);
    auto* state = knobOfTheSet != nullptr ? knobOfTheSet->getValueTreeState() : nullptr;
    gesture.beginDrag (state != nullptr ? state->undoManager : nullptr);
    repaint();
}

juce::Point<double> EditableDisplay::takeDragShare (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);
    // Delta from the previous event, not from the press, so callers add it to the knob's current
    // value.
    const auto delta = position - lastDragPosition;
    mousePosition = lastDragPosition = position;
    // Re-read on every drag event, so changing buttons mid-drag switches the set being edited.
    selectedSet = setFromButtons (e.mods);
    repaint();
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    if (w <= 0.0 || h <= 0.0)
        return {};
    // Example: 20 px right on a 200 px wide display gives x = 0.1.
    return {(double) delta.x / w, (double) delta.y / h};
}

void EditableDisplay::moveKnob (MySlider* knob, double value)
{
    if (knob == nullptr)
        return;
    // Only a knob that actually moves joins the drag's gesture: hosts would otherwise record its unchanged value.
    if (juce::jlimit (knob->getMinimum(), knob->getMaximum(), value) == knob->getValue())
        return;
    // The parameter is touched before the value changes, so the change falls inside the drag's
    // gesture.
    if (auto* parameter = knob->getParameter())
        gesture.touch (*parameter);
    // Asynchronous notification: the knob's listeners run later, on the message thread.
    knob->setValue (value, juce::sendNotificationAsync);
}
