#include "gui/analysers/SimpleVueMeter.h"

#include "gui/EditorGlobals.h"

namespace meter
{
namespace
{
constexpr int topReserve = 5;    // px above a bar at +6 dB
constexpr int frameInsetX = 2;   // px: the outline's left edge
constexpr int frameInsetY = 4;   // px: the outline's top edge
constexpr int baseGap = 4;       // px between the outline's bottom and the bars' base
constexpr int barLeft = 9;       // px: left edge of channel 0's bar
constexpr int barSideSpace = 12; // px of the inner width not given to the bars
constexpr float barGap = 2.0f;   // px between the two bars
} // namespace

int barHeight (float levelDb, int height) noexcept
{
    const int span = height - topReserve;
    const auto p = (int) ((levelDb - floorDb) * (float) span / rangeDb);
    if (!(levelDb >= floorDb) || p < 0 || p > span) // NaN reads as out of range
        return 0;
    return juce::jmax (p, 1);
}

juce::Rectangle<float> frameBounds (int width, int height) noexcept
{
    return {(float) frameInsetX, (float) frameInsetY, (float) juce::jmax (width - 2 * frameInsetX, 0),
            (float) juce::jmax (height - 2 * frameInsetY, 0)};
}

juce::Rectangle<float> barBounds (int channel, int barHeightPx, int width, int height) noexcept
{
    const int inner = juce::jmax (juce::jmax (width - 2 * frameInsetX, 0) - barSideSpace, 0);
    const float half = (float) inner / 2.0f;
    const int bottom = juce::jmax (juce::jmax (height - 2 * frameInsetY, 0) - baseGap, 0);
    const float left = (float) barLeft + (channel == 0 ? 0.0f : half);
    return {left, (float) (bottom - barHeightPx), juce::jmax (half - barGap, 0.0f), (float) barHeightPx};
}
} // namespace meter

namespace
{
constexpr float outlineCorner = 3.0f;    // px
constexpr float outlineThickness = 1.0f; // px
} // namespace

SimpleVueMeter::SimpleVueMeter (QuvexSynthAudioProcessor* owner) : processor (owner)
{
    jassert (processor != nullptr);
    setOpaque (true);
}

void SimpleVueMeter::timerCallback()
{
    if (timerGate.shouldTick() && refresh())
        repaint();
}

bool SimpleVueMeter::refresh()
{
    for (int c = 0; c < 2; ++c)
        levelsDb[(size_t) c] = processor->getMeterLevel (c);
    const auto bars = currentBars();
    const bool changed = bars != shownBars;
    shownBars = bars;
    return changed;
}

std::array<int, 2> SimpleVueMeter::currentBars() const noexcept
{
    std::array<int, 2> bars{};
    for (size_t c = 0; c < bars.size(); ++c)
    {
        bars[c] = meter::barHeight (levelsDb[c], getHeight());
        if (bars[c] == 0)
            break; // a level out of range stops the painting of this and the remaining bar
    }
    return bars;
}

int SimpleVueMeter::getBarHeight (int channel) const noexcept
{
    return shownBars[(size_t) juce::jlimit (0, 1, channel)];
}

void SimpleVueMeter::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (juce::Colours::black);
    g.setColour (mybordercolour);
    g.drawRoundedRectangle (meter::frameBounds (w, h), outlineCorner, outlineThickness);

    g.setColour (juce::Colours::limegreen);
    const auto bars = currentBars();
    for (int c = 0; c < 2 && bars[(size_t) c] > 0; ++c)
        g.fillRect (meter::barBounds (c, bars[(size_t) c], w, h));
}
