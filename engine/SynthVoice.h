#pragma once

#include "engine/PluginParameters.h"
#include "engine/WaveTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The synthesiser's single sound: applies to every note and channel. */
class SynthSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

/** One voice: two oscillator sets through envelopes, filters and LFOs into a stereo pair. */
class SynthVoice : public juce::SynthesiserVoice
{
public:
    SynthVoice (WaveTableList* tables, PluginParameters& params, int voiceIndex, WaveTableListfoLFO* lfoTables);

    void prepare_to_play (double sampleRate, int samplesPerBlock);

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*,
                    int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newValue) override;
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

private:
    WaveTableList* waveTables;
    WaveTableListfoLFO* lfoWaveTables;
    PluginParameters& parameters;
    int voiceIndex;
};
