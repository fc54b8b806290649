#include "gui/effectpanels/CustomRoratySlider.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

namespace
{
constexpr int textBoxWidth = 50;         // px; no text box is shown, but the look sizes its readout from the height
constexpr int textBoxHeight = 11;        // px
constexpr float labelFontHeight = 11.0f; // at scale 1; grows with the routing window, never smaller
constexpr juce::uint8 outlineAlpha = 0x4c;
} // namespace

CustomRoratySlider::CustomRoratySlider (const juce::String& labelToShow) : labelText (labelToShow)
{
    setLookAndFeel (&knobLook);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setRange (0.0, 100.0, 1.0); // until an attachment gives the parameter's range
    setTextBoxStyle (juce::Slider::NoTextBox, false, textBoxWidth, textBoxHeight);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::lightgreen);
    setColour (juce::Slider::thumbColourId, juce::Colours::lightgreen);
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::orange.withAlpha (outlineAlpha));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

CustomRoratySlider::~CustomRoratySlider()
{
    setLookAndFeel (nullptr);
}

void CustomRoratySlider::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    getLookAndFeel().drawRotarySlider (g, 0, 0, w, h, (float) valueToProportionOfLength (getValue()), rotaryStart,
                                       rotaryEnd, *this);

    const int labelHeight = juce::jmin (h / 4, h);
    g.setColour (juce::Colours::white);
    g.setFont (juce::jmax (labelFontHeight, labelFontHeight * EditorLook::of (*this).globalEffectResizeRatio));
    g.drawFittedText (labelText, 0, h - labelHeight, w, labelHeight, juce::Justification::centred, 1);
}
