#pragma once

// Filter response display: the magnitude response of both oscillator sets' filters over one decade, edited by
// dragging (horizontal movement moves the cutoff, vertical movement the resonance).

#include "gui/MySlider.h"
#include "gui/displays/DisplayGeometry.h"
#include "gui/displays/EditableDisplay.h"

#include <array>

/** One response curve (one oscillator set): set 1 orange, set 2 orange-red. */
class FilterFreqDrawGui : public juce::Component
{
public:
    explicit FilterFreqDrawGui (int set);

    /** Stores the display cutoff (0.1..1 of the decade), the resonance (0..1) and the type (0 "LP", 1 "HP",
        2 "BP"); repaints only when one changed. */
    void setResponse (double cutoff, double resonance, int type);

    void paint (juce::Graphics& g) override;

    double fc = 1.0;    // display cutoff, 0.1 at the left edge .. 1 at the right edge
    double q = 0.0;     // resonance, 0..1
    int filterType = 0; // 0 "LP", 1 "HP", 2 "BP"
    int setFlag;        // 1 for the set-2 curve

private:
    JUCE_DECLARE_NON_COPYABLE (FilterFreqDrawGui)
};

/** Filter response display shared by both oscillator sets (set 2 drawn over set 1). A drag across the whole
    display sweeps the cutoff from end to end; dragging up raises the resonance. */
class FilterFreqGui : public EditableDisplay
{
public:
    FilterFreqGui();

    /** The cutoff and Q knobs of one set, registered by its filter page (not owned). */
    void setFilterKnobs (int set, MySlider* cutoff, MySlider* q);
    /** The curve of set 0 or 1. */
    FilterFreqDrawGui& getCurve (int set) noexcept { return set == 1 ? curves[1] : curves[0]; }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    std::array<FilterFreqDrawGui, 2> curves{FilterFreqDrawGui (0), FilterFreqDrawGui (1)};
    // Cutoff set 1, cutoff set 2, Q set 1, Q set 2.
    std::array<juce::Component::SafePointer<MySlider>, 4> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterFreqGui)
};
