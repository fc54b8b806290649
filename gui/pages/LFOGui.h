#pragma once

// One LFO page: the knob row of one voice LFO with its tempo-sync and retrigger switches.

#include "gui/SlidersGroup.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The page of LFO lfoIndex (0..4) of one oscillator set: "Sync" swaps the free rate knob for the tempo-synced
    one, "Retrgr" restarts the LFO at its offset with every note. While the page is open, the LFO waveform
    display shows this LFO on its set's trace. */
class LFOGui : public juce::Component, public juce::Button::Listener
{
public:
    LFOGui (QuvexSynthAudioProcessor& processor, int set, int lfoIndex, juce::Component* lfoWaveformDisplay);
    ~LFOGui() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** A page of a tab is taken out of the window while another tab shows: put back, it lays itself out
        again at the scale of the window it is in. */
    void parentHierarchyChanged() override { resized(); }
    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;

    LFOSliderGroup group;
    juce::TextButton syncButton{"Sync"};
    juce::TextButton retriggerButton{"Retrgr"};
    std::unique_ptr<SwitchParameterAttachment> syncAttachment, retriggerAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOGui)
};
