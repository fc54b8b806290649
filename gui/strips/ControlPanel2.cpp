/*
 * Builds the effect strip: a label over a dry/wet slider tied to "EFFECTDRYWET" and a toggle
 * button that shows or hides an effect window the strip owns. The button's toggle state is kept
 * equal to that window's visibility, by its own click handler and by effectWindowsChange() when
 * the window changes otherwise.
 */
#include "gui/strips/ControlPanel2.h"

#include "gui/EditorGlobals.h"
#include "gui/strips/StripPainting.h"

ControlPanel2::ControlPanel2 (QuvexSynthAudioProcessor& owner, EditorLook* editorLook) : processor (owner)
{
    routingButton.setClickingTogglesState (true);
    routingButton.setColour (juce::TextButton::textColourOffId, myCommonButontextColour);
    routingButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    routingButton.setColour (juce::TextButton::buttonColourId, myButtonColour);
    routingButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
    routingButton.onClick = [this]
    {
        // The new state comes from the window, not the button, and the button is then set without
        // notification, so the two stay in step even if the window was closed elsewhere.
        const bool show = !effectWindow->isVisible();
        effectWindow->setVisible (show);
        if (show)
            effectWindow->toFront (true);
        routingButton.setToggleState (show, juce::dontSendNotification);
    };
    addAndMakeVisible (routingButton);

    dryWetSlider.setLookAndFeel (&lookAndFeel);
    dryWetSlider.setColour (juce::Slider::thumbColourId, juce::Colours::orange);
    dryWetSlider.setColour (juce::Slider::trackColourId, juce::Colours::slategrey);
    dryWetSlider.setColour (juce::Slider::backgroundColourId, juce::Colours::slategrey);
    // The attachment is reset in the destructor before the slider's look-and-feel is cleared.
    dryWetAttachment = attachKnob (processor.valueTreeState, "EFFECTDRYWET", dryWetSlider);
    addAndMakeVisible (dryWetSlider);

    mixLabel.setText ("DRY           EFFECT MIX           WET", juce::dontSendNotification);
    mixLabel.setJustificationType (juce::Justification::centred);
    mixLabel.setColour (juce::Label::textColourId, juce::Colours::yellow);
    mixLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (mixLabel);

    // Created last: the routing button's click dereferences effectWindow, so it must exist before
    // any click.
    effectWindow = std::make_unique<MainWindow> (processor, this, editorLook);
}

ControlPanel2::~ControlPanel2()
{
    // The window goes first: nothing of it may stay on the desktop after the editor has closed.
    effectWindow.reset();
    dryWetAttachment.reset();
    dryWetSlider.setLookAndFeel (nullptr);
}

void ControlPanel2::paint (juce::Graphics& g)
{
    paintStripBackground (g, *this);
}

void ControlPanel2::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Example: h = 120 gives third = 40, a label 20 px tall at y 4, a slider 26 px tall at y 22,
    // and the button 60 px tall at y 50.
    const int third = h / 3;
    mixLabel.setBounds (0, 4, w, third / 2);
    dryWetSlider.setBounds (10, third / 2 + 2, juce::jmax (0, w - 20), juce::jmax (0, third - third / 2 + 6));
    routingButton.setBounds (30, third + 10, juce::jmax (0, w - 60), juce::jmax (0, h - third - 20));
}

void ControlPanel2::effectWindowsChange()
{
    routingButton.setToggleState (effectWindow->isVisible(), juce::dontSendNotification);
}

void ControlPanel2::repaintRoutingWindow()
{
    effectWindow->repaint();
    // The window and its view are both repainted.
    effectWindow->getView().repaint();
}
