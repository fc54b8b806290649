#include "gui/displays/DisplayFrame.h"

#include "gui/EditorGlobals.h"
#include "gui/SlidersGroup.h"

namespace display_frame
{
void paintDisplayFrame (juce::Graphics& g, juce::Component& display)
{
    constexpr float outlineCorner = 10.0f;
    constexpr float outlineThickness = 2.0f;
    const juce::Colour edgeShade (0x33000000); // black at alpha 0x33 towards the bottom edge

    g.fillAll (display.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (juce::Colours::grey);
    g.drawRect (display.getLocalBounds(), 1);
    g.setColour (mybordercolour);
    g.drawRoundedRectangle (display.getLocalBounds().toFloat(), outlineCorner, outlineThickness);

    const auto centreX = (float) (display.getWidth() / 2);
    g.setGradientFill (juce::ColourGradient (myFromDrawBackgroundColour, centreX, 0.0f, edgeShade, centreX,
                                             (float) display.getHeight(), true));
    g.fillRect (g.getClipBounds());
}

void placeCurves (juce::Component& display, juce::Component& set1Curve, juce::Component& set2Curve)
{
    const auto area = display.getLocalBounds().reduced (curveMargin);
    set1Curve.setBounds (area);
    set2Curve.setBounds (area);
}

juce::Colour setColour (int set)
{
    return set == 1 ? juce::Colours::orangered : juce::Colours::orange;
}
} // namespace display_frame

//==============================================================================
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

    g.setColour (selectedSet < 0 ? juce::Colours::aquamarine : display_frame::setColour (selectedSet));
    g.setFont (fontHeight);
    const auto x = mousePosition.x;
    const auto y = mousePosition.y;
    g.drawEllipse (x - ringSize / 2.0f, y - ringSize / 2.0f, ringSize, ringSize, ringThickness);

    const auto text =
        selectedSet < 0 ? juce::String ("Mouse L/R") : overlayName + " " + juce::String (selectedSet + 1) + " ";
    // Right of the pointer, or left of it where the caption would leave the display; vertically centred on it.
    const auto textW = juce::jmin (textWidth, (float) g.getCurrentFont().getStringWidth (text) + 2.0f);
    const float left = x + textGap + textW <= (float) getWidth() ? x + textGap : x - textGap - textW;
    const float top = juce::jlimit (0.0f, juce::jmax (0.0f, (float) getHeight() - fontHeight), y - fontHeight / 2.0f);
    g.drawText (text, juce::Rectangle<float> (left, top, textW, fontHeight), juce::Justification::centredLeft, true);
}

juce::Point<float> EditableDisplay::positionOf (const juce::MouseEvent& e)
{
    return e.getEventRelativeTo (this).position;
}

void EditableDisplay::mouseEnter (const juce::MouseEvent& e)
{
    selectedSet = -1;
    hover = true;
    mousePosition = positionOf (e);
    repaint();
}

void EditableDisplay::mouseExit (const juce::MouseEvent&)
{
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
    selectedSet = -1;
    gesture.endDrag();
    repaint();
}

int EditableDisplay::setFromButtons (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() && !mods.isLeftButtonDown() ? 1 : 0;
}

void EditableDisplay::beginEdit (const juce::MouseEvent& e, juce::UndoManager* undo)
{
    selectedSet = setFromButtons (e.mods);
    mousePosition = lastDragPosition = positionOf (e);
    gesture.beginDrag (undo);
    repaint();
}

juce::Point<float> EditableDisplay::takeDragDelta (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);
    const auto delta = position - lastDragPosition;
    mousePosition = lastDragPosition = position;
    selectedSet = setFromButtons (e.mods);
    repaint();
    return delta;
}

void EditableDisplay::moveKnob (MySlider* knob, double value)
{
    if (knob == nullptr)
        return;
    // Only a knob that actually moves joins the drag's gesture: hosts would otherwise record its unchanged value.
    if (juce::jlimit (knob->getMinimum(), knob->getMaximum(), value) == knob->getValue())
        return;
    if (auto* parameter = knob->getParameter())
        gesture.touch (*parameter);
    knob->setValue (value, juce::sendNotificationAsync);
}
