#include "effects/FeedbackDelay.h"
#include "effects/TempoSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST (TempoSync, NoteLengthsAndRatesFollowTheTempo)
{
    EXPECT_DOUBLE_EQ (fx::noteLengthSeconds (120.0, 11), 2.0); // "1" = four beats at 120 bpm
    EXPECT_DOUBLE_EQ (fx::noteLengthSeconds (40.0, 11), 6.0);
    EXPECT_DOUBLE_EQ (fx::noteLengthSeconds (120.0, 3), 2.0 / 12.0); // "1/12"
    EXPECT_DOUBLE_EQ (fx::noteRateHz (120.0, 6), 2.0);               // "1/4" at 120 bpm
    EXPECT_DOUBLE_EQ (fx::noteRateHz (90.0, 0), 90.0 / (240.0 / 32.0));
    // No usable tempo: 120 bpm.
    for (double bpm : {0.0, -60.0, std::nan (""), HUGE_VAL})
        EXPECT_DOUBLE_EQ (fx::noteRateHz (bpm, 6), 2.0) << bpm;
    EXPECT_EQ (fx::syncIndex (99.0f), 11);
    EXPECT_EQ (fx::syncIndex (-3.0f), 0);
    EXPECT_EQ (fx::syncIndex (std::nanf ("")), 0);
}

class DelayNode : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 1000.0; // small, so that 5 s fit in a short test
    static constexpr int blockSize = 100;
    FeedbackDelay unit;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    float* channels[2] = {left.data(), right.data()};

    void SetUp() override { unit.prepare (sampleRate, blockSize); }

    /** Runs numSamples of input (impulse at sample 0 if impulse) on channel 0, returns the output. */
    std::vector<float> run (int numSamples, bool impulse)
    {
        std::vector<float> out;
        for (int start = 0; start < numSamples; start += blockSize)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            if (impulse && start == 0)
                left[0] = 1.0f;
            unit.process (channels, 1, blockSize);
            out.insert (out.end(), left.begin(), left.end());
        }
        return out;
    }
};

TEST_F (DelayNode, TimeGlidesOnePoleFromZero)
{
    unit.setTargetTime (0.5);
    unit.setFeedback (0.5f);
    unit.setMix (1.0f);
    run (1, false);
    // First block of 100 samples: 0.5 * (1 - 0.999^100).
    EXPECT_NEAR (unit.getDelayTimeSmoothed(), 0.5 * (1.0 - std::pow (0.999, 100.0)), 1e-5);
    EXPECT_NEAR (unit.getDelaySamples(), unit.getDelayTimeSmoothed() * sampleRate, 1e-3);
}

TEST_F (DelayNode, EchoesAtTheDelayTimeWithFeedbackPerRepeat)
{
    const float g = 0.5f, m = 0.8f;
    unit.setTargetTime (0.2); // 200 samples
    unit.setFeedback (g);
    unit.setMix (m);
    run (20000, false); // let the glide settle
    const auto out = run (600, true);
    // The glided time stops a hair short of 200 samples (it is kept in float), so linear interpolation
    // may spread each echo over two neighbouring samples: compare the sums around each echo.
    const auto around = [&out] (size_t centre)
    {
        float sum = 0.0f;
        for (size_t i = centre - 3; i <= centre + 3; ++i)
            sum += out[i];
        return sum;
    };
    EXPECT_NEAR (out[0], 1.0f - m, 1e-6f); // dry part
    EXPECT_NEAR (around (200), g * m, 1e-4f);
    EXPECT_NEAR (around (400), g * g * m, 1e-4f);
    EXPECT_NEAR (around (100), 0.0f, 1e-6f);
    EXPECT_GT (out[200] + out[199], 0.99f * g * m);
}

TEST_F (DelayNode, ZeroFeedbackSilencesTheWetPart)
{
    unit.setTargetTime (0.01);
    unit.setFeedback (0.0f);
    unit.setMix (1.0f);
    for (float v : run (2000, true))
        EXPECT_EQ (v, 0.0f);
}

TEST_F (DelayNode, LongSyncedTimesAreHeldAtFiveSeconds)
{
    unit.setTargetTime (fx::noteLengthSeconds (40.0, 11)); // 6 s
    unit.setFeedback (1.0f);
    unit.setMix (1.0f);
    run (30000, false);
    const auto out = run (5200, true);
    EXPECT_NEAR (out[5000], 1.0f, 1e-3f);
    EXPECT_NEAR (out[4999], 0.0f, 1e-3f);
}

TEST_F (DelayNode, FullFeedbackAtZeroTimeStaysFinite)
{
    unit.setTargetTime (0.0);
    unit.setFeedback (1.0f);
    unit.setMix (1.0f);
    std::vector<float> out;
    for (int block = 0; block < 100; ++block)
    {
        std::fill (left.begin(), left.end(), 1.0f);
        std::fill (right.begin(), right.end(), 1.0f);
        unit.process (channels, 2, blockSize);
        for (float v : left)
            ASSERT_TRUE (std::isfinite (v));
    }
}
} // namespace
