#include "engine/SynthVoice.h"

SynthVoice::SynthVoice (WaveTableList* tables, PluginParameters& params, int index, WaveTableListfoLFO* lfoTables)
    : waveTables (tables), lfoWaveTables (lfoTables), parameters (params), voiceIndex (index)
{
}

void SynthVoice::prepare_to_play (double, int) {}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::startNote (int, float, juce::SynthesiserSound*, int) {}

void SynthVoice::stopNote (float, bool allowTailOff)
{
    if (!allowTailOff)
        clearCurrentNote();
}

void SynthVoice::pitchWheelMoved (int) {}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>&, int, int) {}
