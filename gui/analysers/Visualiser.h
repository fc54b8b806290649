#pragma once

// The oscilloscope of the bottom row: the last 1024 output samples across the view, tapered towards both
// edges, with the red clip light that lights when the output was hard-clipped and fades over about 2 s.

#include "engine/PluginProcessor.h"
#include "gui/analysers/AnalyserFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace scope
{
constexpr int numSamples = QuvexSynthAudioProcessor::scopeSize; // samples across the trace
constexpr double clipFallPerFrame = 0.01;                       // overshoot units per timer tick
constexpr float clipLightBaseAlpha = 0.3f;                      // alpha of the faintest lit frame

/** x of sample i of a trace of n samples across width (integer division). */
int traceX (int sample, int numTraceSamples, int width) noexcept;
/** The edge taper at x: 1.5 sin (x pi / width), limited to -1..1. */
float taper (int x, int width) noexcept;
/** y of a sample drawn at x: the zero line is height / 2, the sample doubled and tapered. */
float traceY (int x, float sample, int width, int height) noexcept;

struct ClipLight
{
    float overshoot; // what is left of the overshoot after this frame
    float alpha;     // 0..1: 0 = no light
};

/** One frame of the clip light from the current overshoot: any positive overshoot lights the frame at
    alpha 0.3 + what is left after lowering it by 0.01 (at most 1); none leaves it dark. */
ClipLight clipLightStep (float overshoot) noexcept;
} // namespace scope

/** The trace and clip light. Its timer (30 ms, running while the view is showing) copies the processor's
    latest snapshot, takes one step of the clip light and repaints only when either changed. */
class Visualiser : public juce::Component, public juce::Timer
{
public:
    explicit Visualiser (QuvexSynthAudioProcessor* owner);

    void timerCallback() override;
    /** Reads the processor and steps the clip light; true when the picture changed. */
    bool refresh();
    void paint (juce::Graphics& g) override;

    /** Alpha (0..1) of the clip light as last stepped; 0 = not lit. */
    float getClipLightAlpha() const noexcept { return clipAlpha; }
    /** The samples the trace draws (oldest first). */
    const std::array<float, scope::numSamples>& getTrace() const noexcept { return trace; }

    static constexpr int timerIntervalMs = 30;

private:
    QuvexSynthAudioProcessor* processor;
    std::array<float, scope::numSamples> trace{};
    std::array<float, scope::numSamples> incoming{}; // scratch for the comparison with trace
    float clipAlpha = 0.0f;
    analysers::DisplayFrameCache frame;
    juce::Path path; // rebuilt in place on every paint
    analysers::TimerWhileShowing timerGate{*this, *this, timerIntervalMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Visualiser)
};

/** The oscilloscope as placed in the editor: the Visualiser under its "Waves" caption. */
class VisualiserRect : public juce::Component
{
public:
    explicit VisualiserRect (QuvexSynthAudioProcessor* owner);

    void paint (juce::Graphics&) override {}
    void resized() override;

    Visualiser visualiser;
    juce::Label caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisualiserRect)
};
