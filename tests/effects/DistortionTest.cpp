/*
 * Checks DistortionShaper against its modes and the DistortionEffect node built on it. For the
 * shaper the tests set its public mode, drive, threshold and mix fields directly, then call shape
 * or processSample and compare with values worked out from each mode's formula. For the node they
 * call setParameters (mode, drive, mix, threshold, cutoff) and process on a fixture prepared at 48
 * kHz. The node glides drive, shapes each active channel and low-passes it. The last test rebuilds
 * the node's output from one shaper and two VoiceFilters, sample by sample, and requires identical
 * bits.
 */
#include "effects/Distortion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// One shaper input with the settings to apply and the value that mode's curve gives for it.
struct ShapeCase
{
    const char* name;
    int mode;
    float drive, threshold, x;
    // Checked with an absolute plus a relative tolerance, so values near 1 and values near 0.0005
    // are held alike.
    float expected; // from the mode's formula, evaluated by hand / in double precision
};

// a = (drive - 1) / 99, g = 1 + 19a.
const ShapeCase shapeCases[] = {
    {"ByPass", 0, 50.0f, 0.3f, 0.7f, 0.7f},
    {"AnalogClip1", 1, 15.0f, 0.5f, 0.3f, 0.1489900072f},  // sin(g x) T / 3
    {"AnalogClip2", 2, 50.0f, 1.0f, 0.2f, 0.2382662002f},  // atan(g x) T (2/pi) / 3
    {"HardClipClipped", 3, 1.0f, 1.0f, 0.5f, 0.1f},        // u = 0.01: square of 0.1
    {"HardClipLinear", 3, 1.0f, 1.0f, 0.01f, 0.05f},       // w = 0.005 inside the clip level
    {"HardAnalog", 4, 100.0f, 0.8f, 0.05f, 0.0799927363f}, // tanh(kx) T / tanh(k) / 10, k = 100
    {"RectifierFolds", 5, 1.0f, 0.51f, -0.8f, -0.02f},     // v = 0.5: -2v - w = -0.2, / 10
    {"RectifierPasses", 5, 1.0f, 0.51f, 0.8f, 0.08f},
    {"FoldBackInside", 6, 70.0f, 1.0f, 0.1f, 0.1f}, // u = 0.2
    {"FoldBackAbove", 6, 70.0f, 1.0f, 0.3f, 0.1f},  // 0.3 folds to 0.1
    {"FoldBackBelow", 6, 1.0f, 1.0f, -0.5f, 0.1f},
    {"NonLinear1Hard", 7, 100.0f, 1.0f, 0.5f, 0.0995f},   // k = 198
    {"NonLinear1Soft", 7, 1.0f, 1.0f, 0.5f, 0.0005f},     // k = -1.98 / 1.99
    {"NonLinear1BeyondUnity", 7, 1.0f, 1.0f, 2.0f, 0.1f}, // curve held at its end, x = 1
    {"SqrRootSilentAtMinDrive", 8, 1.0f, 1.0f, 0.6f, 0.0f},
    {"SqrRootPositive", 8, 100.0f, 1.0f, 0.1f, 0.08f}, // sqrt(1 - 0.6^2) / 10
    {"SqrRootNegative", 8, 100.0f, 1.0f, -0.5f, -0.1f},
    {"NonLinear2Below", 9, 1.0f, 0.7f, 0.5f, 0.35f},
    {"NonLinear2Knee", 9, 100.0f, 1.0f, 0.5f, 0.4000359982f},
    {"NonLinear2ZeroKnee", 9, 1.0f, 1.0f, 2.0f, 1.0f}, // v = 1: limited to 1
    {"Waveshaper1", 10, 1.0f, 1.0f, 0.5f, 0.0198362646f},
    {"Waveshaper1Negative", 10, 100.0f, 1.0f, -1.0f, -0.0764085373f},
    {"Waveshaper1Large", 10, 100.0f, 0.6f, 3.0f, 0.03f}, // tends to T / 20
    {"Waveshaper2", 11, 1.0f, 1.0f, 0.5f, 0.0044375f},   // (w - 0.15w^2 - 0.15w^3) / 100
    {"UnknownModeBypasses", 12, 50.0f, 0.3f, 0.4f, 0.4f},
};

// Empty fixture: each case only sets the shaper fields and evaluates one sample.
class DistortionShape : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (DistortionShape, MatchesTheModeFormula)
{
    const auto& c = GetParam();
    DistortionShaper shaper;
    shaper.mode = c.mode;
    shaper.drive = c.drive;
    shaper.threshold = c.threshold;
    // For example, 0.4000359982 may be off by up to about 1.4e-5 and 0.0005 by about 1e-5.
    EXPECT_NEAR (shaper.shape (c.x), c.expected, 1e-5f + 1e-5f * std::abs (c.expected));
}

INSTANTIATE_TEST_SUITE_P (Modes, DistortionShape, ::testing::ValuesIn (shapeCases),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST (Distortion, MixBlendsDryAndShaped)
{
    DistortionShaper shaper;
    // Default drive and threshold are assumed to be 1, which the shape case HardClipClipped shows
    // gives 0.1 for 0.5.
    shaper.mode = 3; // hard clip: 0.5 -> 0.1 at drive 1, threshold 1
    const float x = 0.5f;
    for (float mix : {-1.0f, 0.0f, 1.0f})
    {
        shaper.mix = mix;
        // Mix -1 gives the dry 0.5, mix 1 gives the shaped 0.1, and mix 0 gives (0.1 + 0.5) / 2 =
        // 0.3.
        EXPECT_NEAR (shaper.processSample (x), ((mix + 1.0f) * 0.1f + (1.0f - mix) * x) * 0.5f, 1e-6f) << mix;
        // output keeps the shaped value before blending, whatever the mix.
        EXPECT_NEAR (shaper.output, 0.1f, 1e-6f);
    }
}

TEST (Distortion, EveryModeStaysFiniteAtExtremes)
{
    // Zero, a tiny value, values just inside and just beyond ±1, and large values of both signs.
    const float inputs[] = {0.0f, 1e-30f, 0.999f, -1.00505f, 1.00505f, 37.0f, -1e4f, 1e4f};
    DistortionShaper shaper;
    // Modes 0 to 11, crossed with three drives and two thresholds; mode 12 only bypasses.
    for (int mode = 0; mode < 12; ++mode)
        for (float drive : {1.0f, 50.5f, 100.0f})
            for (float threshold : {0.02f, 1.0f})
                for (float x : inputs)
                {
                    shaper.mode = mode;
                    shaper.drive = drive;
                    shaper.threshold = threshold;
                    EXPECT_TRUE (std::isfinite (shaper.shape (x))) << mode << " " << drive << " " << x;
                }
}

class DistortionNode : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    DistortionEffect unit;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    float* channels[2] = {left.data(), right.data()};

    void SetUp() override { unit.prepare (sampleRate, blockSize); }
};

TEST_F (DistortionNode, SqrRootAtMinimumDriveIsSilent)
{
    // Mode 8 at drive 1 shapes to 0 (see SqrRootSilentAtMinDrive). Mix 1 keeps only the shaped
    // part, so every filtered sample is exactly zero.
    unit.setParameters (8, 1.0f, 1.0f, 1.0f, 20000.0f);
    for (int i = 0; i < blockSize; ++i)
        left[(size_t) i] = right[(size_t) i] = std::sin (0.05f * (float) i);
    unit.process (channels, 2, blockSize);
    for (float v : left)
        EXPECT_EQ (v, 0.0f);
}

TEST_F (DistortionNode, ByPassStillLowPassesAndMonoLeavesChannelOne)
{
    // Open filter (0.99, resonance 0.3): DC passes at unity, an alternating signal is damped.
    unit.setParameters (0, 15.0f, 1.0f, 1.0f, 20000.0f);
    // Twenty blocks let the filter settle. Left carries DC, right an alternating signal at half
    // the sample rate.
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = 0.5f;
            right[(size_t) i] = (i % 2 == 0) ? 0.5f : -0.5f;
        }
        // With one active channel only left goes through the node, so right must come back as
        // written.
        unit.process (channels, 1, blockSize);
    }
    EXPECT_NEAR (left.back(), 0.5f, 1e-4f);
    EXPECT_EQ (right.back(), -0.5f); // channel 1 untouched with one active channel

    // After the reset both channels are processed. The alternating signal on right must now be
    // damped but not silenced.
    unit.reset();
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = (i % 2 == 0) ? 0.5f : -0.5f;
        unit.process (channels, 2, blockSize);
    }
    EXPECT_LT (std::abs (right.back()), 0.5f);
    EXPECT_GT (std::abs (right.back()), 0.0f);
}

TEST_F (DistortionNode, FirstValuesApplyAtOnceAfterPreparation)
{
    // No glide up from 0: the first block already runs at the set drive and threshold.
    unit.setParameters (7, 100.0f, 1.0f, 0.5f, 20000.0f);
    std::fill (left.begin(), left.end(), 0.5f);
    // A single sample is enough. After it the drive and threshold already equal the values set,
    // with no glide from zero.
    unit.process (channels, 1, 1);
    EXPECT_EQ (unit.distortion.drive, 100.0f);
    EXPECT_EQ (unit.distortion.threshold, 0.5f);
}

TEST_F (DistortionNode, DriveGlidesOverTenMilliseconds)
{
    // Threshold 1, hard clip: output ~ (0.5 + 9.5a) x while below the clip level; the drive glides from
    // 1 to 100 over 480 samples.
    unit.setParameters (3, 1.0f, 1.0f, 0.02f, 20000.0f);
    // The second call moves the target. The node was prepared with drive 1, so the glide runs from
    // 1 to 100.
    unit.setParameters (3, 100.0f, 1.0f, 0.02f, 20000.0f);
    // 0.01 s at 48 kHz is 480 samples. The loop runs four 256-sample blocks, so the first block
    // ends mid-glide and the last well past it.
    const int rampSamples = (int) std::floor (0.01 * sampleRate);
    std::vector<float> driveSeen;
    for (int start = 0; start < 2 * rampSamples; start += blockSize)
    {
        std::fill (left.begin(), left.end(), 0.001f);
        unit.process (channels, 1, blockSize);
        driveSeen.push_back (unit.distortion.drive);
    }
    EXPECT_LT (driveSeen.front(), 100.0f);
    EXPECT_GT (driveSeen.front(), 1.0f);
    EXPECT_EQ (driveSeen.back(), 100.0f);
}
TEST_F (DistortionNode, SettledSettingsGiveTheSameSamplesAsOneSampleAtATime)
{
    // With nothing gliding the node shapes whole runs and filters both channels together; every mode must
    // give what the shaper and two filters give one sample at a time, to the bit.
    for (int mode = 0; mode <= 12; ++mode)
    {
        // A fresh node per mode, so its first settings apply at once and nothing glides, as the
        // previous test shows.
        DistortionEffect node;
        node.prepare (sampleRate, blockSize);
        node.setParameters (mode, 37.0f, 0.4f, 0.6f, 5000.0f);
        DistortionShaper shaper;
        shaper.mode = mode;
        shaper.drive = 37.0f;
        shaper.threshold = 0.6f;
        shaper.mix = 0.4f;
        std::array<VoiceFilter, 2> filters;
        for (auto& filter : filters)
        {
            filter.type = VoiceFilter::lowPass;
            filter.resonance = 0.3;
            // Matches the node's low-pass: cutoff normalised by DistortionEffect::nyquistCutoffHz,
            // resonance 0.3.
            filter.setCutoff (5000.0f / DistortionEffect::nyquistCutoffHz);
        }
        for (int block = 0; block < 3; ++block)
        {
            std::vector<float> expectedLeft (blockSize), expectedRight (blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                const float t = (float) (block * blockSize + i);
                left[(size_t) i] = expectedLeft[(size_t) i] = 0.9f * std::sin (0.031f * t);
                right[(size_t) i] = expectedRight[(size_t) i] = 1.3f * std::sin (0.017f * t + 1.0f);
            }
            node.process (channels, 2, blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                auto& l = expectedLeft[(size_t) i];
                auto& r = expectedRight[(size_t) i];
                l = (float) filters[0].process (shaper.processSample (l));
                r = (float) filters[1].process (shaper.processSample (r));
            }
            // Vector equality compares floats exactly, so the batched path must round the same way
            // as the per-sample path.
            ASSERT_EQ (left, expectedLeft) << "mode " << mode << " block " << block;
            ASSERT_EQ (right, expectedRight) << "mode " << mode << " block " << block;
            EXPECT_EQ (node.distortion.output, shaper.output) << "mode " << mode;
        }
    }
}
} // namespace
