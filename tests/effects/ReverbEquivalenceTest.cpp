// The reverb must sound as JUCE's juce::Reverb given the same (limited) parameters: same combs,
// allpasses, glides and denormal rounding, in stereo and in mono, across parameter changes and resets.

#include "effects/ReverbEffect.h"
#include "support/SampleCompare.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct ReverbCase
{
    const char* name;
    double sampleRate;
    int numChannels;
    float roomSize, damping, wetLevel, dryLevel, width;
};

// The cases reach the extremes: room size 1 with damping 0, dry 0 and width 0; full damping at 96
// kHz; and a mono case that sends the reference down `processMono` instead of `processStereo`.
const ReverbCase reverbCases[] = {
    {"Stereo48k", 48000.0, 2, 0.5f, 0.5f, 0.33f, 0.4f, 1.0f},
    {"StereoBigRoomNarrow44k", 44100.0, 2, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {"StereoDamped96k", 96000.0, 2, 0.2f, 1.0f, 0.7f, 1.0f, 0.6f},
    {"Mono48k", 48000.0, 1, 0.8f, 0.3f, 0.5f, 0.5f, 1.0f},
};

class ReverbEquivalence : public ::testing::TestWithParam<ReverbCase>
{
};

TEST_P (ReverbEquivalence, MatchesJuceReverb)
{
    const auto& p = GetParam();
    ReverbEffect unit;
    juce::Reverb reference;
    unit.prepare (p.sampleRate, 512);
    reference.setSampleRate (p.sampleRate);

    // Both reverbs get identical values. A scale of 0.5 halves room size, damping and dry level
    // but leaves wet level and width, so alternating scales makes a real parameter change. Freeze
    // stays off.
    const auto configure = [&] (float scale)
    {
        unit.setParameters (p.roomSize * scale, p.damping * scale, p.wetLevel, p.dryLevel * scale, p.width);
        juce::Reverb::Parameters parameters;
        parameters.roomSize = p.roomSize * scale;
        parameters.damping = p.damping * scale;
        parameters.wetLevel = p.wetLevel;
        parameters.dryLevel = p.dryLevel * scale;
        parameters.width = p.width;
        parameters.freezeMode = 0.0f;
        reference.setParameters (parameters);
    };

    constexpr int maxBlock = 512;
    std::vector<float> left (maxBlock), right (maxBlock), refLeft (maxBlock), refRight (maxBlock);
    juce::Random random (3);
    // The sizes include a single sample, an odd 37, the full 512 passed to `prepare` and an empty
    // block. With 6 sizes over 40 rounds, 240 blocks are compared.
    const int blockSizes[] = {256, 1, 37, 512, 0, 129};
    int blockCount = 0;
    for (int round = 0; round < 40; ++round)
    {
        for (const int n : blockSizes)
        {
            // Because 6 is not a multiple of 7, the halved setting falls on a different block size
            // each round (blocks 0, 7, 14, …).
            configure (blockCount % 7 == 0 ? 0.5f : 1.0f); // changes start the 10 ms glides
            for (int i = 0; i < n; ++i)
            {
                // Noise bursts followed by silence, so the tails decay towards denormal levels too.
                const bool burst = round % 10 < 3;
                left[(size_t) i] = refLeft[(size_t) i] = burst ? random.nextFloat() - 0.5f : 0.0f;
                right[(size_t) i] = refRight[(size_t) i] = burst ? 0.25f * random.nextFloat() : 0.0f;
            }
            // In the mono case only the first pointer is used, because `numChannels` is 1.
            float* channels[] = {left.data(), right.data()};
            unit.process (channels, p.numChannels, n);
            if (p.numChannels == 2)
                reference.processStereo (refLeft.data(), refRight.data(), n);
            else
                reference.processMono (refLeft.data(), n);
            // The test stops at the first block that differs by more than 1e-6 and reports that
            // block's number.
            ASSERT_TRUE (test_support::stereoBlocksMatch (left, right, refLeft, refRight, n, 1e-6f))
                << "block " << blockCount;
            ++blockCount;
        }
        // The reset comes after round 20, a noise round, so rounds 21–22 feed fresh noise into
        // cleared state.
        if (round == 20)
        {
            unit.reset();
            reference.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Reverb, ReverbEquivalence, ::testing::ValuesIn (reverbCases),
                          [] (const ::testing::TestParamInfo<ReverbCase>& caseInfo)
                          { return std::string (caseInfo.param.name); });
} // namespace
