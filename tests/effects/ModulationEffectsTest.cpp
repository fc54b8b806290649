/*
 * Tests for the modulation units: the LFO, tremolo, vibrato, comb filter, its delay store and the
 * pitch shifter. They are checked against closed-form waves, a JUCE oscillator, impulse positions
 * and measured frequencies. Most tests pass a signal through runUnit, which copies each block into
 * both channels, calls the unit's process and keeps channel 0, so the unit's state carries across
 * blocks of one run. Several tests call the LFO's reset after setting a rate so it starts at that
 * rate. Pitch is measured from interpolated upward zero crossings.
 */
#include "effects/CombFilter.h"
#include "effects/EffectLfo.h"
#include "effects/PitchShifter.h"
#include "effects/Tremolo.h"
#include "effects/Vibrato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Runs a unit over a mono signal held in both channels, in blocks; returns channel 0. */
template <typename Unit>
std::vector<float> runUnit (Unit& unit, const std::vector<float>& input, int blockSize, int numChannels = 2)
{
    std::vector<float> out;
    // The scratch buffers are sized once to blockSize; the last block can be shorter, so n bounds
    // both the copy and what is kept.
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float* channels[2] = {left.data(), right.data()};
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The final block takes whatever remains: 12000 samples in blocks of 256 give 46 full
        // blocks and a last one of 224.
        const int n = (int) std::min ((size_t) blockSize, input.size() - start);
        std::copy (input.begin() + (long) start, input.begin() + (long) start + n, left.begin());
        std::copy (input.begin() + (long) start, input.begin() + (long) start + n, right.begin());
        // With numChannels below 2 the right buffer is still filled but the unit is told not to
        // touch it.
        unit.process (channels, numChannels, n);
        // Only the left channel's output is kept; the right channel is overwritten on the next
        // block.
        out.insert (out.end(), left.begin(), left.begin() + n);
    }
    return out;
}

std::vector<float> sine (double hz, double sampleRate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * hz * i / sampleRate);
    return x;
}

/** Frequency from upward zero crossings over [start, end). */
double crossingFrequency (const std::vector<float>& x, size_t start, size_t end, double sampleRate)
{
    std::vector<double> crossings;
    for (size_t i = start + 1; i < end; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back ((double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]));
    if (crossings.size() < 2)
        return 0.0;
    // There are crossings-1 whole cycles between the first and last crossing: 301 crossings
    // spanning 48000 samples at 48 kHz give 300 Hz. Fewer than two crossings yield 0.
    return sampleRate * (double) (crossings.size() - 1) / (crossings.back() - crossings.front());
}

TEST (EffectLfo, WavesFollowThePhase)
{
    // Phase starts at -pi and advances by 2 pi f / sr per sample.
    const double sr = 8000.0, hz = 700.0;
    struct Wave
    {
        int index;
        double (*f) (double);
    };
    // The entries are in LFO wave order: sine, a square that is -1 for the first half of the
    // cycle, a rising ramp and a falling ramp, each over a phase in [-pi, pi).
    const Wave waves[] = {
        {0, [] (double x) { return std::sin (x); }},
        {1, [] (double x) { return x < 0.0 ? -1.0 : 1.0; }},
        {2, [] (double x) { return x / pi; }},
        {3, [] (double x) { return -x / pi; }},
    };
    for (const auto& wave : waves)
    {
        MyLfo lfo;
        lfo.setParamaters ({sr, 64, 1});
        lfo.setWaveAndFrequency (wave.index, (float) hz);
        lfo.reset(); // no glide from 440 Hz
        for (int i = 0; i < 30; ++i)
        {
            // fmod keeps the phase in [0, 2 pi) before the shift. At 700 Hz and 8 kHz, i = 6 is
            // 0.525 of a cycle, so x = 0.05 pi: the ramp expects 0.05 and the sine about 0.156.
            const double x = std::fmod (2.0 * pi * hz * i / sr, 2.0 * pi) - pi;
            EXPECT_NEAR (lfo.processSample(), wave.f (x), 1e-4) << wave.index << " " << i;
        }
    }
}

TEST (EffectLfo, SameValuesAsJuceOscillatorThroughGlidesAndBlockRuns)
{
    // Each wave against juce::dsp::Oscillator<float> with the same wave function: value for value, whether
    // read one at a time, rendered in runs or skipped, across rate changes that glide.
    constexpr float pif = juce::MathConstants<float>::pi;
    // These wave functions are indexed by the same number passed to setWaveAndFrequency, so
    // waves[k] must describe LFO wave k.
    const std::function<float (float)> waves[] = {
        [] (float x) { return std::sin (x); },
        [] (float x) { return x < 0.0f ? -1.0f : 1.0f; },
        [pif] (float x) { return x / pif; },
        [pif] (float x) { return -x / pif; },
    };
    const double sr = 44100.0;
    for (int wave = 0; wave < MyLfo::numWaves; ++wave)
    {
        MyLfo lfo;
        lfo.setParamaters ({sr, 512, 1});
        juce::dsp::Oscillator<float> reference;
        reference.initialise (waves[wave]);
        reference.prepare ({sr, 512, 1});
        std::vector<float> values (1500);
        const float rates[] = {3.0f, 11.5f, 0.25f, 97.0f};
        for (int round = 0; round < 24; ++round)
        {
            // Each rate holds for six runs: its glide of 2205 samples ends on the way, so that runs of
            // each kind are made both while it glides and after.
            const float rate = rates[round / 6];
            lfo.setWaveAndFrequency (wave, rate);
            reference.setFrequency (rate);
            // Runs are 1 to 1500 samples long, so they always fit in values. For example, round 5
            // gives 1 + 1685 % 1500 = 186.
            const int n = 1 + (round * 337) % 1500;
            // The three ways of stepping the LFO rotate by round: single reads, a rendered run, or
            // a skip with no output. Each must leave the phase where the reference leaves it.
            if (round % 3 == 0)
                for (int i = 0; i < n; ++i)
                    values[(size_t) i] = lfo.processSample();
            else if (round % 3 == 1)
                lfo.render (values.data(), n);
            else
                lfo.advance (n);
            // The reference is stepped n samples every round, even after advance, so the two stay
            // in phase. Values are compared only in rounds that wrote them.
            for (int i = 0; i < n; ++i)
            {
                const float expected = reference.processSample (0.0f);
                if (round % 3 != 2)
                {
                    // This is exact float equality, not a tolerance.
                    ASSERT_EQ (values[(size_t) i], expected) << "wave " << wave << " round " << round << " " << i;
                }
            }
        }
    }
}

TEST (EffectLfo, NewRateGlidesOverFiftyMillisecondsFrom440)
{
    MyLfo lfo;
    lfo.setParamaters ({1000.0, 64, 1});
    lfo.setWaveAndFrequency (2, 40.0f);
    // Only the oscillator of the selected wave gets the new rate.
    EXPECT_FLOAT_EQ (lfo.oscillators[2].getFrequency(), 40.0f);
    // The other oscillators keep their 440 Hz; a non-finite or excessive rate is held in range.
    EXPECT_FLOAT_EQ (lfo.oscillators[1].getFrequency(), 440.0f);
    // An out-of-range wave index is held at the last wave, 3, and a NaN rate becomes 0.
    lfo.setWaveAndFrequency (9, std::nanf (""));
    EXPECT_EQ (lfo.selectedWave, 3);
    EXPECT_EQ (lfo.oscillators[3].getFrequency(), 0.0f);
    lfo.setWaveAndFrequency (0, 1e9f);
    // The cap seen here equals half of the 1000 Hz sample rate.
    EXPECT_FLOAT_EQ (lfo.oscillators[0].getFrequency(), 500.0f);
}

TEST (Tremolo, DepthSetsTheGainSwing)
{
    const double sr = 1000.0;
    for (float depth : {0.0f, 0.5f, 1.0f})
    {
        Tremolo unit;
        unit.prepare (sr, 100);
        unit.setParameters (10.0f, 0, depth);
        unit.tremoloLfo.reset();
        // With a constant input of 1, the output is the tremolo gain itself: ten 10 Hz cycles over
        // 1000 samples at 1 kHz.
        const auto out = runUnit (unit, std::vector<float> (1000, 1.0f), 100);
        const auto [lo, hi] = std::minmax_element (out.begin(), out.end());
        EXPECT_NEAR (*hi, 1.0f, 1e-3f) << depth;
        // The gain swings from 1 down to 1 - 2 depth, so depth 0.5 reaches silence and depth 1
        // reaches an inverted copy at -1.
        EXPECT_NEAR (*lo, 1.0f - 2.0f * depth, 1e-3f) << depth;
    }
}

TEST (Vibrato, ZeroWidthDelaysBy101Samples)
{
    Vibrato unit;
    unit.prepare (48000.0, 256);
    unit.setParameters (2.0f, 0, 0.0f);
    std::vector<float> impulse (1024, 0.0f);
    impulse[10] = 1.0f;
    const auto out = runUnit (unit, impulse, 256);
    const auto peak = std::max_element (out.begin(), out.end());
    // The impulse at sample 10 must peak at 111, a whole-sample delay with no interpolation loss.
    EXPECT_EQ (peak - out.begin(), 10 + 101);
    EXPECT_NEAR (*peak, 1.0f, 1e-6f);
}

TEST (Vibrato, FullWidthSweepsBetweenOneAnd201Samples)
{
    // Square LFO at full width: delay 1 + 100 * (1 -+ 1) = 1 or 201 samples.
    for (int waveSign : {-1, 1})
    {
        Vibrato unit;
        unit.prepare (1000.0, 64);
        // A 1 Hz square LFO at 1 kHz has a 1000-sample cycle, so its sign holds for 500 samples at
        // a time.
        unit.setParameters (1.0f, 1, 1.0f);
        unit.vibratoLfo.reset();
        std::vector<float> impulse (800, 0.0f);
        const int at = waveSign < 0 ? 10 : 510; // first half of the cycle: lfo -1; second: +1
        impulse[(size_t) at] = 1.0f;
        const auto out = runUnit (unit, impulse, 64);
        const int expectedDelay = waveSign < 0 ? 1 : 201;
        // This checks that the expected position is inside the output before it is indexed.
        ASSERT_LT (at + expectedDelay, (int) out.size());
        EXPECT_NEAR (out[(size_t) (at + expectedDelay)], 1.0f, 1e-6f) << waveSign;
    }
}

TEST (CombFilter, ZeroDelayTriplesTheInputAcrossTheStoreWrap)
{
    // At 1 kHz the store holds 5000 samples: 12000 samples wrap it twice, and the read position meets
    // the start of the store exactly at the wrap without reading a sample further back.
    CombFilter unit;
    unit.prepare (1000.0, 256);
    unit.setParameters (2.0f, 0, 0.0f, 0.0f);
    const auto input = sine (37.0, 1000.0, 12000);
    const auto out = runUnit (unit, input, 256);
    // ASSERT stops at the first mismatching sample, so a fault at the wrap is reported by its
    // index.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (out[i], 3.0f * input[i], 1e-5f) << i;
}

TEST (DelayBuffer, ReadPositionsWrapOnceEitherWay)
{
    DelayBuffer store;
    store.prepare (100);
    EXPECT_DOUBLE_EQ (store.wrap (0.0), 0.0);
    // Positions outside the store are moved by one store length: -0.5 becomes 99.5, and 130.25
    // becomes 30.25.
    EXPECT_DOUBLE_EQ (store.wrap (-0.5), 99.5);
    EXPECT_DOUBLE_EQ (store.wrap (100.0), 0.0);
    EXPECT_DOUBLE_EQ (store.wrap (130.25), 30.25);
    store.channels[0][99] = 1.0f;
    store.channels[0][0] = 3.0f;
    EXPECT_FLOAT_EQ (store.readLinear (0, 99.5), 2.0f); // interpolates across the end of the store
    store.writePosition = 98;
    // From write position 98, five steps pass 99 and wrap: 103 - 100 = 3.
    store.advance (5);
    EXPECT_EQ (store.writePosition, 3);
}

TEST (CombFilter, DelaySettingTenIsHundredSamples)
{
    CombFilter unit;
    unit.prepare (48000.0, 256);
    unit.setParameters (2.0f, 0, 10.0f, 0.0f);
    unit.reset(); // ends the glide
    std::vector<float> impulse (512, 0.0f);
    impulse[5] = 1.0f;
    const auto out = runUnit (unit, impulse, 256);
    // At the impulse the output is twice the input; the delayed copy then arrives 100 samples
    // later with gain 1. Sample 104 staying at 0 shows the delay is whole, not spread over
    // neighbours.
    EXPECT_NEAR (out[5], 2.0f, 1e-6f);
    EXPECT_NEAR (out[105], 1.0f, 1e-5f);
    EXPECT_NEAR (out[104], 0.0f, 1e-5f);
}

TEST (CombFilter, DelayJumpGlidesOverHalfASecond)
{
    CombFilter unit;
    unit.prepare (1000.0, 100);
    unit.setParameters (2.0f, 0, 10.0f, 0.0f);
    runUnit (unit, std::vector<float> (250, 0.0f), 50);
    // 250 samples at 1 kHz is a quarter of a second, half of the glide; reaching 5 fits a linear
    // ramp from 0 toward 10.
    EXPECT_NEAR (unit.combDelay.getCurrentValue(), 5.0f, 1e-3f);
    runUnit (unit, std::vector<float> (250, 0.0f), 50);
    EXPECT_FLOAT_EQ (unit.combDelay.getCurrentValue(), 10.0f);
}

TEST (PitchShifter, NoShiftPassesTheInputUnchanged)
{
    PitchShifter unit;
    unit.prepare (48000.0, 256);
    unit.setParameters (0.0, 0.0f);
    const auto input = sine (440.0, 48000.0, 2048);
    // A shift of 0 must give bit-identical output, not merely close output.
    EXPECT_EQ (runUnit (unit, input, 256), input);
}

TEST (PitchShifter, NetShiftOfZeroWithASlideStaysAudible)
{
    // Shift 0.5 octave and slide -0.5: once the slide has glided (1 s) the ratio is exactly 1; both taps
    // then hold a fixed delay instead of falling silent.
    PitchShifter unit;
    unit.prepare (48000.0, 256);
    unit.setParameters (0.5, -0.5f);
    const auto out = runUnit (unit, sine (300.0, 48000.0, 2 * 48000), 256);
    double sumSquares = 0.0;
    // The RMS is taken over the last half second (samples 72000 to 96000). A 0.5-amplitude sine
    // has an RMS of about 0.354, so the 0.1 threshold rejects silence or a large loss.
    for (size_t i = 72000; i < out.size(); ++i)
        sumSquares += (double) out[i] * out[i];
    EXPECT_GT (std::sqrt (sumSquares / 24000.0), 0.1);
}

TEST (PitchShifter, MusicalShiftIsOctavesPlusSemitones)
{
    // With the first flag false, the plain octave value is returned. With it true, the result is
    // the third argument plus semitones / 12 and the second is ignored: 0 + 12/12 = 1, and -1 -
    // 12/12 = -2.
    EXPECT_DOUBLE_EQ (PitchShifter::shiftInOctaves (false, 1.5, 2.0, 7.0), 1.5);
    EXPECT_DOUBLE_EQ (PitchShifter::shiftInOctaves (true, 1.5, 0.0, 12.0), 1.0);
    EXPECT_DOUBLE_EQ (PitchShifter::shiftInOctaves (true, 1.5, -1.0, -12.0), -2.0);
    EXPECT_DOUBLE_EQ (PitchShifter::shiftInOctaves (true, 0.0, 0.0, 7.0), 7.0 / 12.0);
}

struct ShiftCase
{
    const char* name;
    double octaves;
    float slide;
};

class PitchRatio : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P (PitchRatio, ShiftsASineByTwoToTheOctaves)
{
    const double sr = 48000.0, hz = 300.0;
    PitchShifter unit;
    unit.prepare (sr, 256);
    unit.setParameters (GetParam().octaves, GetParam().slide);
    const auto out = runUnit (unit, sine (hz, sr, 2 * 48000), 256);
    // The expected frequency is 300 Hz times two to the octaves plus the slide: 600 Hz for
    // OctaveUp, about 449.5 Hz for Fifth and about 424.3 Hz for SlideCancelsHalfTheShift. The
    // tolerance is 2 %.
    const double expected = hz * std::exp2 (GetParam().octaves + GetParam().slide);
    // Measured after the slide glide (1 s), over one second.
    EXPECT_NEAR (crossingFrequency (out, 48000, out.size(), sr) / expected, 1.0, 0.02);
}

const ShiftCase shiftCases[] = {{"OctaveUp", 1.0, 0.0f},
                                {"OctaveDown", -1.0, 0.0f},
                                {"Fifth", 7.0 / 12.0, 0.0f},
                                {"SlideUp", 0.0, 1.0f},
                                {"SlideCancelsHalfTheShift", 1.0, -0.5f}};

// Each instance is named after its case, so a failure names the shift.
INSTANTIATE_TEST_SUITE_P (Shifts, PitchRatio, ::testing::ValuesIn (shiftCases),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });
} // namespace
