#include "engine/BandLimitedWaves.h"
#include "engine/PluginProcessor.h"
#include "offline-render/AliasMeasure.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The strongest component that is not a harmonic of a held note, in High and in Standard.
struct AliasCase
{
    const char* name;
    int wave;
    int midiNote;
};

void PrintTo (const AliasCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class HighQualityAliasing : public ::testing::TestWithParam<AliasCase>
{
};

TEST_P (HighQualityAliasing, StaysEightyDecibelsDownWithTheFundamentalOfStandard)
{
    const auto param = GetParam();
    const auto high = alias_measure::measureHeldNote (param.wave, param.midiNote, OscillatorQuality::high);
    const auto standard = alias_measure::measureHeldNote (param.wave, param.midiNote, OscillatorQuality::standard);

    EXPECT_LT (high.strongestDb, -80.0) << "at " << high.strongestHz << " Hz";
    EXPECT_NEAR (high.fundamentalDbfs, standard.fundamentalDbfs, 0.1);
    // The measurement sees the aliasing that the plain waves carry at this pitch.
    EXPECT_GT (standard.strongestDb, -60.0);
}

INSTANTIATE_TEST_SUITE_P (BrightWavesAtC7, HighQualityAliasing,
                          ::testing::Values (AliasCase{"SawC7", 1, 96}, AliasCase{"SquareC7", 3, 96},
                                             AliasCase{"TriangleC7", 2, 96}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Each table is the wave's Fourier series cut after its harmonic limit, and serves only pitches at which
// that limit stays at or below half the sample rate.
TEST (BandLimitedWaves, TablesHoldTheSeriesUpToTheirLimit)
{
    const auto waves = BandLimitedWaves::shared();
    for (int index : {0, 5, 12, 30})
    {
        const int harmonics = BandLimitedWaves::harmonicsOf (index);
        // Entries of the table (between them the read interpolates).
        for (int entry : {0, 409, 1515, 2048, 3318})
        {
            const double cycle = (double) entry / BandLimitedWaves::tableSize;
            double saw = 0.0, square = 0.0, triangle = 0.0;
            for (int k = 1; k <= harmonics; ++k)
            {
                saw += -2.0 / (pi * k) * std::sin (2.0 * pi * k * cycle);
                if (k % 2 == 1)
                {
                    square += 4.0 / (pi * k) * std::sin (2.0 * pi * k * cycle);
                    triangle += 8.0 / (pi * pi * k * k) * std::cos (2.0 * pi * k * cycle);
                }
            }
            const auto at = [&] (int wave) { return BandLimitedWaves::read (waves->table (wave, index), cycle); };
            EXPECT_NEAR (at (BandLimitedWaves::saw), saw, 1.0e-5) << "table " << index << " at " << cycle;
            EXPECT_NEAR (at (BandLimitedWaves::square), square, 1.0e-5) << "table " << index << " at " << cycle;
            EXPECT_NEAR (at (BandLimitedWaves::triangle), triangle, 1.0e-5) << "table " << index << " at " << cycle;
        }
    }
}

TEST (BandLimitedWaves, EachPitchGetsTheRichestTableThatStaysBelowNyquist)
{
    for (double pitch : {0.49, 0.4, 0.3, 0.1, 0.0437, 0.01, 1.0e-3, 1.0e-4, -0.02})
    {
        const int index = BandLimitedWaves::tableIndexFor (pitch);
        EXPECT_LE (BandLimitedWaves::harmonicsOf (index) * std::abs (pitch), 0.5) << pitch;
        // The next richer table would reach beyond Nyquist (the last table holds the most harmonics).
        if (index + 1 < BandLimitedWaves::numTables)
        {
            EXPECT_GT ((BandLimitedWaves::harmonicsOf (index + 1)) * std::abs (pitch) * std::pow (2.0, 1.0 / 3.0),
                       0.5 - 1.0e-9)
                << pitch;
        }
    }
    EXPECT_EQ (BandLimitedWaves::tableIndexFor (0.0), BandLimitedWaves::numTables - 1);
    EXPECT_EQ (BandLimitedWaves::tableIndexFor (std::nan ("")), 0);
    EXPECT_EQ (BandLimitedWaves::tableIndexFor (3.0), 0);
}

TEST (OscillatorQuality, IsStoredInTheStateAndAStateWithoutItPlaysStandard)
{
    auto original = std::make_unique<QuvexSynthAudioProcessor>();
    EXPECT_EQ (original->getOscillatorQuality(), OscillatorQuality::standard);
    juce::MemoryBlock plain;
    original->getStateInformation (plain);

    original->setOscillatorQuality (OscillatorQuality::high);
    juce::MemoryBlock withHigh;
    original->getStateInformation (withHigh);

    auto restored = std::make_unique<QuvexSynthAudioProcessor>();
    restored->setStateInformation (withHigh.getData(), (int) withHigh.getSize());
    EXPECT_EQ (restored->getOscillatorQuality(), OscillatorQuality::high);

    restored->setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_EQ (restored->getOscillatorQuality(), OscillatorQuality::standard);
}

/** A held C6 saw through an open filter, switched from Standard to High at switchAt (never when negative). */
juce::AudioBuffer<float> renderSaw (OscillatorQuality startQuality, int switchAt, int numSamples)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    QuvexSynthAudioProcessor processor;
    processor.setSleepAllowed (false);
    for (const auto& [id, value] :
         {std::pair{"waveselect", 1.0f}, std::pair{"volumeosc2", 0.0f}, std::pair{"sustainEnvAmp", 1.0f},
          std::pair{"sustainEnvFilter", 1.0f}, std::pair{"envGainEnvFilter", 1.0f}, std::pair{"q", 0.01f}})
        test_support::setParameter (processor, id, value);
    processor.setOscillatorQuality (startQuality);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> out (2, numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 84, (juce::uint8) 100), 0);
    for (int start = 0; start < numSamples; start += blockSize)
    {
        if (start == switchAt)
            processor.setOscillatorQuality (OscillatorQuality::high);
        block.clear();
        processor.processBlock (block, midi);
        midi.clear();
        out.copyFrom (0, start, block, 0, 0, blockSize);
    }
    return out;
}

TEST (OscillatorQuality, SwitchingWhileANoteSoundsCrossfadesWithinFiveMilliseconds)
{
    constexpr int numSamples = 48000 / 2;
    constexpr int switchAt = 9600;     // 0.2 s in, a block boundary
    constexpr int fadeSamples = 240;   // 5 ms at 48 kHz
    constexpr int settleSamples = 960; // the filter's memory of the fade has gone after 20 ms
    const auto standard = renderSaw (OscillatorQuality::standard, -1, numSamples);
    const auto high = renderSaw (OscillatorQuality::high, -1, numSamples);
    const auto switched = renderSaw (OscillatorQuality::standard, switchAt, numSamples);
    const float level = test_support::peak (standard);
    ASSERT_GT (level, 0.01f);

    for (int n = 0; n < numSamples; ++n)
    {
        const float s = standard.getSample (0, n), h = high.getSample (0, n), x = switched.getSample (0, n);
        if (n < switchAt)
            ASSERT_EQ (x, s) << n;
        else if (n < switchAt + fadeSamples + settleSamples)
            // Between the two readings (a mix of them), never beyond: no click.
            ASSERT_TRUE (x >= std::min (s, h) - 0.02f * level && x <= std::max (s, h) + 0.02f * level) << n;
        else
            ASSERT_NEAR (x, h, 1.0e-4f * level) << n;
    }
}
} // namespace
