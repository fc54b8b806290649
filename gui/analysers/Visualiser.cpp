#include "gui/analysers/Visualiser.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

#include <algorithm>
#include <cmath>

namespace scope
{
namespace
{
constexpr float taperDepth = 1.5f; // > 1: the middle of the trace is flat at full size
constexpr float traceGain = 2.0f;  // the trace shows samples at twice their stored size
} // namespace

int traceX (int sample, int numTraceSamples, int width) noexcept
{
    return numTraceSamples > 1 ? width * sample / (numTraceSamples - 1) : 0;
}

float taper (int x, int width) noexcept
{
    if (width <= 0)
        return 0.0f;
    const auto t = taperDepth * std::sin ((float) x * juce::MathConstants<float>::pi / (float) width);
    return juce::jlimit (-1.0f, 1.0f, t);
}

float traceY (int x, float sample, int width, int height) noexcept
{
    const auto a = (float) (height / 2);
    return a - taper (x, width) * traceGain * sample * a;
}

ClipLight clipLightStep (float overshoot) noexcept
{
    // NaN and negative values read as none.
    if (!(overshoot > 0.0f))
        return {0.0f, 0.0f};
    const float left = analysers::fadeTowardsZero (overshoot, clipFallPerFrame);
    return {left, juce::jmin (1.0f, clipLightBaseAlpha + left)};
}
} // namespace scope

namespace
{
constexpr int zeroMarkSize = 4;            // px squares at both ends of the zero line
constexpr float clipLightCorner = 10.0f;   // px
constexpr float clipLightThickness = 2.0f; // px
} // namespace

Visualiser::Visualiser (QuvexSynthAudioProcessor* owner) : processor (owner)
{
    jassert (processor != nullptr);
    setOpaque (true); // the frame paints every pixel
    path.preallocateSpace (3 * 2 * scope::numSamples);
}

void Visualiser::timerCallback()
{
    if (timerGate.shouldTick() && refresh())
        repaint();
}

bool Visualiser::refresh()
{
    processor->copyScopeSnapshot (incoming.data(), scope::numSamples);
    const bool traceChanged = incoming != trace;
    if (traceChanged)
        trace = incoming;

    // Lower the overshoot only from the value read: if the audio thread raised it in between, the exchange
    // fails and the step is taken again from the raised value, so no clip is ever lost.
    float overshoot = processor->getClipOvershoot();
    scope::ClipLight light{};
    do
        light = scope::clipLightStep (overshoot);
    while (overshoot != light.overshoot && !processor->exchangeClipOvershoot (overshoot, light.overshoot));

    const bool lightChanged = light.alpha != clipAlpha;
    clipAlpha = light.alpha;
    return traceChanged || lightChanged;
}

void Visualiser::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    frame.draw (g, w, h, EditorLook::of (*this).myFromDrawBackgroundColour);

    g.setColour (juce::Colours::springgreen);
    g.fillRect (0, h / 2 - zeroMarkSize / 2, zeroMarkSize, zeroMarkSize);
    g.fillRect (w - zeroMarkSize, h / 2 - zeroMarkSize / 2, zeroMarkSize, zeroMarkSize);

    // One stroke of the 1023 segments costs far less than 1023 separate lines.
    path.clear();
    for (int i = 0; i < scope::numSamples; ++i)
    {
        const int x = scope::traceX (i, scope::numSamples, w);
        const juce::Point<float> point ((float) x, scope::traceY (x, trace[(size_t) i], w, h));
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));

    if (clipAlpha > 0.0f)
    {
        g.setColour (juce::Colours::red.withAlpha ((juce::uint8) juce::roundToInt (clipAlpha * 255.0f)));
        g.drawRoundedRectangle (getLocalBounds().toFloat(), clipLightCorner, clipLightThickness);
    }
    analysers::drawPanelOutline (g, *this);
}

VisualiserRect::VisualiserRect (QuvexSynthAudioProcessor* owner) : visualiser (owner)
{
    analysers::setUpCaption (caption, "Waves", juce::Colours::springgreen);
    addAndMakeVisible (visualiser);
    addAndMakeVisible (caption);
}

void VisualiserRect::resized()
{
    visualiser.setBounds (getLocalBounds());
    caption.setBounds (analysers::captionBounds (getWidth()));
}
