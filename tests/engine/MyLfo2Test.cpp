/*
 * Tests the tempo-syncable LFO against its wave tables. A free-rate sine is checked against the
 * sine formula, and tempo-locked rates against expected Hz, both directly and by counting zero
 * crossings. Further tests cover phase offsets, stepped versus interpolated reads, phase reset,
 * and whether block rendering gives exactly the per-sample values. Every LFO gets a
 * WaveTableListfoLFO and the sample rate through prepare before update or any sampling. The
 * read-mode tests switch a static setting with useWideReads and restore the previous one in
 * TearDown.
 */
#include "engine/MyLfo2.h"
#include "engine/ParametersData.h"
#include "engine/PitchMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;

/** Quarter-beat rate as the processor derives it from a tempo: bars of four beats per second. */
double quarterBeatRateOf (double bpm)
{
    // Going through float rounds the rate to single precision, so expected values match a
    // float-computed rate; 120 bpm gives 120 / 60 * 0.25 = 0.5.
    return (double) (float) (bpm / 60.0 * 0.25);
}

std::vector<float> runBlock (MyLfo2& lfo, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (auto& x : out)
        x = (float) lfo.next();
    return out;
}

TEST (MyLfo2, FreeRateSineFollowsTheFormula)
{
    WaveTableListfoLFO tables;
    MyLfo2 lfo;
    lfo.prepare (&tables, sampleRate);
    constexpr double rate = 3.7;
    double maxError = 0.0;
    // Call i is compared with the sine at i increments, so the first call already reads one step
    // past phase zero.
    for (int i = 1; i <= 30000; ++i)
    {
        const double x = lfo.get_nextSample (rate, WaveTableListfoLFO::sine);
        maxError = std::max (maxError, std::abs (x - std::sin (2.0 * pi * rate * i / sampleRate)));
    }
    EXPECT_LT (maxError, 2.0e-5);
}

// Tempo-locked rates: quarterBeatRate / note-length factor.
struct TempoCase
{
    const char* name;
    double bpm;
    int syncIndex;
    double expectedHz;
};

// Test names come from the name field; printing the rest byte by byte would read padding.
void PrintTo (const TempoCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class TempoLockedRates : public ::testing::TestWithParam<TempoCase>
{
};

TEST_P (TempoLockedRates, RateFollowsTheTempo)
{
    const auto param = GetParam();
    // At 120 bpm the quarter-beat rate is 0.5, and the cases require index 6 to give 2.0 Hz, index
    // 11 0.5 Hz and index 0 16 Hz.
    EXPECT_NEAR (MyLfo2::syncedRate (quarterBeatRateOf (param.bpm), param.syncIndex), param.expectedHz, 1.0e-6);

    // The LFO runs at that rate: measured from a few seconds of its sine.
    WaveTableListfoLFO tables;
    MyLfo2 lfo;
    lfo.prepare (&tables, sampleRate);
    lfo.update (0.0, true, param.syncIndex, quarterBeatRateOf (param.bpm), WaveTableListfoLFO::sine, 0.0f);
    // Eight seconds is 384000 samples, four full cycles even at 0.5 Hz, and the zero-crossing
    // estimate must land within 0.1 % of the expected rate.
    const auto out = runBlock (lfo, (int) (sampleRate * 8));
    EXPECT_NEAR (pitch_measure::zeroCrossingFrequency (out.data(), 0, (int) out.size(), sampleRate), param.expectedHz,
                 param.expectedHz * 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (MyLfo2, TempoLockedRates,
                          ::testing::Values (TempoCase{"QuarterAt120", 120.0, 6, 2.0},
                                             TempoCase{"QuarterAt90", 90.0, 6, 1.5},
                                             TempoCase{"BarAt120", 120.0, 11, 0.5},
                                             TempoCase{"ThirtySecondAt120", 120.0, 0, 16.0},
                                             TempoCase{"TwoThirdsAt150", 150.0, 9, 0.9375}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (MyLfo2, FreeRateIgnoresTheTempoAndSyncIgnoresTheRate)
{
    WaveTableListfoLFO tables;
    MyLfo2 lfo;
    lfo.prepare (&tables, sampleRate);
    // With sync off the rate argument 4.5 is used as is; with sync on, index 6 at 120 bpm gives
    // 2.0 Hz whatever the rate argument says.
    lfo.update (4.5, false, 6, quarterBeatRateOf (120.0), 0, 0.0f);
    EXPECT_DOUBLE_EQ (lfo.frequency, 4.5);
    lfo.update (4.5, true, 6, quarterBeatRateOf (120.0), 0, 0.0f);
    EXPECT_DOUBLE_EQ (lfo.frequency, 2.0);
}

TEST (MyLfo2, HalfCycleOffsetReadsHalfACycleAhead)
{
    WaveTableListfoLFO tables;
    MyLfo2 plain, shifted;
    plain.prepare (&tables, sampleRate);
    shifted.prepare (&tables, sampleRate);
    plain.update (1.0, false, 0, 0.5, WaveTableListfoLFO::sine, 0.0f);
    // An offset of 0.5 is half a cycle, and a sine half a cycle ahead is the negated sine, checked
    // sample by sample.
    shifted.update (1.0, false, 0, 0.5, WaveTableListfoLFO::sine, 0.5f);
    const auto a = runBlock (plain, 2000);
    const auto b = runBlock (shifted, 2000);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (b[i], -a[i], 1.0e-6);
    // The shifted sine starts at 0 going down.
    EXPECT_LT (b[0], 0.0f);
    // Ten samples later the value is lower still, so the shifted wave is falling.
    EXPECT_LT (b[10], b[0]);
}

TEST (MyLfo2, SawAndSquareSteppedOthersInterpolated)
{
    WaveTableListfoLFO tables;
    for (int wave = 0; wave < 5; ++wave)
    {
        MyLfo2 lfo;
        lfo.prepare (&tables, sampleRate);
        // A tenth of a table sample per output sample.
        lfo.update (0.1 * sampleRate / 1024.0, false, 0, 0.5, wave, 0.0f);
        const auto out = runBlock (lfo, 3000);
        int repeats = 0;
        for (size_t i = 1001; i < 2000; ++i)
            repeats += out[i] == out[i - 1] ? 1 : 0;
        const bool stepped = wave == WaveTableListfoLFO::saw || wave == WaveTableListfoLFO::square;
        if (stepped)
            EXPECT_GT (repeats, 850) << "wave " << wave;
        else
            EXPECT_LT (repeats, 10) << "wave " << wave;
    }
}

TEST (MyLfo2, RetriggerRestartsTheCycle)
{
    WaveTableListfoLFO tables;
    MyLfo2 lfo;
    lfo.prepare (&tables, sampleRate);
    lfo.update (5.0, false, 0, 0.5, WaveTableListfoLFO::saw, 0.0f);
    const auto first = runBlock (lfo, 777);
    // After 777 samples the phase is reset, and the next 777 samples must match the first run
    // exactly.
    lfo.resetPhase();
    const auto again = runBlock (lfo, 777);
    EXPECT_EQ (first, again);
}
} // namespace

namespace
{
// A block rendered in one go gives exactly the values of a sample-by-sample pass, for every wave, across
// the whole offset range and at rates that wrap the phase within the block.
// Both ways of reading the tables (four at a time where the processor allows it, else two) are checked.
class MyLfo2Reads : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The four-at-a-time case is skipped rather than failed where wide reads are unavailable.
        if (GetParam() && !MyLfo2::wideReadsAvailable())
            GTEST_SKIP() << "this processor cannot read four entries at a time";
        // useWideReads returns the setting it replaces, kept so TearDown can put it back for later
        // tests.
        previous = MyLfo2::useWideReads (GetParam());
    }
    void TearDown() override { MyLfo2::useWideReads (previous); }
    bool previous = false;
};

TEST_P (MyLfo2Reads, RenderedBlocksEqualSampleBySampleValues)
{
    WaveTableListfoLFO tables;
    for (int wave = 0; wave <= WaveTableListfoLFO::inverseSaw; ++wave)
    {
        for (const float offset : {-0.5f, -0.3f, 0.0f, 0.27f, 0.5f})
        {
            for (const double rate : {0.37, 10.0, 2000.0})
            {
                // The four LFOs are set up identically: single is stepped with next, rendered uses
                // render, and together and unused are rendered as a pair through renderTogether.
                MyLfo2 single, rendered, together, unused;
                for (auto* lfo : {&single, &rendered, &together, &unused})
                {
                    lfo->prepare (&tables, sampleRate);
                    // At 2000 Hz and 48 kHz a cycle lasts 24 samples, so the phase wraps many
                    // times within each 301-sample block.
                    lfo->update (rate, false, 0, 1.0, wave, offset);
                }
                std::vector<double> block (301), pair (301), other (301);
                // Seven consecutive blocks check that state carries correctly from one block to
                // the next.
                for (int round = 0; round < 7; ++round)
                {
                    rendered.render (block.data(), (int) block.size());
                    MyLfo2* lfos[] = {&together, &unused};
                    double* values[] = {pair.data(), other.data()};
                    MyLfo2::renderTogether (lfos, values, 2, (int) pair.size());
                    for (size_t i = 0; i < block.size(); ++i)
                    {
                        const double expected = single.next();
                        // Exact equality, not a tolerance: both rendering paths must reproduce the
                        // per-sample values bit for bit.
                        ASSERT_EQ (block[i], expected) << "wave " << wave << " offset " << offset << " rate " << rate;
                        ASSERT_EQ (pair[i], expected) << "wave " << wave << " offset " << offset << " rate " << rate;
                    }
                }
                EXPECT_EQ (rendered.phase, single.phase);
                // The LFO that was only stepped alongside keeps the same time too.
                MyLfo2* resting[] = {&unused};
                // Five steps of advanceTogether must leave the phase where five calls to advance
                // leave it.
                MyLfo2::advanceTogether (resting, 1, 5);
                for (int i = 0; i < 5; ++i)
                    single.advance();
                EXPECT_EQ (unused.phase, single.phase);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (MyLfo2, MyLfo2Reads, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& row)
                          { return row.param ? "FourAtATime" : "TwoAtATime"; });
} // namespace
