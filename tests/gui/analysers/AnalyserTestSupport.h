#pragma once

// A prepared processor whose output is a known signal, for the analyser views: unity route level and
// master gain, one voice of the test's choosing, rendered block by block as a host would.

#include "support/RenderHarness.h"
#include "support/TestVoices.h"

#include <cmath>

namespace analyser_test
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** A full-scale sine on both channels while a note is held: 750 Hz, so every 256-sample block at 48 kHz
    holds whole periods and its RMS is exactly 1 / sqrt 2 (-3.01 dB). */
class SineVoice : public test_support::ConstantVoice
{
public:
    SineVoice() : test_support::ConstantVoice (1.0f) {}

    void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int n) override
    {
        if (!isVoiceActive())
            return;
        constexpr double periodSamples = 64.0;
        for (int i = start; i < start + n; ++i, ++phase)
        {
            const auto x = (float) std::sin (juce::MathConstants<double>::twoPi * (double) phase / periodSamples);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.addSample (c, i, x);
        }
    }
    using test_support::ConstantVoice::renderNextBlock;

private:
    long phase = 0;
};

struct PreparedProcessor
{
    QuvexSynthAudioProcessor processor;

    PreparedProcessor()
    {
        test_support::setParameter (processor, "PAREFFECTCONNVOL0-11", 1.0f);
        test_support::setParameter (processor, "volumegen", 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Replaces the voices by voice and starts its note. */
    void play (juce::SynthesiserVoice* voice)
    {
        processor.synth.clearVoices();
        processor.synth.addVoice (voice);
        processor.synth.noteOn (1, 60, 1.0f);
    }

    void stop() { processor.synth.allNotesOff (1, false); }

    /** Renders numBlocks blocks into a buffer of numChannels channels. */
    void render (int numBlocks, int numChannels = 2)
    {
        for (int b = 0; b < numBlocks; ++b)
            test_support::render (processor, {}, blockSize, blockSize, numChannels);
    }
};
} // namespace analyser_test
