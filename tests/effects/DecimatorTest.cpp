/*
 * Tests Decimator::crushAndHold and the Decimator node. crushAndHold cuts each sample towards zero
 * to a multiple of the step, then holds the first value of each group of samples, with the groups
 * counted from the block start. The node applies the crush and then a filter to each active
 * channel.
 */
#include "effects/Decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST (Decimator, OneBitCutsTowardsZeroToHalves)
{
    std::vector<float> x{0.74f, 0.5f, 0.49f, -0.49f, -0.51f, 1.3f, -1.3f, 0.0f};
    const std::vector<float> expected{0.5f, 0.5f, 0.0f, 0.0f, -0.5f, 1.0f, -1.0f, 0.0f};
    // Step 0.5 with no hold: 0.74 cuts to 0.5, and -0.49 goes to 0 rather than to -0.5, because
    // cutting is towards zero.
    Decimator::crushAndHold (x.data(), (int) x.size(), 0.5f, 1);
    EXPECT_EQ (x, expected);
}

TEST (Decimator, HoldGroupsRestartAtTheBlockStart)
{
    // Groups of 30 in a 64-sample block: 30, 30 and 4 samples.
    std::vector<float> x (64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) i / 64.0f;
    // A step of 1/65536 leaves each i / 64 exact, so every held value equals the first input of
    // its group.
    Decimator::crushAndHold (x.data(), 64, 1.0f / 65536.0f, 30);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const size_t groupStart = i < 30 ? 0 : (i < 60 ? 30 : 60);
        EXPECT_FLOAT_EQ (x[i], (float) groupStart / 64.0f) << i;
    }
}

TEST (Decimator, SixteenBitsKeepsFineSteps)
{
    std::vector<float> x{0.123456f};
    Decimator::crushAndHold (x.data(), 1, 1.0f / 65536.0f, 1);
    EXPECT_NEAR (x[0], std::floor (0.123456f * 65536.0f) / 65536.0f, 1e-9f);
}

TEST (Decimator, NodeCrushesThenFilters)
{
    // One bit, no hold, open filter: a DC of 0.7 becomes 0.5 once the filter settles.
    Decimator unit;
    unit.prepare (48000.0, 256);
    unit.setParameters (1.0f, 1.0f, 20000.0f);
    std::vector<float> left (256, 0.7f), right (256, 0.7f);
    float* channels[2] = {left.data(), right.data()};
    for (int block = 0; block < 10; ++block)
    {
        std::fill (left.begin(), left.end(), 0.7f);
        std::fill (right.begin(), right.end(), 0.7f);
        // Only one active channel is passed, so right keeps its 0.7.
        unit.process (channels, 1, 256);
    }
    EXPECT_NEAR (left.back(), 0.5f, 1e-4f);
    EXPECT_EQ (right.back(), 0.7f); // mono host: channel 1 untouched
}
} // namespace
