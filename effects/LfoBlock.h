#pragma once

// The modulation block of the chorus and the phaser: their JUCE oscillator run over a block, scaled by a
// smoothed depth, the way juce::dsp::Chorus and juce::dsp::Phaser compute it.

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace fx
{
/** Writes numValues successive values of lfo into destination, each multiplied by the next value of depth
    (which advances by numValues). */
template <typename SmoothedDepth>
void renderScaledLfo (juce::dsp::Oscillator<float>& lfo, SmoothedDepth& depth, float* destination,
                      int numValues) noexcept
{
    std::fill (destination, destination + numValues, 0.0f);
    float* channels[] = {destination};
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) numValues);
    lfo.process (juce::dsp::ProcessContextReplacing<float> (block));
    block.multiplyBy (depth);
}
} // namespace fx
