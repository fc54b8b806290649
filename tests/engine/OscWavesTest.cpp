#include "engine/OscWaves.h"
#include "engine/PitchMeasure.h"
#include "engine/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** An oscillator without sync: the sync period is longer than any test run. */
OscWaves makeFreeOscillator (const WaveTableList& tables, double sampleRate)
{
    OscWaves osc (&tables);
    osc.setSampleRate (sampleRate);
    osc.setSyncLength (1.0e15);
    return osc;
}

std::vector<float> run (OscWaves& osc, double frequency, int wave, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (auto& x : out)
        x = (float) osc.get_nextSample (frequency, wave);
    return out;
}

TEST (OscWaves, PhaseIncrementIsTableSamplesPerOutputSample)
{
    WaveTableList tables;
    auto osc = makeFreeOscillator (tables, 44100.0);
    osc.get_nextSample (440.0, WaveTableList::sine);
    EXPECT_NEAR (osc.getPhaseIncrement(), 10.2168, 1.0e-4);
    EXPECT_NEAR (osc.getPhase(), 10.2168, 1.0e-4); // the phase advances before the table is read
}

// Sine and triangle against the naive formulas at the phase the oscillator reached. Linear interpolation
// between 1024 points is accurate to about (pi / 1024)^2 / 2 for the sine and exact for the triangle,
// apart from 32-bit float rounding.
struct InterpolatedCase
{
    const char* name;
    int wave;
    double frequency;
};

// Test names come from the name field; printing the rest byte by byte would read padding.
void PrintTo (const InterpolatedCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class InterpolatedWaves : public ::testing::TestWithParam<InterpolatedCase>
{
};

TEST_P (InterpolatedWaves, MatchNaiveReference)
{
    const auto param = GetParam();
    constexpr double sampleRate = 48000.0;
    WaveTableList tables;
    auto osc = makeFreeOscillator (tables, sampleRate);
    double maxError = 0.0;
    double cycle = 0.0; // position in the cycle, 0..1, advanced like the naive reference would
    for (int i = 0; i < 20000; ++i)
    {
        const double x = osc.get_nextSample (param.frequency, param.wave);
        cycle = std::fmod (cycle + param.frequency / sampleRate, 1.0);
        const double reference =
            param.wave == WaveTableList::sine ? std::sin (2.0 * pi * cycle) : std::abs (cycle - 0.5) * 4.0 - 1.0;
        maxError = std::max (maxError, std::abs (x - reference));
    }
    EXPECT_LT (maxError, 2.0e-5);
}

INSTANTIATE_TEST_SUITE_P (OscWaves, InterpolatedWaves,
                          ::testing::Values (InterpolatedCase{"Sine440", WaveTableList::sine, 440.0},
                                             InterpolatedCase{"Sine3k", WaveTableList::sine, 3001.7},
                                             InterpolatedCase{"Triangle440", WaveTableList::triangle, 440.0},
                                             InterpolatedCase{"Triangle57", WaveTableList::triangle, 57.3}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (OscWaves, SawAndSquareAreSteppedSineAndTriangleInterpolated)
{
    // A quarter table sample per output sample: a stepped read repeats each entry four times.
    constexpr double sampleRate = 48000.0;
    const double frequency = 0.25 * sampleRate / 1024.0;
    WaveTableList tables;
    for (int wave = 0; wave < 4; ++wave)
    {
        auto osc = makeFreeOscillator (tables, sampleRate);
        const auto out = run (osc, frequency, wave, 400);
        int repeats = 0;
        for (size_t i = 101; i < 300; ++i) // away from the edges at the cycle start and the half cycle
            repeats += out[i] == out[i - 1] ? 1 : 0;
        const bool stepped = wave == WaveTableList::saw || wave == WaveTableList::square;
        if (stepped)
            EXPECT_GT (repeats, 140) << "wave " << wave;
        else
            EXPECT_LT (repeats, 5) << "wave " << wave;
    }
}

// Saw and square with the edge correction: bounded, and at the frequency asked for.
class EdgeCorrectedWaves : public ::testing::TestWithParam<std::tuple<int, double>>
{
};

TEST_P (EdgeCorrectedWaves, BoundedAtTheRightFundamental)
{
    const auto [wave, frequency] = GetParam();
    constexpr double sampleRate = 48000.0;
    WaveTableList tables;
    auto osc = makeFreeOscillator (tables, sampleRate);
    const auto out = run (osc, frequency, wave, (int) sampleRate);
    float peak = 0.0f;
    for (float x : out)
        peak = std::max (peak, std::abs (x));
    EXPECT_LE (peak, 1.0f + 1.0e-6f);
    // The correction rounds the saw's top over the last sample before the edge: 1 - 2 dt at most.
    EXPECT_GT (peak, 1.0 - 2.0 * frequency / sampleRate - 0.01);
    EXPECT_NEAR (pitch_measure::zeroCrossingFrequency (out.data(), 0, (int) out.size(), sampleRate), frequency,
                 frequency * 2.0e-3);
}

INSTANTIATE_TEST_SUITE_P (OscWaves, EdgeCorrectedWaves,
                          ::testing::Combine (::testing::Values (WaveTableList::saw, WaveTableList::square),
                                              ::testing::Values (110.0, 1234.5, 5000.0)),
                          [] (const auto& testInfo)
                          {
                              return std::string (std::get<0> (testInfo.param) == WaveTableList::saw ? "Saw"
                                                                                                     : "Square") +
                                     std::to_string ((int) std::get<1> (testInfo.param));
                          });

TEST (OscWaves, EdgeCorrectionOnlyNearTheEdges)
{
    // blep is zero more than one sample away from the discontinuity and spans -1..1 across it.
    const double dt = 0.01;
    EXPECT_EQ (OscWaves::blep (0.5, dt), 0.0);
    EXPECT_EQ (OscWaves::blep (dt, dt), 0.0);
    EXPECT_DOUBLE_EQ (OscWaves::blep (0.0, dt), -1.0);
    EXPECT_DOUBLE_EQ (OscWaves::blep (1.0, dt), 1.0);
    EXPECT_DOUBLE_EQ (OscWaves::blep (dt / 2, dt), 2.0 * 0.5 - 0.25 - 1.0);
}

TEST (OscWaves, SyncRatioOneChangesNothing)
{
    constexpr double sampleRate = 44100.0;
    WaveTableList tables;
    for (int wave = 0; wave < 4; ++wave)
    {
        auto free = makeFreeOscillator (tables, sampleRate);
        OscWaves synced (&tables);
        synced.setSampleRate (sampleRate);
        synced.setSyncLength (OscWaves::tableSize * 1.0);
        for (int i = 0; i < 50000; ++i)
            ASSERT_EQ (synced.get_nextSample (523.25, wave), free.get_nextSample (523.25, wave))
                << "wave " << wave << " sample " << i;
    }
}

TEST (OscWaves, FractionalSyncRestartsOncePerNotePeriod)
{
    // Note 187.5 Hz at 48 kHz: a period of 256 samples. Ratio 1.5: the table runs at 281.25 Hz,
    // 6 table samples per output sample, and restarts every 1.5 of its cycles.
    constexpr double sampleRate = 48000.0, note = 187.5, ratio = 1.5;
    constexpr int notePeriod = 256;
    WaveTableList tables;
    OscWaves synced (&tables);
    synced.setSampleRate (sampleRate);
    synced.setSyncLength (OscWaves::tableSize * ratio);
    const auto out = run (synced, note * ratio, WaveTableList::saw, notePeriod * 8);
    for (int i = 0; i + notePeriod < (int) out.size(); ++i)
        ASSERT_EQ (out[(size_t) (i + notePeriod)], out[(size_t) i]) << "sample " << i;

    // The unsynced table is not periodic at the note period.
    auto free = makeFreeOscillator (tables, sampleRate);
    const auto plain = run (free, note * ratio, WaveTableList::saw, notePeriod * 2);
    double difference = 0.0;
    for (int i = 0; i < notePeriod; ++i)
        difference += std::abs (plain[(size_t) (i + notePeriod)] - plain[(size_t) i]);
    EXPECT_GT (difference, 10.0);
}

TEST (OscWaves, NoiseStaysInItsRange)
{
    WaveTableList tables;
    auto osc = makeFreeOscillator (tables, 48000.0);
    const auto out = run (osc, 440.0, WaveTableList::noise, 200000);
    double mean = 0.0, lowest = 1.0, highest = -1.0;
    for (float x : out)
    {
        mean += x;
        lowest = std::min (lowest, (double) x);
        highest = std::max (highest, (double) x);
    }
    mean /= (double) out.size();
    // [-0.125, 0.125) in double; a value just below the top rounds to 0.125 when stored as a float sample.
    EXPECT_GE (lowest, -0.125);
    EXPECT_LE (highest, 0.125);
    EXPECT_LT (lowest, -0.12);
    EXPECT_GT (highest, 0.12);
    EXPECT_NEAR (mean, 0.0, 2.0e-3);
}

TEST (OscWaves, ExtremeFrequenciesKeepThePhaseInTheTable)
{
    // Strong FM can push the frequency far beyond the sample rate, or below zero.
    WaveTableList tables;
    OscWaves osc (&tables);
    osc.setSampleRate (48000.0);
    osc.setSyncLength (OscWaves::tableSize * 7.3);
    for (double frequency : {3.0e7, -3.0e7, -1.0e-9, 0.0, 1.0e12, -47.0})
    {
        for (int wave = 0; wave < 5; ++wave)
        {
            for (int i = 0; i < 100; ++i)
            {
                const double x = osc.get_nextSample (frequency, wave);
                ASSERT_TRUE (std::isfinite (x));
                ASSERT_LE (std::abs (x), 3.0);
                ASSERT_GE (osc.getPhase(), 0.0);
                ASSERT_LT (osc.getPhase(), OscWaves::tableSize);
            }
        }
    }
}

TEST (WaveTables, TablesHoldTheirShapes)
{
    WaveTableList osc;
    WaveTableListfoLFO lfo;
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::sine)[256], 1.0f);
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::saw)[0], -1.0f);
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::saw)[1023], 1.0f - 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::triangle)[0], 1.0f);
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::triangle)[512], -1.0f);
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::square)[511], 1.0f);
    EXPECT_FLOAT_EQ (osc.tableOf (WaveTableList::square)[512], -1.0f);
    EXPECT_FLOAT_EQ (lfo.tableOf (WaveTableListfoLFO::inverseSaw)[0], 1.0f);
    EXPECT_FLOAT_EQ (lfo.tableOf (WaveTableListfoLFO::inverseSaw)[1023], -1.0f + 2.0f / 1024.0f);
    EXPECT_EQ (osc.getTable (WaveTableList::noise), nullptr);
    EXPECT_EQ (osc.tableOf (WaveTableList::sine)[1024], 0.0f); // beyond the used entries
}
} // namespace
