#pragma once

// The knob of the effect panels: a rotary slider drawn as a film-strip frame with its value above and its
// label below, both growing with the routing window.

#include "gui/KnobLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Rotary knob with its own film-strip look and a label drawn under it. */
class CustomRoratySlider : public juce::Slider
{
public:
    explicit CustomRoratySlider (const juce::String& labelToShow);
    ~CustomRoratySlider() override;

    void paint (juce::Graphics& g) override;

    /** Text drawn under the knob (may be empty). */
    juce::String labelText;

    static constexpr float rotaryStart = 3.92699099f; // rad, 5 pi / 4
    static constexpr float rotaryEnd = 8.63938046f;   // rad, 11 pi / 4

private:
    KnobLookAndFeelSpecialForEffect knobLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomRoratySlider)
};
