#pragma once

// Waveform display: previews of both oscillator sets' waves (oscillator kind) or of the open LFO of each set,
// shifted by its phase offset (LFO kind).

#include "gui/displays/DisplayGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** One waveform trace (one oscillator set) with its wave's name as caption: set 1 top right, set 2 bottom left. */
class WaveformDrawGui1 : public juce::Component
{
public:
    WaveformDrawGui1 (int set, int kind);

    /** Shows wave (an index into the kind's list) at phase (0..1, LFO kind); repaints only when one changed. */
    void setWave (int wave, float phase, const juce::String& caption);

    void resized() override;
    void paint (juce::Graphics& g) override;

    int waveIndex = 0;
    int set;
    int kind; // display_geometry::WaveTraceKind
    float phase = 0.0f;
    juce::Label caption;
    display_geometry::NoiseValues noise{}; // fixed at construction, so the noise preview never flickers

private:
    JUCE_DECLARE_NON_COPYABLE (WaveformDrawGui1)
};

/** Waveform display shared by both oscillator sets: kind 0 shows the oscillator waves, kind 1 the LFO waves (set 1
    in the upper half, set 2 in the lower half). */
class WaveFormGUI : public juce::Component
{
public:
    explicit WaveFormGUI (int kind);

    /** Shows wave on the trace of set (0 or 1), shifted by an LFO offset (-0.5..0.5; 0 for the oscillator kind).
        A wave outside the kind's list gets an empty caption, and no trace above 4. */
    void setWaveType (int wave, int set, float offset);
    /** The trace of set 0 or 1. */
    WaveformDrawGui1& getTrace (int set) noexcept { return set == 1 ? traces[1] : traces[0]; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent&) override {}

private:
    int kind;
    std::array<WaveformDrawGui1, 2> traces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveFormGUI)
};
