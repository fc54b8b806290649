#pragma once

// Filter page: the cutoff, Q and type knobs of one oscillator set's filter, in the oscillator line beside the
// knob groups. It drives its set's curve on the filter response display.

#include "gui/KnobLookAndFeel.h"
#include "gui/ParameterGesture.h"
#include "gui/SlidersGroup.h"
#include "gui/displays/FilterFreqGui.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Value caption of a filter knob (row 0 cutoff, 1 Q, 2 type): the cutoff in whole hertz of a 20 kHz range
    ("19800Hz" at 0.99), Q with two decimals ("0.30"), the type's name ("LP", "HP", "BP"). */
juce::String formatFilterValue (int row, double value);

/** The filter page of one oscillator set. On set 1, Shift-dragging the cutoff or Q knob moves set 2's along. */
class FilterGUI : public juce::Component, public juce::Slider::Listener
{
public:
    FilterGUI (QuvexSynthAudioProcessor& processor, int set, FilterFreqGui& display);
    ~FilterGUI() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    /** Clears the randomiser mark of every knob named in names. */
    void resetRandomize (std::vector<juce::String> names);

    QuvexSynthAudioProcessor& processor;
    int set;
    KnobLookAndFeel3 knobLook;
    juce::OwnedArray<MySlider> knobs;         // cutoff, Q, type
    juce::OwnedArray<juce::Label> nameLabels; // "Freq.", "Q", "Type"
    juce::OwnedArray<juce::Label> valueLabels;
    juce::Label title;
    MyMouseListener titleListener;
    juce::OwnedArray<KnobParameterAttachment> attachments;
    FilterFreqGui& filterDisplay;
    float lastCutoff = 0.0f; // knob values at their previous change, for linked editing
    float lastQ = 0.0f;

protected:
    /** True while the user Shift-drags the changed knob: only then does a set-1 edit move set 2. */
    virtual bool isLinkedEditGesture (juce::Slider& changed) const { return isShiftDragOf (changed); }

private:
    /** Writes the knobs' cutoff, resonance and type into this set's curve. */
    void updateDisplay();
    void updateValueLabel (int row);

    DragGesture linkedGesture; // set 2's cutoff and Q moved by one Shift-drag

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGUI)
};
