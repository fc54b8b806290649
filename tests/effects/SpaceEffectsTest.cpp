/*
 * Tests the phaser, chorus and reverb effects at 48 kHz in 256-sample blocks. `StereoBlock` holds
 * two channel buffers plus the pointer array each `process` call takes and overwrites in place.
 * The phaser tests check that a mix of -1 returns the input once smoothing settles, and that
 * extreme settings produce only finite samples. The chorus test counts the glide of its centre
 * delay, one step per `setParameters` call. The reverb test checks that a dry level of 0.5 passes
 * the input, and that a fully wet setting rings on after the input stops.
 */
#include "effects/ChorusEffect.h"
#include "effects/PhaserEffect.h"
#include "effects/ReverbEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct StereoBlock
{
    // The pointers are taken once from the buffers. The buffers never change size, so the pointers
    // stay valid for the block's whole life.
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    float* channels[2] = {left.data(), right.data()};

    // `start` is an absolute sample index, so consecutive blocks continue one sine without a jump.
    // 0.03 rad per sample at 48 kHz is about 229 Hz. Both channels get the same samples.
    void fillSine (int start)
    {
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin (0.03f * (float) (start + i));
    }
};

TEST (Phaser, MixMinusOnePassesTheInput)
{
    PhaserEffect unit;
    unit.prepare (sampleRate, blockSize);
    StereoBlock block;
    for (int b = 0; b < 20; ++b)
    {
        unit.setParameters (1.0f, 0.65f, -1.0f, 0.75f, 90.0f);
        block.fillSine (b * blockSize);
        // The input is copied before `process`, because `process` overwrites `block.left`.
        const auto input = block.left;
        unit.process (block.channels, 2, blockSize);
        // Checking starts at block 11, which is 2816 samples or about 58.7 ms, past the 50 ms
        // smoothing.
        if (b > 10) // after JUCE's 50 ms mix smoothing
        {
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (block.left[(size_t) i], input[(size_t) i], 1e-5f);
        }
    }
}

TEST (Phaser, CentreBelowTwentyHertzAndExtremeFeedbackStayFinite)
{
    PhaserEffect unit;
    unit.prepare (sampleRate, blockSize);
    StereoBlock block;
    for (int b = 0; b < 200; ++b)
    {
        // The fourth argument flips between 0.99 and -0.99 every block, so each block also moves
        // this value across its whole range.
        unit.setParameters (5.0f, 0.99f, 1.0f, b % 2 == 0 ? 0.99f : -0.99f, 0.0f);
        block.fillSine (b * blockSize);
        unit.process (block.channels, 2, blockSize);
        for (float v : block.left)
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (Chorus, CentreDelayTakesOneGlideStepPerBlock)
{
    ChorusEffect unit;
    unit.prepare (sampleRate, blockSize);
    // floor(0.01 × 48000) = 480 glide steps. Each `setParameters` call advances one step.
    const int steps = (int) std::floor (0.01 * sampleRate); // 480 blocks from 1 ms to 50 ms
    unit.setParameters (0.5f, 0.3f, 1.0f, 0.6f, 1.0f);
    EXPECT_NEAR (unit.getCentreDelayMs(), 1.0f / (float) steps, 1e-6f); // first glide step up from 0
    for (int b = 0; b < steps; ++b)
        unit.setParameters (0.5f, 0.3f, 1.0f, 0.6f, 1.0f);
    // One call plus 480 more reaches the 1 ms target, and further calls leave it there.
    EXPECT_NEAR (unit.getCentreDelayMs(), 1.0f, 1e-5f);
    unit.setParameters (0.5f, 0.3f, 50.0f, 0.6f, 1.0f);
    // A new target of 50 ms moves one step of 49/480, about 0.102 ms, from 1 ms.
    EXPECT_NEAR (unit.getCentreDelayMs(), 1.0f + 49.0f / (float) steps, 1e-4f);
    for (int b = 1; b < steps; ++b)
        unit.setParameters (0.5f, 0.3f, 50.0f, 0.6f, 1.0f);
    EXPECT_NEAR (unit.getCentreDelayMs(), 50.0f, 1e-3f);
}

TEST (Reverb, DryHalfPassesAndWetLeavesATail)
{
    ReverbEffect unit;
    unit.prepare (sampleRate, blockSize);
    StereoBlock block;
    // JUCE's reverb scales the dry level by 2: 0.5 is unity.
    for (int b = 0; b < 40; ++b)
    {
        // Wet is 0, so only the dry path, doubled inside, reaches the output.
        unit.setParameters (0.3f, 0.4f, 0.0f, 0.5f, 0.4f);
        block.fillSine (b * blockSize);
        const auto input = block.left;
        unit.process (block.channels, 2, blockSize);
        // Checking starts at block 21, which is 5376 samples or 112 ms. Only sample 100 of each
        // block is compared.
        if (b > 20) // after the reverb's own level smoothing
        {
            EXPECT_NEAR (block.left[100], input[100], 1e-4f);
        }
    }

    // The reset clears the earlier state. Dry 0 with wet 1 leaves only the reverb's own output.
    unit.reset();
    unit.setParameters (0.8f, 0.2f, 1.0f, 0.0f, 1.0f);
    block.fillSine (0);
    unit.process (block.channels, 2, blockSize);
    float tail = 0.0f;
    // The ten silent blocks span 2560 samples, about 53 ms. Any peak over 1e-3 in them comes from
    // the tail.
    for (int b = 0; b < 10; ++b)
    {
        std::fill (block.left.begin(), block.left.end(), 0.0f);
        std::fill (block.right.begin(), block.right.end(), 0.0f);
        unit.process (block.channels, 2, blockSize);
        for (float v : block.left)
            tail = std::max (tail, std::abs (v));
    }
    EXPECT_GT (tail, 1e-3f);
}
} // namespace
