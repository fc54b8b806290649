/*
 * Tests for the node guard that wraps effect units. Each effect type is run through
 * fx::processGuarded for about two seconds with NaN, infinite and huge samples injected in the
 * second block. Every output sample must stay finite, and sound must remain at the end. A broken
 * unit checks that the guard resets a unit whose output turns non-finite and zeroes that whole
 * block. A direct call checks which samples sanitiseNodeInput replaces. make returns a factory, so
 * each test instance builds its own prepared unit, and Holder applies its configure callback again
 * before every block.
 */
#include "effects/NodeGuard.h"
#include "effects/EffectUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** A prepared, configured effect unit run behind the node guard, as the processor runs it. */
struct GuardedUnit
{
    // The virtual base lets units of different types sit in one case table.
    virtual ~GuardedUnit() = default;
    virtual void process (float* const* channels, int numSamples) = 0;
};

template <typename Unit>
struct Holder : GuardedUnit
{
    Unit unit;
    std::function<void (Unit&)> configure; // called every block, as the node functions do
    void process (float* const* channels, int numSamples) override
    {
        configure (unit);
        fx::processGuarded (unit, channels, 2, 2, numSamples);
    }
};

template <typename Unit>
std::function<std::unique_ptr<GuardedUnit>()> make (std::function<void (Unit&)> configure)
{
    // configure is captured by value, so the factory keeps working after make returns.
    return [configure]
    {
        auto holder = std::make_unique<Holder<Unit>>();
        holder->unit.prepare (sampleRate, blockSize);
        holder->configure = configure;
        return std::unique_ptr<GuardedUnit> (std::move (holder));
    };
}

struct RecoveryCase
{
    const char* name;
    std::function<std::unique_ptr<GuardedUnit>()> make;
    bool settles; // the unit forgets its input (no endless feedback): level back to normal afterwards
};

const std::vector<RecoveryCase>& recoveryCases()
{
    static const std::vector<RecoveryCase> cases{
        {"Reverb", make<ReverbEffect> ([] (auto& u) { u.setParameters (1.0f, 0.0f, 1.0f, 0.5f, 1.0f); }), false},
        {"Delay",
         make<FeedbackDelay> (
             [] (auto& u)
             {
                 u.setTargetTime (0.05);
                 u.setFeedback (0.5f);
                 u.setMix (0.5f);
             }),
         true},
        {"DelayFullFeedbackZeroTime",
         make<FeedbackDelay> (
             [] (auto& u)
             {
                 // Zero time with full feedback and full mix is marked as not settling, so only
                 // finiteness and remaining sound are checked, not the peak.
                 u.setTargetTime (0.0);
                 u.setFeedback (1.0f);
                 u.setMix (1.0f);
             }),
         false},
        {"Chorus", make<ChorusEffect> ([] (auto& u) { u.setParameters (30.0f, 1.0f, 50.0f, 0.99f, 1.0f); }), true},
        {"ChorusNegativeFeedback",
         make<ChorusEffect> ([] (auto& u) { u.setParameters (0.0f, 0.0f, 1.0f, -0.99f, 1.0f); }), true},
        {"Phaser", make<PhaserEffect> ([] (auto& u) { u.setParameters (5.0f, 0.99f, 1.0f, 0.99f, 0.0f); }), true},
        {"Distortion", make<DistortionEffect> ([] (auto& u) { u.setParameters (10, 100.0f, 1.0f, 1.0f, 20000.0f); }),
         true},
        {"DistortionCubic", make<DistortionEffect> ([] (auto& u) { u.setParameters (11, 100.0f, 0.0f, 1.0f, 100.0f); }),
         true},
        {"Decimator", make<Decimator> ([] (auto& u) { u.setParameters (30.0f, 4.0f, 100.0f); }), true},
        {"Vibrato", make<Vibrato> ([] (auto& u) { u.setParameters (40.0f, 2, 1.0f); }), true},
        {"Tremolo", make<Tremolo> ([] (auto& u) { u.setParameters (0.0f, 1, 1.0f); }), true},
        {"PitchShifter", make<PitchShifter> ([] (auto& u) { u.setParameters (4.0, 3.0f); }), true},
        {"PitchShifterDown", make<PitchShifter> ([] (auto& u) { u.setParameters (-3.0, -3.0f); }), true},
        {"CombFilter", make<CombFilter> ([] (auto& u) { u.setParameters (50.0f, 3, 10.0f, 1.0f); }), true},
    };
    return cases;
}

// The parameter is an index into recoveryCases; the name generator below uses the same index to
// look up the case name.
class NodeRecovery : public ::testing::TestWithParam<size_t>
{
};

TEST_P (NodeRecovery, NonFiniteAndHugeInputsLeaveNoLastingDamage)
{
    const auto& c = recoveryCases()[GetParam()];
    auto unit = c.make();
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[2] = {left.data(), right.data()};
    const float inf = std::numeric_limits<float>::infinity();
    // 400 blocks of 256 samples is 102400 samples, about 2.13 s at 48 kHz.
    constexpr int blocks = 400; // about 2 s

    float lastPeak = 0.0f, lastRms = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin (0.05f * (float) (b * blockSize + i));
        // Only block 1 is corrupted; every later block is clean input, so the end checks show
        // recovery.
        if (b == 1)
        {
            left[10] = std::numeric_limits<float>::quiet_NaN();
            right[20] = inf;
            left[30] = -inf;
            right[40] = 1e30f;
            // 1e30 and -3e38 are finite but huge, and -3e38 is close to the largest float.
            left[50] = -3e38f;
        }
        unit->process (channels, blockSize);
        float peak = 0.0f, sumSquares = 0.0f;
        for (const auto* channel : {&left, &right})
            for (float v : *channel)
            {
                // ASSERT ends the test at the first non-finite output and names its block.
                ASSERT_TRUE (std::isfinite (v)) << "block " << b;
                peak = std::max (peak, std::abs (v));
                sumSquares += v * v;
            }
        // Only the final block's figures survive the loop and feed the end checks.
        lastPeak = peak;
        // The RMS is taken over both channels together, 512 samples.
        lastRms = std::sqrt (sumSquares / (2.0f * blockSize));
    }
    EXPECT_GT (lastRms, 1e-3f); // still producing sound
    if (c.settles)
    {
        EXPECT_LT (lastPeak, 5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Effects, NodeRecovery, ::testing::Range ((size_t) 0, recoveryCases().size()),
                          [] (const auto& paramInfo) { return std::string (recoveryCases()[paramInfo.param].name); });

/** A unit whose state breaks as soon as it sees a given sample, standing in for any unit gone wrong. */
struct BrokenUnit
{
    // broken latches once a sample equals 0.25. From then on every sample is NaN, including the
    // whole of channel 1, which is processed after channel 0, until reset clears it.
    bool broken = false;
    int resets = 0;
    void reset() noexcept
    {
        broken = false;
        ++resets;
    }
    void process (float* const* channels, int numChannels, int numSamples) noexcept
    {
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                if (channels[c][i] == 0.25f)
                    broken = true;
                if (broken)
                    channels[c][i] = std::numeric_limits<float>::quiet_NaN();
            }
    }
};

TEST (NodeGuard, ResetsAUnitThatTurnsNonFiniteAndSilencesThatBlock)
{
    BrokenUnit unit;
    std::vector<float> left (8, 0.1f), right (8, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    left[3] = 0.25f;
    fx::processGuarded (unit, channels, 2, 1, 8);
    EXPECT_EQ (unit.resets, 1);
    EXPECT_FALSE (unit.broken);
    // Every left sample is 0, including the three 0.1 samples before the trigger, so the guard
    // silences the whole block rather than only the bad samples.
    for (float v : left)
        EXPECT_EQ (v, 0.0f);

    // The 0.25 trigger is overwritten, so this clean block must pass unchanged without another
    // reset.
    std::fill (left.begin(), left.end(), 0.1f);
    fx::processGuarded (unit, channels, 2, 1, 8);
    EXPECT_EQ (unit.resets, 1);
    EXPECT_EQ (left[7], 0.1f);
}

TEST (NodeGuard, SanitisesOnlyNonFiniteAndOutOfRangeSamples)
{
    // NaN and both infinities become 0, and ±2e4 are clamped to the limit. 0.5, -2 and 1e-38,
    // which is below the smallest normal float, are kept. The limit therefore lies above 2 and
    // below 2e4.
    std::vector<float> x{0.5f, -2.0f, std::nanf (""), HUGE_VALF, -HUGE_VALF, 2e4f, -2e4f, 1e-38f};
    float* channels[1] = {x.data()};
    fx::sanitiseNodeInput (channels, 1, (int) x.size());
    const std::vector<float> expected{0.5f, -2.0f, 0.0f, 0.0f, 0.0f, fx::nodeInputLimit, -fx::nodeInputLimit, 1e-38f};
    EXPECT_EQ (x, expected);
}
} // namespace
