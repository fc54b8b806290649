#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The instrument's main window. */
class QuvexSynthAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuvexSynthAudioProcessorEditor (QuvexSynthAudioProcessor& owner);
    ~QuvexSynthAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QuvexSynthAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuvexSynthAudioProcessorEditor)
};
