/*
 * Draws the oscillator and LFO waveform displays. WaveFormGUI paints the shared frame and stacks
 * two WaveformDrawGui1 traces, one per oscillator set, inside its margin. setWaveType turns an LFO
 * offset into a phase and passes the wave, phase and caption to one trace. Each trace caches its
 * drawing as an image, builds its path from display_geometry, and for the LFO kind shifts it
 * horizontally by the phase and adds a darkened centre line. Each trace fills its own noise values
 * once, at construction.
 */
#include "gui/displays/WaveFormGUI.h"

#include "engine/ParametersData.h"
#include "gui/displays/DisplayFrame.h"

namespace
{
constexpr float captionFontHeight = 11.0f;
constexpr int captionWidth = 50;
constexpr juce::uint8 captionAlpha = 0xe6;
constexpr float darkened = 0.71428573f; // 5/7 of each colour component: the LFO centre line

// An index outside the list for the kind yields an empty caption rather than reading past the
// array.
juce::String waveName (int kind, int wave)
{
    if (kind == display_geometry::waveTraceLfo)
        return juce::isPositiveAndBelow (wave, (int) LFOWaveStringArray.size())
                   ? juce::String (LFOWaveStringArray[(size_t) wave])
                   : juce::String();
    return juce::isPositiveAndBelow (wave, (int) waveChoice_str.size()) ? juce::String (waveChoice_str[(size_t) wave])
                                                                        : juce::String();
}
} // namespace

WaveformDrawGui1::WaveformDrawGui1 (int set_, int kind_) : set (set_), kind (kind_)
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true); // redrawn only when the wave, the phase or the size changes

    caption.setFont (juce::Font (captionFontHeight));
    caption.setColour (juce::Label::textColourId, display_frame::setColour (set).withAlpha (captionAlpha));
    caption.setBorderSize ({});
    // Set 1's caption sits bottom-left and set 0's top-right, so the two stacked traces' labels
    // occupy opposite corners.
    caption.setJustificationType (set == 1 ? juce::Justification::bottomLeft : juce::Justification::topRight);
    caption.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (caption);

    // Filled once per trace with values in [0, 1), so the "Noise" shape stays the same across
    // repaints but differs between the two traces.
    auto& random = juce::Random::getSystemRandom();
    for (auto& value : noise)
        value = random.nextFloat();
    caption.setText (waveName (kind, waveIndex), juce::dontSendNotification);
}

// The caption is set even when the early return below skips the repaint.
void WaveformDrawGui1::setWave (int wave, float newPhase, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    if (wave == waveIndex && newPhase == phase)
        return;
    waveIndex = wave;
    phase = newPhase;
    repaint();
}

void WaveformDrawGui1::resized()
{
    // The caption box is one font height tall and 50 px wide in its corner.
    const int h = (int) captionFontHeight;
    if (set == 1)
        caption.setBounds (0, getHeight() - h, captionWidth, h);
    else
        caption.setBounds (getWidth() - captionWidth, 0, captionWidth, h);
}

void WaveformDrawGui1::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto colour = display_frame::setColour (set);
    // The paths extend beyond the width (up to about 2.25 widths), so a left shift still leaves
    // the visible area covered.
    auto path = display_geometry::wavePath (waveIndex, kind, set, w, h, noise);

    if (kind == display_geometry::waveTraceLfo)
    {
        // Example: width 200, phase 0.25, "Sin" shifts by 200 x (0.25 - 1) = -150 px; for "Saw"
        // the halved phase gives -175 px.
        path.applyTransform (
            juce::AffineTransform::translation (display_geometry::lfoTraceShift (w, phase, waveIndex), 0.0f));
        // With a 160 px height, set 0's line lies at y 40 and set 1's at 80 + 40 = 120.
        const float y = display_geometry::lfoTraceCentreY (set, getHeight());
        g.setColour (juce::Colour::fromFloatRGBA (colour.getFloatRed() * darkened, colour.getFloatGreen() * darkened,
                                                  colour.getFloatBlue() * darkened, 1.0f));
        g.drawLine (0.0f, y, w, y);
    }
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
WaveFormGUI::WaveFormGUI (int kind_) : kind (kind_), traces{WaveformDrawGui1 (0, kind_), WaveformDrawGui1 (1, kind_)}
{
    addAndMakeVisible (traces[0]);
    // Added second, so the set-2 trace paints over set 1.
    addAndMakeVisible (traces[1]); // set 2 over set 1
}

void WaveFormGUI::setWaveType (int wave, int set, float offset)
{
    // Any set other than 0 or 1 is ignored.
    if (set != 0 && set != 1)
        return;
    // The offset becomes a phase in [0, 1); the caption name is looked up for this display's kind.
    getTrace (set).setWave (wave, display_geometry::lfoTracePhase (offset), waveName (kind, wave));
}

void WaveFormGUI::paint (juce::Graphics& g)
{
    // Only the frame is drawn here; the traces are child components painted over it.
    display_frame::paintDisplayFrame (g, *this);
}

void WaveFormGUI::resized()
{
    display_frame::placeCurves (*this, traces[0], traces[1]);
}
