#include "effects/PhaserEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
float limited (float v, float low, float high) noexcept
{
    return std::isfinite (v) ? std::clamp (v, low, high) : low;
}
constexpr float maxLfoRateHz = 99.0f;   // the phaser LFO accepts rates below 100 Hz
constexpr float lowestCentreHz = 20.0f; // bottom of the phaser's logarithmic range
} // namespace

void PhaserEffect::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    phaser.prepare ({sampleRate, (juce::uint32) std::max (1, maxBlock), 2});
    phaser.reset();
}

void PhaserEffect::setParameters (float rateHz, float depth, float mix, float feedback, float centreHz) noexcept
{
    phaser.setRate (limited (rateHz, 0.0f, maxLfoRateHz));
    phaser.setDepth (limited (depth, 0.0f, 1.0f));
    phaser.setMix ((limited (mix, -1.0f, 1.0f) + 1.0f) * 0.5f);
    phaser.setFeedback (limited (feedback, -1.0f, 1.0f));
    // Below 20 Hz the phaser's log mapping would leave its range; 20 Hz gives the same bottom position.
    const float topHz = (float) std::min (20000.0, 0.49 * sampleRate);
    phaser.setCentreFrequency (limited (centreHz, lowestCentreHz, topHz));
}

void PhaserEffect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    juce::ignoreUnused (numChannels);
    juce::dsp::AudioBlock<float> block (channels, 2, (size_t) numSamples);
    phaser.process (juce::dsp::ProcessContextReplacing<float> (block));
}
