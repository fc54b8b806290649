#pragma once

// The two-bar level meter of the bottom row: the processor's per-channel output level, -100 dB at the
// bottom to +6 dB at the top. The ballistics (instant rise, half-second fall) come from the processor.

#include "engine/PluginProcessor.h"
#include "gui/analysers/AnalyserFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace meter
{
constexpr float floorDb = -100.0f; // level of an empty bar
constexpr float rangeDb = 106.0f;  // -100 dB .. +6 dB spans the meter's height less 5 px

/** Height in px of the bar of a channel at levelDb in a meter height px high: at least 1 px. 0 when the
    level lies outside -100 .. +6 dB, which stops the meter's painting for that frame. */
int barHeight (float levelDb, int height) noexcept;

/** The meter's outline in a width x height meter: inset 2 px at the sides and 4 px at top and bottom. */
juce::Rectangle<float> frameBounds (int width, int height) noexcept;

/** The bar of channel 0 or 1 of barHeightPx px in a width x height meter, standing on the meter's base. */
juce::Rectangle<float> barBounds (int channel, int barHeightPx, int width, int height) noexcept;
} // namespace meter

/** The level meter. Its timer (20 ms, running while the view is showing) reads both channels' levels and
    repaints only when a bar's height changed. */
class SimpleVueMeter : public juce::Component, public juce::Timer
{
public:
    explicit SimpleVueMeter (QuvexSynthAudioProcessor* owner);

    void timerCallback() override;
    /** Reads the processor's levels; true when the bars as drawn at the current size changed. */
    bool refresh();
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Height in px of the bar of channel 0 or 1 as last read (0 = not drawn). */
    int getBarHeight (int channel) const noexcept;

    static constexpr int timerIntervalMs = 20;

private:
    /** Bar heights of both channels at the current size; a 0 stops the bars from there on. */
    std::array<int, 2> currentBars() const noexcept;

    QuvexSynthAudioProcessor* processor;
    std::array<float, 2> levelsDb{meter::floorDb, meter::floorDb};
    std::array<int, 2> shownBars{};
    analysers::TimerWhileShowing timerGate{*this, *this, timerIntervalMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVueMeter)
};
