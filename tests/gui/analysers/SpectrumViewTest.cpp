#include "gui/analysers/SpectrumView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The column mapping and level law computed independently, in double. */
int expectedBin (int column)
{
    const double s = 1.0 - std::pow (1.0 - column / 256.0, 0.2);
    return std::clamp ((int) (s * 512.0), 0, 512);
}

double expectedLevel (double magnitude)
{
    const double db = magnitude > 0.0 ? std::max (-100.0, 20.0 * std::log10 (magnitude)) : -100.0;
    const double d = db - 20.0 * std::log10 (1024.0);
    return d < -100.0 ? 0.0 : (std::min (d, 0.0) + 100.0) / 100.0;
}

/** A processor with a view bound to it; blocks are handed over as the audio thread hands them over. */
struct SpectrumFixture : public ::testing::Test
{
    QuvexSynthAudioProcessor processor;
    SpectrumView view{&processor};

    /** Hands over a sine of the given peak amplitude centred on bin, then lets the view's timer run once. */
    void analyseSine (int bin, double amplitude)
    {
        for (int n = 0; n < 1024; ++n)
            processor.fftData[(size_t) n] =
                (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * bin * n / 1024.0));
        handOverAndTick();
    }

    void analyseSilence()
    {
        std::fill (processor.fftData.begin(), processor.fftData.end(), 0.0f);
        handOverAndTick();
    }

    void handOverAndTick()
    {
        std::fill (processor.fftData.begin() + 1024, processor.fftData.end(), 0.0f);
        processor.fftBlockReady.store (true, std::memory_order_release);
        view.timerCallback();
    }
};
} // namespace

TEST (SpectrumMapping, ColumnsShowTheirBinsCrowdedTowardsTheLowEnd)
{
    int previous = 0;
    for (int column = 0; column < spectrum::numColumns; ++column)
    {
        const int bin = spectrum::columnBin (column);
        EXPECT_EQ (bin, expectedBin (column)) << column;
        EXPECT_GE (bin, previous) << column;
        previous = bin;
    }
    EXPECT_EQ (spectrum::columnBin (0), 0);
    EXPECT_EQ (spectrum::columnBin (128), 66); // half the columns show the lowest eighth of the bins
    EXPECT_EQ (spectrum::columnBin (255), 343);
}

TEST (SpectrumMapping, LevelIsLinearInDecibelsBetweenTheFloorAndFullScale)
{
    const double magnitudes[] = {0.0, -1.0, 1.0e-6, 0.0102, 0.05, 1.0, 32.38, 512.0, 1024.0, 4096.0};
    for (double m : magnitudes)
        EXPECT_NEAR (spectrum::columnLevel ((float) m), expectedLevel (m), 1.0e-5) << m;
    EXPECT_FLOAT_EQ (spectrum::columnLevel (1024.0f), 1.0f);
    EXPECT_FLOAT_EQ (spectrum::columnLevel (std::nanf ("")), 0.0f);
}

TEST (SpectrumMapping, CurveSpansTheViewAboveItsBaseLine)
{
    const int w = 330;
    const int h = 110;
    EXPECT_EQ (spectrum::curvePoint (0, 0.0f, w, h), juce::Point<float> (10.0f, 90.0f));
    EXPECT_EQ (spectrum::curvePoint (255, 1.0f, w, h), juce::Point<float> (320.0f, 0.0f));
    // x = (W - 20) k / 255 + 10 with an integer division.
    EXPECT_EQ (spectrum::curvePoint (100, 0.5f, w, h), juce::Point<float> ((float) (310 * 100 / 255 + 10), 45.0f));
}

TEST_F (SpectrumFixture, FullScaleSineOnABinReadsAboutMinusSixDecibels)
{
    // A bin-centred sine of amplitude 1 through the normalised Hann window gives magnitude 1024 / 2:
    // 20 log10 (512 / 1024) = -6.02 dB, so its column reads about 0.94.
    const int column = 128;
    const int bin = spectrum::columnBin (column);
    analyseSine (bin, 1.0);

    EXPECT_FALSE (processor.fftBlockReady.load()) << "the view hands the block back";
    EXPECT_NEAR (view.getCurveValue (column), expectedLevel (512.0), 0.005);
    // Far from the sine the Hann window leaks nothing visible.
    EXPECT_EQ (view.getCurveValue (250), 0.0f);
}

TEST_F (SpectrumFixture, PeakHoldRisesAtOnceAndFallsOneHundredthPerBlock)
{
    const int column = 200;
    const int bin = spectrum::columnBin (column);
    analyseSine (bin, 4.0); // magnitude about 2048: above full scale, so the column reads 1
    ASSERT_FLOAT_EQ (view.getCurveValue (column), 1.0f);

    for (int block = 1; block <= 99; ++block)
    {
        analyseSilence();
        ASSERT_NEAR (view.getCurveValue (column), 1.0 - 0.01 * block, 1.0e-4) << block;
    }
    analyseSilence();
    EXPECT_EQ (view.getCurveValue (column), 0.0f) << "100 blocks from full scale to the floor";
    analyseSilence();
    EXPECT_EQ (view.getCurveValue (column), 0.0f) << "never below the floor";

    // A new peak shows at once, even while the held value is still falling.
    analyseSine (bin, 4.0);
    analyseSilence();
    analyseSine (bin, 1.0);
    EXPECT_NEAR (view.getCurveValue (column), 0.98, 1.0e-4) << "a lower level does not cut the fall short";
    analyseSine (bin, 4.0);
    EXPECT_FLOAT_EQ (view.getCurveValue (column), 1.0f);
}

TEST_F (SpectrumFixture, SilenceReadsTheFloorAndMovesNothing)
{
    std::fill (processor.fftData.begin(), processor.fftData.end(), 0.0f);
    processor.fftBlockReady = true;
    EXPECT_FALSE (view.drawNextFrameOfSpectrum()) << "an unchanged curve needs no repaint";
    for (int column = 0; column < spectrum::numColumns; ++column)
        ASSERT_EQ (view.getCurveValue (column), 0.0f) << column;

    // Without a handed-over block the timer leaves the buffer and the curve alone.
    processor.fftBlockReady = false;
    processor.fftData[5] = 0.5f;
    view.timerCallback();
    EXPECT_EQ (processor.fftData[5], 0.5f);
    EXPECT_EQ (view.getCurveValue (1), 0.0f);
}

TEST (SpectrumView, TakesBlocksFromAPlayingProcessor)
{
    // The processor's own hand-over: a 1024-sample block of its output arrives every 1024 samples.
    QuvexSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    SpectrumView view (&processor);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 127), 0);
    bool sawSignal = false;
    for (int block = 0; block < 40; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        view.timerCallback();
        for (int column = 1; column < spectrum::numColumns; ++column)
            sawSignal = sawSignal || view.getCurveValue (column) > 0.3f;
    }
    EXPECT_TRUE (sawSignal);
}
