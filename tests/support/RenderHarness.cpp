/*
 * Drives a processor offline and measures what it produced. render drops events at negative
 * positions, sorts the rest and copies each block that offline_render delivers into one output
 * buffer at the block's start position. setParameter, allFinite, peak and rms serve the tests that
 * check that output.
 */
#include "support/RenderHarness.h"

#include "offline-render/OfflineRender.h"

#include <cmath>

namespace test_support
{
void setParameter (QuvexSynthAudioProcessor& processor, const juce::String& id, float realValue)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    jassert (parameter != nullptr);
    // Parameters take a normalised 0-1 value, so the real-unit value is mapped through the
    // parameter's range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

juce::AudioBuffer<float> render (QuvexSynthAudioProcessor& processor, const std::vector<TimedMidi>& events,
                                 int numSamples, int blockSize, int numChannels)
{
    std::vector<offline_render::TimedEvent> timed;
    timed.reserve (events.size());
    // Events before sample 0 fall in no block, so they are dropped.
    for (const auto& event : events)
        if (event.samplePosition >= 0)
            timed.push_back ({event.samplePosition, event.message});
    offline_render::sortEvents (timed);

    juce::AudioBuffer<float> output (numChannels, numSamples);
    // Cleared so that any sample no block writes reads as silence.
    output.clear();
    offline_render::renderEvents (processor, timed, numSamples, blockSize, numChannels, nullptr,
                                  [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
                                  {
                                      // start is the block's absolute sample position: with
                                      // 512-sample blocks, the third block lands at 1024.
                                      for (int c = 0; c < numChannels; ++c)
                                          output.copyFrom (c, (int) start, block, c, 0, block.getNumSamples());
                                  });
    return output;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (!std::isfinite (buffer.getSample (c, n)))
                return false;
    return true;
}

float peak (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // A negative count means up to the end: with 1000 samples and start 200, 800 samples are read.
    if (numSamples < 0)
        numSamples = buffer.getNumSamples() - startSample;
    float result = 0.0f;
    // The result is the largest magnitude found on any channel.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result = juce::jmax (result, buffer.getMagnitude (c, startSample, numSamples));
    return result;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int startSample, int numSamples)
{
    if (numSamples < 0)
        numSamples = buffer.getNumSamples() - startSample;
    return buffer.getRMSLevel (channel, startSample, numSamples);
}
} // namespace test_support
