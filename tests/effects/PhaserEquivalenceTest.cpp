// The phaser must sound as JUCE's juce::dsp::Phaser driven with the same settings: same LFO, sweep,
// allpass stages, feedback and mix, whatever the block sizes and parameter changes.

#include "effects/PhaserEffect.h"
#include "support/SampleCompare.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct PhaserSettings
{
    const char* name;
    double sampleRate;
    float rateHz, depth, mix, feedback, centreHz;
};

// The mix here runs from -1 to 1; the reference is given (mix + 1) / 2, so -0.6 becomes 0.2.
const PhaserSettings phaserCases[] = {
    {"Default48k", 48000.0, 1.0f, 0.65f, 0.0f, 0.75f, 900.0f},
    {"FastDeepNegativeFeedback44k", 44100.0, 40.0f, 1.0f, 1.0f, -0.95f, 3000.0f},
    {"SlowShallowDry96k", 96000.0, 0.05f, 0.1f, -0.6f, 0.3f, 20.0f},
    {"TopOfRange22k", 22050.0, 7.0f, 0.8f, 0.5f, 0.99f, 20000.0f},
    {"FullFeedback48k", 48000.0, 0.3f, 0.9f, 1.0f, 1.0f, 500.0f},
};

class PhaserEquivalence : public ::testing::TestWithParam<PhaserSettings>
{
};

TEST_P (PhaserEquivalence, MatchesJucePhaserWithinRounding)
{
    const auto& p = GetParam();
    constexpr int maxBlock = 512;
    PhaserEffect unit;
    juce::dsp::Phaser<float> reference;
    unit.prepare (p.sampleRate, maxBlock);
    reference.prepare ({p.sampleRate, (juce::uint32) maxBlock, 2});
    reference.reset();

    const auto configure = [&] (float scale)
    {
        unit.setParameters (p.rateHz * scale, p.depth * scale, p.mix, p.feedback * scale, p.centreHz);
        reference.setRate (p.rateHz * scale);
        reference.setDepth (p.depth * scale);
        reference.setMix ((p.mix + 1.0f) * 0.5f);
        reference.setFeedback (p.feedback * scale);
        // Only the reference's centre is clamped, to [20, min(20000, 0.49 sr)]: 20000 at 22.05 kHz
        // becomes 10804.5. The unit gets the raw value and must limit it the same way to match.
        const float top = (float) std::min (20000.0, 0.49 * p.sampleRate);
        reference.setCentreFrequency (std::clamp (p.centreHz, 20.0f, top));
    };

    std::vector<float> left (maxBlock), right (maxBlock), refLeft (maxBlock), refRight (maxBlock);
    juce::Random random (7);
    // Block sizes that are not multiples of the phaser's 4-sample LFO step, and blocks of 0 and 1.
    const int blockSizes[] = {256, 1, 3, 0, 130, 512, 7, 64, 255, 2};
    int blockCount = 0;
    for (int round = 0; round < 6; ++round)
    {
        for (const int n : blockSizes)
        {
            // Every fifth block halves rate, depth and feedback, so changes keep arriving
            // mid-glide.
            configure (blockCount % 5 == 0 ? 0.5f : 1.0f); // parameter changes start the glides
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = refLeft[(size_t) i] = random.nextFloat() - 0.5f;
                right[(size_t) i] = refRight[(size_t) i] = 0.3f * std::sin (0.01f * (float) (blockCount * 97 + i));
            }
            float* channels[] = {left.data(), right.data()};
            unit.process (channels, 2, n);
            float* refChannels[] = {refLeft.data(), refRight.data()};
            // The reference gets no empty blocks, but the unit is still called with 0 samples.
            if (n > 0)
            {
                juce::dsp::AudioBlock<float> block (refChannels, 2, (size_t) n);
                reference.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            // Samples must agree within 1e-5.
            ASSERT_TRUE (test_support::stereoBlocksMatch (left, right, refLeft, refRight, n, 1e-5f))
                << "block " << blockCount;
            ++blockCount;
        }
        // Both are reset after the third of six rounds, so the later rounds check that reset
        // brings them back to the same state.
        if (round == 2)
        {
            unit.reset();
            reference.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Phaser, PhaserEquivalence, ::testing::ValuesIn (phaserCases),
                          [] (const ::testing::TestParamInfo<PhaserSettings>& caseInfo)
                          { return std::string (caseInfo.param.name); });
} // namespace
