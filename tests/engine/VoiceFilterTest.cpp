/*
 * Checks the VoiceFilter feedback formula, one hand-traced output sample for each filter type, and
 * how low pass and high pass settle on a constant input.
 */
#include "engine/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (VoiceFilter, FeedbackFollowsCutoffAndResonance)
{
    VoiceFilter f;
    EXPECT_NEAR (f.feedback, 30.3, 1e-9);
    f.resonance = 0.5;
    f.setCutoff (0.5);
    // With cutoff 0.5 and resonance 0.5, the expected feedback is resonance / (1 - cutoff) +
    // resonance, which is 0.5 / 0.5 + 0.5 = 1.5.
    EXPECT_NEAR (f.feedback, 0.5 / 0.5 + 0.5, 1e-12);
    f.setCutoff (2.0); // clamped to 0.99
    EXPECT_NEAR (f.feedback, 0.5 / (1.0 - 0.99) + 0.5, 1e-9);
}

TEST (VoiceFilter, OneStepMatchesTheRecursion)
{
    // Hand-computed first sample of an impulse, k = 0.5, resonance 0.1: stage1 = 0.5, then each later
    // stage takes half of the new stage before it.
    VoiceFilter f;
    f.resonance = 0.1;
    f.setCutoff (0.5);
    // Type 0 gives the fourth stage (0.0625). Type 1 gives the input minus that stage, and type 2
    // gives the first stage minus it.
    const double taps[3] = {0.5 * 0.5 * 0.5 * 0.5, 1.0 - 0.0625, 0.5 - 0.0625};
    for (int type = 0; type < 3; ++type)
    {
        f.reset();
        f.type = type;
        EXPECT_NEAR (f.process (1.0), taps[type], 1e-12) << type;
    }
    f.reset();
    // A type outside 0 to 2 gives silence.
    f.type = 7;
    EXPECT_EQ (f.process (1.0), 0.0);
}

TEST (VoiceFilter, LowPassPassesDcAndHighPassBlocksIt)
{
    VoiceFilter lp, hp;
    hp.type = VoiceFilter::highPass;
    for (auto* f : {&lp, &hp})
    {
        f->resonance = 0.1;
        f->setCutoff (0.3);
    }
    double outLp = 0, outHp = 0;
    for (int i = 0; i < 5000; ++i)
    {
        outLp = lp.process (1.0);
        outHp = hp.process (1.0);
    }
    EXPECT_NEAR (outLp, 1.0, 1e-6);
    EXPECT_NEAR (outHp, 0.0, 1e-6);
}
