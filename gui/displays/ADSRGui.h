#pragma once

// Envelope display: the attack-decay-sustain-release curves of both oscillator sets, edited by dragging.

#include "gui/MySlider.h"
#include "gui/displays/DisplayGeometry.h"
#include "gui/displays/EditableDisplay.h"

#include <array>

/** One envelope curve (one oscillator set). Set 1 draws in yellow, set 2 in orange-red. */
class ADSRDrawGui : public juce::Component
{
public:
    explicit ADSRDrawGui (int set);

    /** Stores the four fractions (0..1) of the knobs' maxima; repaints only when one changed. */
    void setFractions (double attack, double decay, double sustain, double release);
    /** The curve's handle points at its current size. */
    display_geometry::EnvelopeShape getShape() const noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDrag (const juce::MouseEvent&) override {}

    double attack = 0.0, decay = 0.0, sustain = 0.0, release = 0.0; // fractions of the knobs' maxima
    int setFlag;                                                    // 1 for the set-2 curve

private:
    JUCE_DECLARE_NON_COPYABLE (ADSRDrawGui)
};

/** Envelope display shared by both oscillator sets (set 2 drawn over set 1). Dragging moves the sustain with
    vertical movement and, with horizontal movement, the attack, decay or release handle nearest to the press;
    a drag across a quarter of the display spans a knob's whole range. */
class ADSRGui : public EditableDisplay
{
public:
    ADSRGui();

    /** The envelope knobs of one set, registered by its envelope knob group (not owned). */
    void setEnvelopeKnobs (int set, MySlider* attack, MySlider* decay, MySlider* sustain, MySlider* release);
    /** The curve of set 0 or 1. */
    ADSRDrawGui& getCurve (int set) noexcept { return set == 1 ? *curves[1] : *curves[0]; }
    /** The handle the current or last drag moves (display_geometry::EnvelopeTarget). */
    int getDragTarget() const noexcept { return dragTarget; }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    enum KnobSlot
    {
        attackSlot = 0,
        decaySlot = 2,
        sustainSlot = 4,
        releaseSlot = 6
    };
    /** Knob of a slot for a set: attack set 1, attack set 2, decay set 1, ... release set 2. */
    MySlider* knob (int slot, int set) const noexcept;

    std::array<std::unique_ptr<ADSRDrawGui>, 2> curves;
    std::array<juce::Component::SafePointer<MySlider>, 8> knobs;
    int dragTarget = display_geometry::envelopeTargetAttack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSRGui)
};
