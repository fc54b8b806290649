#pragma once

// Offline rendering helpers for tests: drive a processor with MIDI like a host would.

#include "engine/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace test_support
{
/** One MIDI event at an absolute sample position. */
struct TimedMidi
{
    int samplePosition;
    juce::MidiMessage message;
};

/** Set a parameter to a real-unit value, as the host or an attachment would. */
void setParameter (QuvexSynthAudioProcessor& processor, const juce::String& id, float realValue);

/** Renders `numSamples` in blocks of `blockSize`, delivering each event inside the block that holds it.
    Returns the rendered output (channels as the processor's output bus). */
juce::AudioBuffer<float> render (QuvexSynthAudioProcessor& processor, const std::vector<TimedMidi>& events,
                                 int numSamples, int blockSize, int numChannels = 2);

/** A play head reporting a fixed tempo (or none when bpm is empty). */
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<double> bpm;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm.hasValue())
            info.setBpm (*bpm);
        return info;
    }
};

/** True when every sample is finite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);
float peak (const juce::AudioBuffer<float>& buffer, int startSample = 0, int numSamples = -1);
float rms (const juce::AudioBuffer<float>& buffer, int channel, int startSample = 0, int numSamples = -1);
} // namespace test_support
