#include "engine/PluginProcessor.h"

// Host program interface: the programs of the current bank plus program 0 "Init".

int QuvexSynthAudioProcessor::getNumPrograms()
{
    return juce::jmax (1, (int) programs.size() + 1);
}

int QuvexSynthAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void QuvexSynthAudioProcessor::setCurrentProgram (int) {}

const juce::String QuvexSynthAudioProcessor::getProgramName (int index)
{
    if (index >= 1 && index <= (int) programs.size())
        return programs[(size_t) index - 1]->name;
    return "Init";
}

void QuvexSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuvexSynthAudioProcessor::setAndGetPresetJson (juce::String bankName)
{
    currentBank = bankName;
}
