#pragma once

// The editor's parameter knob: a slider named after its parameter that Control-click marks for the parameter
// randomiser. Groups, pages and the editable displays all work with it; it knows none of them.

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A knob bound to one parameter (its component name is the parameter identifier) that can be marked,
    with Control-click, for the parameter randomiser. */
class MySlider : public juce::Slider, public juce::ComponentListener
{
public:
    explicit MySlider (QuvexSynthAudioProcessor* owner);
    ~MySlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void componentNameChanged (juce::Component& component) override;

    /** Flips the randomiser mark when Control is held now; repaints in any case. */
    void set_for_randomisation();
    /** Clears the mark when this knob's identifier is in names. */
    void resetTheRandomizeSelection (std::vector<juce::String> names);

    bool isMarkedForRandomisation() const noexcept { return randomizeFlag; }

    /** The parameter state this knob's parameter lives in (null for a knob without processor). */
    juce::AudioProcessorValueTreeState* getValueTreeState() const noexcept;
    /** The parameter named by this knob's name, or null. */
    juce::RangedAudioParameter* getParameter() const;

private:
    void toggleRandomisation();

    QuvexSynthAudioProcessor* processor;
    bool randomizeFlag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MySlider)
};
