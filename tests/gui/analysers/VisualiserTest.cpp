#include "gui/analysers/Visualiser.h"
#include "gui/analysers/AnalyserTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace analyser_test;

TEST (ScopeGeometry, TraceSpansTheWidthTaperedTowardsBothEdges)
{
    const int w = 330;
    const int h = 111;
    EXPECT_EQ (scope::traceX (0, 1024, w), 0);
    EXPECT_EQ (scope::traceX (1023, 1024, w), w);
    EXPECT_EQ (scope::traceX (512, 1024, w), w * 512 / 1023);

    // t (x) = 1.5 sin (x pi / W), limited to -1..1.
    struct Case
    {
        int x;
        float taper;
    };
    const Case cases[] = {{0, 0.0f}, {55, 0.75f}, {w / 4, 1.0f}, {w / 2, 1.0f}, {w, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR (scope::taper (c.x, w), c.taper, 2.0e-3f) << c.x;

    // y = A - t 2 s A with A = H / 2 (integer division): the middle shows a sample at twice its size.
    const float a = (float) (h / 2);
    EXPECT_FLOAT_EQ (scope::traceY (w / 2, 0.25f, w, h), a - 0.5f * a);
    EXPECT_FLOAT_EQ (scope::traceY (0, 0.25f, w, h), a);
    EXPECT_NEAR (scope::traceY (55, -0.5f, w, h), a + 0.75f * a, 0.01f);
}

TEST (ScopeClipLight, FadesFromOneClippedBlockThenGoesDark)
{
    PreparedProcessor p;
    Visualiser view (&p.processor);
    p.play (new test_support::ConstantVoice (1.7f));
    p.render (2); // 1.7 is clipped to 1: an overshoot of 0.7
    p.stop();
    p.render (1);
    ASSERT_NEAR (p.processor.getClipOvershoot(), 0.7f, 1.0e-5f);

    // Frame k shows alpha 0.3 + (0.7 - 0.01 k): 0.99, 0.98, ... down to 0.3 at frame 70, then nothing.
    for (int frame = 1; frame <= 70; ++frame)
    {
        EXPECT_TRUE (view.refresh()) << frame;
        ASSERT_NEAR (view.getClipLightAlpha(), 1.0f - 0.01f * (float) frame, 1.0e-4f) << frame;
    }
    EXPECT_TRUE (view.refresh());
    EXPECT_EQ (view.getClipLightAlpha(), 0.0f);
    EXPECT_EQ (p.processor.getClipOvershoot(), 0.0f) << "the overshoot never goes below 0";
    EXPECT_FALSE (view.refresh()) << "a dark, unchanged picture needs no repaint";
}

TEST (ScopeClipLight, ANewClipDuringTheFadeIsNeverLost)
{
    PreparedProcessor p;
    Visualiser view (&p.processor);
    p.play (new test_support::ConstantVoice (1.2f));
    p.render (2);
    p.stop();
    for (int frame = 0; frame < 5; ++frame)
        view.refresh();
    EXPECT_NEAR (view.getClipLightAlpha(), 0.45f, 1.0e-4f);

    p.play (new test_support::ConstantVoice (1.9f));
    p.render (2);
    view.refresh();
    EXPECT_NEAR (view.getClipLightAlpha(), 1.0f, 1.0e-4f);
    EXPECT_NEAR (p.processor.getClipOvershoot(), 0.89f, 1.0e-4f);

    // A clip smaller than the shown overshoot leaves the fade alone.
    p.play (new test_support::ConstantVoice (1.1f));
    p.render (2);
    EXPECT_NEAR (p.processor.getClipOvershoot(), 0.89f, 1.0e-4f);
}

TEST (ScopeClipLight, NoLightWithoutClipping)
{
    PreparedProcessor p;
    Visualiser view (&p.processor);
    p.play (new test_support::ConstantVoice (1.0f)); // at the clip, not over it
    p.render (6);
    view.refresh();
    EXPECT_EQ (view.getClipLightAlpha(), 0.0f);
    EXPECT_EQ (p.processor.getClipOvershoot(), 0.0f);

    // The smallest overshoot still lights one frame at the faintest alpha.
    const auto light = scope::clipLightStep (0.004f);
    EXPECT_FLOAT_EQ (light.alpha, 0.3f);
    EXPECT_EQ (light.overshoot, 0.0f);
    EXPECT_EQ (scope::clipLightStep (std::nanf ("")).alpha, 0.0f);
    EXPECT_EQ (scope::clipLightStep (-0.5f).alpha, 0.0f);
}

TEST (ScopeTrace, ShowsTheProcessorsLatestSnapshotAndRepaintsOnlyOnChange)
{
    PreparedProcessor p;
    Visualiser view (&p.processor);
    p.render (8);
    EXPECT_FALSE (view.refresh()) << "silence: nothing to repaint";

    p.play (new test_support::ConstantVoice (0.25f));
    p.render (8); // 2048 samples: at least one full snapshot of the constant
    EXPECT_TRUE (view.refresh());
    // The processor stores three times the channel mean.
    for (float sample : view.getTrace())
        ASSERT_FLOAT_EQ (sample, 0.75f);
    EXPECT_FALSE (view.refresh()) << "no new audio: nothing to repaint";
}
