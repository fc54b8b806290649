// The chorus must sound as JUCE's juce::dsp::Chorus given the same settings (its centre delay the
// glided value the unit reports), whatever the block sizes and parameter changes.

#include "effects/ChorusEffect.h"
#include "support/SampleCompare.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// One parameter set for the comparison. The unit and the reference both get every field after name
// and sampleRate. On every fifth block the first four fields are halved, and mix never is.
struct ChorusCase
{
    const char* name;
    double sampleRate;
    float rateHz, depth, centreDelayMs, feedback, mix;
};

// The four cases span 22050 to 96000 Hz, rates from 0.2 to 30 Hz, centre delays from 1 to 100 ms
// and feedback from -1 to 0.95.
const ChorusCase chorusCases[] = {
    {"Default48k", 48000.0, 1.0f, 0.25f, 7.0f, 0.0f, 0.5f},
    {"FastDeepFeedback44k", 44100.0, 30.0f, 1.0f, 1.0f, 0.95f, 1.0f},
    {"LongDelayNegativeFeedback96k", 96000.0, 0.2f, 0.7f, 100.0f, -1.0f, 0.3f},
    {"ShortDelay22k", 22050.0, 5.0f, 0.5f, 2.0f, 0.5f, 0.8f},
};

class ChorusEquivalence : public ::testing::TestWithParam<ChorusCase>
{
};

TEST_P (ChorusEquivalence, MatchesJuceChorus)
{
    const auto& p = GetParam();
    constexpr int maxBlock = 512;
    ChorusEffect unit;
    juce::dsp::Chorus<float> reference;
    unit.prepare (p.sampleRate, maxBlock);
    reference.prepare ({p.sampleRate, (juce::uint32) maxBlock, 2});
    reference.reset();

    std::vector<float> left (maxBlock), right (maxBlock), refLeft (maxBlock), refRight (maxBlock);
    juce::Random random (11);
    // One round is these eight sizes, so eight rounds run 64 blocks. A size of 1, a size of 0 and
    // odd sizes put the glides and buffer positions off round numbers.
    const int blockSizes[] = {256, 1, 3, 0, 130, 512, 7, 64};
    int blockCount = 0;
    for (int round = 0; round < 8; ++round)
    {
        for (const int n : blockSizes)
        {
            // Blocks 0, 5, 10 and so on get half-scaled settings and the block after each gets
            // full ones, so the targets keep jumping.
            const float scale = blockCount % 5 == 0 ? 0.5f : 1.0f; // changes start the glides
            unit.setParameters (p.rateHz * scale, p.depth * scale, p.centreDelayMs * scale, p.feedback * scale, p.mix);
            reference.setRate (p.rateHz * scale);
            reference.setDepth (p.depth * scale);
            // The reference is given the unit's own glided delay, not the target, so only the rest
            // of the chorus is compared.
            reference.setCentreDelay (std::clamp (unit.getCentreDelayMs(), 1.0f, 99.999f));
            reference.setFeedback (p.feedback * scale);
            reference.setMix (p.mix);
            for (int i = 0; i < n; ++i)
            {
                // Left is seeded noise. Right is a sine whose phase carries on across blocks
                // through blockCount * 31 + i. Both copies start identical.
                left[(size_t) i] = refLeft[(size_t) i] = random.nextFloat() - 0.5f;
                right[(size_t) i] = refRight[(size_t) i] = 0.3f * std::sin (0.02f * (float) (blockCount * 31 + i));
            }
            float* channels[] = {left.data(), right.data()};
            unit.process (channels, 2, n);
            float* refChannels[] = {refLeft.data(), refRight.data()};
            juce::dsp::AudioBlock<float> block (refChannels, 2, (size_t) n);
            // Only the reference is skipped on an empty block; the unit still gets the call with n
            // = 0.
            if (n > 0)
                reference.process (juce::dsp::ProcessContextReplacing<float> (block));
            ASSERT_TRUE (test_support::stereoBlocksMatch (left, right, refLeft, refRight, n, 1e-6f))
                << "block " << blockCount;
            ++blockCount;
        }
        // A reset halfway through must put both back into matching states.
        if (round == 4)
        {
            unit.reset();
            reference.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Chorus, ChorusEquivalence, ::testing::ValuesIn (chorusCases),
                          [] (const ::testing::TestParamInfo<ChorusCase>& caseInfo)
                          { return std::string (caseInfo.param.name); });
} // namespace
