/*
 * Checks the level meter's geometry against an independent formula, then reads bar heights after
 * rendering silence, a full-scale sine and mono output through a prepared processor. refresh()
 * returns whether the bars changed and so need a repaint.
 */
#include "gui/analysers/SimpleVueMeter.h"
#include "gui/analysers/AnalyserTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace analyser_test;

namespace
{
/** p = int ((L + 100) (H - 5) / 106), at least 1 px; 0 = out of range. */
int expectedBar (double levelDb, int height)
{
    // For height 110: at 0 dB, 100 × 105 / 106 gives 99. At +6 dB it gives exactly 105. At 7.5 dB
    // it gives 106, which is over 105, so the result is 0. At -100 dB it gives 0, which is raised
    // to 1.
    const int p = (int) ((levelDb + 100.0) * (height - 5) / 106.0);
    return (p < 0 || p > height - 5) ? 0 : std::max (p, 1);
}

const double fullScaleSineDb = 20.0 * std::log10 (1.0 / std::sqrt (2.0)); // -3.01 dB
} // namespace

TEST (MeterGeometry, BarHeightsFollowTheDecibelScale)
{
    struct Case
    {
        float db;
        int height;
    };
    // The cases cover the floor, a sub-pixel level, the top, above the top, and a height of 3,
    // where H - 5 is negative and every bar becomes 0.
    const Case cases[] = {{-100.0f, 110}, {-99.0f, 110}, {-50.0f, 111}, {(float) fullScaleSineDb, 110},
                          {0.0f, 110},    {6.0f, 110},   {7.5f, 110},   {-100.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ (meter::barHeight (c.db, c.height), expectedBar (c.db, c.height)) << c.db << " dB, " << c.height;
    EXPECT_EQ (meter::barHeight (6.0f, 110), 105) << "+6 dB reaches H - 5";
    EXPECT_EQ (meter::barHeight (7.5f, 110), 0) << "a bar above H - 5 is not drawn";

    // Bars stand on the base 12 px above the bottom, side by side in the inner width.
    EXPECT_EQ (meter::barBounds (0, 20, 30, 110), juce::Rectangle<float> (9.0f, 78.0f, 5.0f, 20.0f));
    EXPECT_EQ (meter::barBounds (1, 20, 30, 110), juce::Rectangle<float> (16.0f, 78.0f, 5.0f, 20.0f));
    EXPECT_EQ (meter::barBounds (1, 1, 4, 4), juce::Rectangle<float> (9.0f, -1.0f, 0.0f, 1.0f));
}

TEST (LevelMeter, SilenceShowsTwoOnePixelBarsOnTheBase)
{
    PreparedProcessor p;
    SimpleVueMeter view (&p.processor);
    view.setSize (24, 110);
    p.render (4);
    view.refresh();
    // Silence still draws a 1 px bar on each channel.
    EXPECT_EQ (view.getBarHeight (0), 1);
    EXPECT_EQ (view.getBarHeight (1), 1);
    EXPECT_FALSE (view.refresh()) << "unchanged bars need no repaint";
}

TEST (LevelMeter, FullScaleSineReadsMinusThreeDecibels)
{
    for (int height : {96, 110, 138})
    {
        PreparedProcessor p;
        SimpleVueMeter view (&p.processor);
        view.setSize (24, height);
        p.play (new SineVoice());
        p.render (4); // the first block fades the route in; later blocks are at full level
        EXPECT_TRUE (view.refresh());
        EXPECT_EQ (view.getBarHeight (0), expectedBar (fullScaleSineDb, height)) << height;
        EXPECT_EQ (view.getBarHeight (1), expectedBar (fullScaleSineDb, height)) << height;
    }
}

TEST (LevelMeter, MonoOutputLeavesTheSecondBarAtTheFloor)
{
    PreparedProcessor p;
    SimpleVueMeter view (&p.processor);
    view.setSize (24, 110);
    p.play (new SineVoice());
    // One channel only, so the second bar has nothing to read and stays at 1 px.
    p.render (4, 1);
    view.refresh();
    EXPECT_EQ (view.getBarHeight (0), expectedBar (fullScaleSineDb, 110));
    EXPECT_EQ (view.getBarHeight (1), 1);
}
