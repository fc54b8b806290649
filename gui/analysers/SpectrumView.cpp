#include "gui/analysers/SpectrumView.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

#include <cmath>

namespace spectrum
{
namespace
{
constexpr float columnExponent = 0.2f; // the axis warp: smaller crowds the columns towards low bins
constexpr int maxBin = fftSize / 2;    // Nyquist
constexpr float levelRangeDb = 100.0f; // dB from level 0 to level 1
constexpr int sideMargin = 10;         // px left and right of the curve
constexpr int baseMargin = 20;         // px below the curve's base line
} // namespace

int columnBin (int column) noexcept
{
    const float s = 1.0f - std::exp (std::log (1.0f - (float) column / (float) numColumns) * columnExponent);
    return juce::jlimit (0, maxBin, (int) (s * (float) fftSize * 0.5f));
}

float columnLevel (float magnitude) noexcept
{
    // !(m > 0) also catches NaN: it reads as the floor.
    const float db = magnitude > 0.0f ? juce::jmax (floorDb, 20.0f * std::log10 (magnitude)) : floorDb;
    const float d = db - transformGainDb;
    if (d < -levelRangeDb)
        return 0.0f;
    return (juce::jmin (d, 0.0f) + levelRangeDb) / levelRangeDb;
}

float peakHoldStep (float peak, float level) noexcept
{
    if (level > peak)
        return level;
    return peak > 0.0f ? analysers::fadeTowardsZero (peak, peakFallPerBlock) : peak;
}

juce::Point<float> curvePoint (int column, float value, int width, int height) noexcept
{
    const int x = (width - 2 * sideMargin) * column / (numColumns - 1) + sideMargin;
    return {(float) x, (float) (height - baseMargin) * (1.0f - value)};
}
} // namespace spectrum

namespace
{
constexpr juce::uint8 curveAlpha = 0xcc;
constexpr juce::uint8 shadowAlpha = 0x80;
constexpr float curveThickness = 1.5f; // px
} // namespace

SpectrumView::SpectrumView (QuvexSynthAudioProcessor* owner) : processor (owner)
{
    jassert (processor != nullptr);
    setOpaque (true); // the frame paints every pixel
    analysers::setUpCaption (caption, "Spectrum", juce::Colours::orange);
    addAndMakeVisible (caption);
    path.preallocateSpace (3 * (spectrum::numColumns + 2));
}

void SpectrumView::timerCallback()
{
    if (!timerGate.shouldTick())
        return;
    // The block is ours from the acquire that sees the flag until the release that clears it.
    if (!processor->fftBlockReady.load (std::memory_order_acquire))
        return;
    const bool moved = drawNextFrameOfSpectrum();
    processor->fftBlockReady.store (false, std::memory_order_release);
    if (moved)
        repaint();
}

bool SpectrumView::drawNextFrameOfSpectrum()
{
    auto* data = processor->fftData.data();
    window.multiplyWithWindowingTable (data, (size_t) spectrum::fftSize);
    forwardFFT.performFrequencyOnlyForwardTransform (data);

    bool moved = false;
    for (int i = 0; i < spectrum::numColumns; ++i)
    {
        const float level = spectrum::columnLevel (data[spectrum::columnBin (i)]);
        auto& peak = peakHold[(size_t) i];
        peak = spectrum::peakHoldStep (peak, level);
        moved = moved || curve[(size_t) i] != peak;
        curve[(size_t) i] = peak;
    }
    return moved;
}

void SpectrumView::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    frame.draw (g, w, h, EditorLook::of (*this).myFromDrawBackgroundColour);

    // Column 0 (the DC bin) is not drawn: the curve starts on the base line.
    path.clear();
    path.startNewSubPath (spectrum::curvePoint (0, 0.0f, w, h));
    for (int k = 1; k < spectrum::numColumns; ++k)
        path.lineTo (spectrum::curvePoint (k, curve[(size_t) k], w, h));
    path.lineTo (spectrum::curvePoint (spectrum::numColumns - 1, 0.0f, w, h));

    g.setColour (juce::Colours::orange.withAlpha (curveAlpha));
    g.strokePath (path,
                  juce::PathStrokeType (curveThickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
    g.setColour (juce::Colours::yellow.withAlpha (shadowAlpha));
    g.fillPath (path);

    analysers::drawPanelOutline (g, *this);
}

void SpectrumView::resized()
{
    caption.setBounds (analysers::captionBounds (getWidth()));
}
