#pragma once

// Shared set-up of the fuzz targets: JUCE initialised once, banks kept in a scratch folder.

#include "engine/PluginProcessor.h"

#include <cmath>
#include <cstdlib>

namespace fuzz_support
{
inline void initialise()
{
    static const bool done = []
    {
        const auto folder =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quvex-fuzz-banks");
        folder.createDirectory();
        setenv ("QUVEX_BANK_DIR", folder.getFullPathName().toRawUTF8(), 1);
        juce::MessageManager::getInstance();
        return true;
    }();
    (void) done;
}

/** The processor a fuzz target keeps for its whole run, prepared once (after initialise()). */
inline QuvexSynthAudioProcessor& preparedProcessor (double sampleRate, int blockSize)
{
    initialise();
    static auto* processor = [sampleRate, blockSize]
    {
        auto* p = new QuvexSynthAudioProcessor();
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }();
    return *processor;
}

/** Renders a few blocks and aborts when a sample is not finite or beyond the hard clip. */
inline void renderAndCheck (QuvexSynthAudioProcessor& processor, juce::MidiBuffer& midi, int blocks, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                if (!std::isfinite (buffer.getSample (c, n)) || std::abs (buffer.getSample (c, n)) > 1.0f)
                    std::abort();
    }
}
} // namespace fuzz_support
