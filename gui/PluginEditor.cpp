#include "gui/PluginEditor.h"

QuvexSynthAudioProcessorEditor::QuvexSynthAudioProcessorEditor (QuvexSynthAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (1150, 600);
}

QuvexSynthAudioProcessorEditor::~QuvexSynthAudioProcessorEditor() = default;

void QuvexSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202428));
    g.setColour (juce::Colours::white);
    g.setFont (24.0f);
    g.drawFittedText (audioProcessor.getName(), getLocalBounds(), juce::Justification::centred, 1);
}

void QuvexSynthAudioProcessorEditor::resized() {}

juce::AudioProcessorEditor* QuvexSynthAudioProcessor::createEditor()
{
    return new QuvexSynthAudioProcessorEditor (*this);
}
