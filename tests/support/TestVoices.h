#pragma once

// A voice of known output, so the processor's frame (graph, gain, clip, meters, pedal) can be
// measured independently of the synth voice's own sound.

#include "engine/PluginProcessor.h"
#include "engine/SynthVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace test_support
{
/** Adds a constant to both channels while a note is held; a released note stops at once. */
class ConstantVoice : public juce::SynthesiserVoice
{
public:
    explicit ConstantVoice (float levelToUse) : level (levelToUse) {}

    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<SynthSound*> (s) != nullptr; }
    void startNote (int, float, juce::SynthesiserSound*, int) override { ++notesStarted; }
    void stopNote (float, bool) override
    {
        ++notesStopped;
        clearCurrentNote();
    }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int n) override
    {
        if (!isVoiceActive())
            return;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = start; i < start + n; ++i)
                buffer.addSample (c, i, level);
    }
    using juce::SynthesiserVoice::renderNextBlock;

    float level;
    int notesStarted = 0;
    int notesStopped = 0;
};

/** Replaces the processor's voices by one ConstantVoice and returns it. */
inline ConstantVoice* installConstantVoice (QuvexSynthAudioProcessor& processor, float level)
{
    processor.synth.clearVoices();
    return static_cast<ConstantVoice*> (processor.synth.addVoice (new ConstantVoice (level)));
}
} // namespace test_support
