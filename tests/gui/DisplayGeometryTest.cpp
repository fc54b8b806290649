#include "gui/displays/DisplayGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dg = display_geometry;

namespace
{
//==============================================================================
// Envelope: attack x = int(a W / 4), decay end = attack x + int(d W / 4), sustain level
// A = H - int((H - 10) s - 10) - 10, plateau end 3W / 4, release end = plateau end + int(r W / 4).
struct EnvelopeCase
{
    const char* name;
    double a, d, s, r;
    dg::EnvelopeShape expected; // for a 200 x 100 curve
};

const EnvelopeCase envelopeCases[] = {
    // Rises at x = 0 to y = 10, stays there to three quarters of the width, drops straight to the bottom.
    {"ZeroTimesFullSustain", 0.0, 0.0, 1.0, 0.0, {0, 0, 10, 150, 150}},
    // The plateau lies on the bottom edge.
    {"ZeroTimesNoSustain", 0.0, 0.0, 0.0, 0.0, {0, 0, 100, 150, 150}},
    // Each stage spans at most a quarter of the width: 50 px each.
    {"FullTimesHalfSustain", 1.0, 1.0, 0.5, 1.0, {50, 100, 55, 150, 200}},
    // int() truncates: 0.3 * 50 = 15, 0.13 * 50 = 6.5 -> 6, A = 100 - int(90 * 0.25 - 10) - 10 = 78.
    {"Truncation", 0.3, 0.13, 0.25, 0.07, {15, 21, 78, 150, 153}},
};

class EnvelopeShape : public ::testing::TestWithParam<EnvelopeCase>
{
};

TEST_P (EnvelopeShape, HandlesFollowTheFractionsOfTheKnobMaxima)
{
    const auto& c = GetParam();
    const auto shape = dg::envelopeShape (200, 100, c.a, c.d, c.s, c.r);
    EXPECT_EQ (shape.attackX, c.expected.attackX);
    EXPECT_EQ (shape.decayEndX, c.expected.decayEndX);
    EXPECT_EQ (shape.sustainY, c.expected.sustainY);
    EXPECT_EQ (shape.sustainEndX, c.expected.sustainEndX);
    EXPECT_EQ (shape.releaseEndX, c.expected.releaseEndX);
}

INSTANTIATE_TEST_SUITE_P (DisplayGeometry, EnvelopeShape, ::testing::ValuesIn (envelopeCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (DisplayGeometry, EnvelopeDragTargetIsTheNearestHandleWithEarlierHandlesWinningTies)
{
    // 200 px wide: attack peak at 10, decay end at 30, release end at 170.
    const auto shape = dg::envelopeShape (200, 100, 0.2, 0.4, 0.5, 0.4);
    ASSERT_EQ (shape.attackX, 10);
    ASSERT_EQ (shape.decayEndX, 30);
    ASSERT_EQ (shape.releaseEndX, 170);

    EXPECT_EQ (dg::envelopeDragTarget (12.0f, shape, dg::envelopeTargetRelease), dg::envelopeTargetAttack);
    EXPECT_EQ (dg::envelopeDragTarget (26.0f, shape, dg::envelopeTargetAttack), dg::envelopeTargetDecay);
    EXPECT_EQ (dg::envelopeDragTarget (20.0f, shape, dg::envelopeTargetRelease), dg::envelopeTargetAttack); // tie
    EXPECT_EQ (dg::envelopeDragTarget (160.0f, shape, dg::envelopeTargetAttack), dg::envelopeTargetRelease);
    // 1000 px or more from the attack peak: only a nearer handle can take over, else the target stays.
    EXPECT_EQ (dg::envelopeDragTarget (1500.0f, shape, dg::envelopeTargetDecay), dg::envelopeTargetDecay);
    EXPECT_EQ (dg::envelopeDragTarget (1100.0f, shape, dg::envelopeTargetDecay), dg::envelopeTargetRelease);
}

//==============================================================================
// Filter response: x = c / fc (LP) or fc / c (HP), h = 1 - x^2, m = 4xh, l = h^2 + 4q - 4x^2,
// e = log10(sqrt(1 / (m^2 + l^2))), BP the mean of both; y = H2 - e H2.

TEST (DisplayGeometry, FilterColumnsSpanOneDecadeAndKnobsMapOntoIt)
{
    EXPECT_FLOAT_EQ (dg::filterColumnFrequency (0, 400), 0.1f);
    EXPECT_FLOAT_EQ (dg::filterColumnFrequency (200, 400), (float) (std::sqrt (10.0) / 10.0));
    EXPECT_FLOAT_EQ (dg::filterColumnFrequency (400, 400), 1.0f);

    // The cutoff sits at the fraction value / maximum of the width; Q is its position in its range.
    EXPECT_DOUBLE_EQ (dg::filterDisplayCutoff (0.5, 1.0), std::sqrt (10.0) / 10.0);
    EXPECT_DOUBLE_EQ (dg::filterDisplayCutoff (1.0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ (dg::filterDisplayResonance (0.3, 0.01, 1.0), 0.29 / 0.99);
    EXPECT_DOUBLE_EQ (dg::filterDisplayResonance (0.01, 0.01, 1.0), 0.0);
}

struct ResponseCase
{
    const char* name;
    float c, fc, q;
    int type;
    double expectedE;
    double tolerance;
};

const double quarterLog = -std::log10 (4.0); // at the cutoff with q = 0: |H| = 1/4

const ResponseCase responseCases[] = {
    // Far below a low-pass cutoff the pass band lies at 0 (mid-height) ...
    {"LowPassPassBandFlat", 0.1f, 1.0f, 0.0f, dg::filterCurveLowPass, 0.0, 0.01},
    // ... and at the cutoff e = -log10 4 for every type.
    {"LowPassAtCutoff", 0.5f, 0.5f, 0.0f, dg::filterCurveLowPass, quarterLog, 1.0e-5},
    {"HighPassAtCutoff", 0.5f, 0.5f, 0.0f, dg::filterCurveHighPass, quarterLog, 1.0e-5},
    {"BandPassAtCutoff", 0.5f, 0.5f, 0.0f, dg::filterCurveBandPass, quarterLog, 1.0e-5},
    // Far above a high-pass cutoff the pass band is flat too.
    {"HighPassPassBandFlat", 1.0f, 0.1f, 0.0f, dg::filterCurveHighPass, 0.0, 0.01},
    // A larger q lowers the pass band by log10(1 + 4q).
    {"ResonanceLowersPassBand", 0.1f, 1.0f, 0.5f, dg::filterCurveLowPass, -std::log10 (3.0), 0.02},
    // ... and lifts the cutoff: l = 4q - 4 = -0.4 at q = 0.9, e = -log10 0.4.
    {"ResonanceLiftsCutoff", 0.5f, 0.5f, 0.9f, dg::filterCurveLowPass, -std::log10 (0.4), 1.0e-4},
    // Band pass away from the cutoff: the mean of the low-pass and high-pass values.
    {"BandPassIsTheMean", 0.1f, 0.5f, 0.0f, dg::filterCurveBandPass,
     0.5 * (std::log10 (1.0 / std::sqrt (std::pow (4.0 * 0.2 * 0.96, 2) + std::pow (0.96 * 0.96 - 0.16, 2))) +
            std::log10 (1.0 / std::sqrt (std::pow (4.0 * 5.0 * -24.0, 2) + std::pow (576.0 - 100.0, 2)))),
     1.0e-4},
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (FilterResponse, MatchesTheFourStageMagnitude)
{
    const auto& c = GetParam();
    EXPECT_NEAR (dg::filterResponseLog10 (c.c, c.fc, c.q, c.type), c.expectedE, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (DisplayGeometry, FilterResponse, ::testing::ValuesIn (responseCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (DisplayGeometry, FilterCurveHeightPutsZeroAtMidHeightAndStaysInside)
{
    constexpr int h = 101; // H2 = 50 (integer division)
    EXPECT_FLOAT_EQ (dg::filterCurveY (0.0f, h), 50.0f);
    // About 0.6 H2 below mid-height at the cutoff for q = 0.
    EXPECT_NEAR (dg::filterCurveY ((float) quarterLog, h), 50.0f + 0.60206f * 50.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (dg::filterCurveY (0.5f, h), 25.0f);

    // Beyond a factor of 10, and at the pole, the curve runs along the edges with its 2 px stroke inside.
    EXPECT_FLOAT_EQ (dg::filterCurveY (3.0f, h), 1.0f);
    EXPECT_FLOAT_EQ (dg::filterCurveY (-3.0f, h), 100.0f);
    EXPECT_FLOAT_EQ (dg::filterCurveY (std::numeric_limits<float>::infinity(), h), 1.0f);
    EXPECT_FLOAT_EQ (dg::filterCurveY (std::numeric_limits<float>::quiet_NaN(), h), 50.0f);
}

TEST (DisplayGeometry, FilterPoleAtFullResonanceStaysFiniteAndInsideTheDisplay)
{
    // q = 1 exactly at the cutoff: m = 0 and l = 0, the magnitude is unbounded.
    EXPECT_TRUE (std::isinf (dg::filterResponseLog10 (0.5f, 0.5f, 1.0f, dg::filterCurveLowPass)));

    // Every column of every type, with the cutoff on a column, gives a finite y inside the curve area.
    constexpr int w = 300;
    constexpr int h = 80;
    for (int type = 0; type < 3; ++type)
        for (const float q : {0.0f, 0.5f, 0.999f, 1.0f})
        {
            const float fc = dg::filterColumnFrequency (150, w);
            for (int i = 1; i < w; ++i)
            {
                const float y =
                    dg::filterCurveY (dg::filterResponseLog10 (dg::filterColumnFrequency (i, w), fc, q, type), h);
                ASSERT_TRUE (std::isfinite (y)) << type << " " << q << " " << i;
                ASSERT_GE (y, 1.0f);
                ASSERT_LE (y, (float) h - 1.0f);
            }
        }
}

//==============================================================================
// LFO traces: phase = fmodf(1 - offset, 1); the trace moves by W (p - 1), p halved for "Saw" and "InvSaw".
struct ShiftCase
{
    const char* name;
    int wave;
    float offset;
    float expectedPhase;
    float expectedShiftInWidths;
};

const ShiftCase shiftCases[] = {
    {"SinOffsetZeroShiftsAWholeWidth", 0, 0.0f, 0.0f, -1.0f},
    {"SinQuarterOffsetShiftsAQuarter", 0, 0.25f, 0.75f, -0.25f},
    {"SawOffsetZero", 1, 0.0f, 0.0f, -1.0f},
    {"SawQuarterOffsetUsesHalfThePhase", 1, 0.25f, 0.75f, 0.75f / 2.0f - 1.0f},
    {"InvSawNegativeOffset", 4, -0.5f, 0.5f, 0.25f - 1.0f},
    {"TriangleNegativeOffset", 2, -0.25f, 0.25f, -0.75f},
};

class LfoTraceShift : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P (LfoTraceShift, FollowsTheOffset)
{
    const auto& c = GetParam();
    constexpr float w = 240.0f;
    const float phase = dg::lfoTracePhase (c.offset);
    EXPECT_FLOAT_EQ (phase, c.expectedPhase);
    EXPECT_NEAR (dg::lfoTraceShift (w, phase, c.wave), c.expectedShiftInWidths * w, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (DisplayGeometry, LfoTraceShift, ::testing::ValuesIn (shiftCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (DisplayGeometry, WavePathsUseTheirSetsRowsAndCoverTheWidthAfterAnyShift)
{
    constexpr float w = 160.0f;
    constexpr float h = 96.0f;
    dg::NoiseValues noise{};
    noise.fill (0.5f);

    // LFO kind: rows of H / 16, set 1 between rows 1 and 7, set 2 the same half a height lower (plus 1 px).
    const auto saw1 = dg::wavePath (1, dg::waveTraceLfo, 0, w, h, noise).getBounds();
    EXPECT_FLOAT_EQ (saw1.getY(), 6.0f);
    EXPECT_FLOAT_EQ (saw1.getBottom(), 42.0f);
    EXPECT_FLOAT_EQ (saw1.getRight(), 2.0f * w);
    const auto saw2 = dg::wavePath (1, dg::waveTraceLfo, 1, w, h, noise).getBounds();
    EXPECT_FLOAT_EQ (saw2.getY(), 6.0f + 48.0f + 1.0f);
    EXPECT_FLOAT_EQ (dg::lfoTraceCentreY (1, (int) h), 48.0f + 24.0f);

    // Oscillator kind: rows of H / 8 over the full height.
    const auto square = dg::wavePath (3, dg::waveTraceOscillator, 0, w, h, noise).getBounds();
    EXPECT_FLOAT_EQ (square.getY(), 12.0f);
    EXPECT_FLOAT_EQ (square.getBottom(), 84.0f);

    // Even the largest left shift (a whole width) leaves every wave covering the trace.
    for (int wave = 0; wave < 5; ++wave)
        EXPECT_GE (dg::wavePath (wave, dg::waveTraceLfo, 0, w, h, noise).getBounds().getRight() - w, w) << wave;

    // Index 4 is noise on the oscillator display (a flat line for constant values), nothing beyond 4.
    const auto flatNoise = dg::wavePath (4, dg::waveTraceOscillator, 0, w, h, noise).getBounds();
    EXPECT_FLOAT_EQ (flatNoise.getHeight(), 0.0f);
    EXPECT_FLOAT_EQ (flatNoise.getY(), 48.0f);
    EXPECT_TRUE (dg::wavePath (5, dg::waveTraceLfo, 0, w, h, noise).isEmpty());
    EXPECT_TRUE (dg::wavePath (-1, dg::waveTraceOscillator, 0, w, h, noise).isEmpty());
}
} // namespace
