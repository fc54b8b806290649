#pragma once

// The spectrum analyser of the bottom row: a Hann-windowed 1024-point transform of the processor's output,
// drawn as 256 columns on a logarithmic-like frequency axis with a falling peak hold.

#include "engine/PluginProcessor.h"
#include "gui/analysers/AnalyserFrame.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace spectrum
{
constexpr int fftOrder = 10;
constexpr int fftSize = 1 << fftOrder; // points per analysed block
constexpr int numColumns = 256;        // columns of the drawn curve
constexpr float floorDb = -100.0f;     // magnitudes below this read as this
/** 20 log10 (1024): the gain of a 1024-point transform, removed so a full-scale bin reads 0 dB. */
constexpr float transformGainDb = 60.2059975f;
constexpr double peakFallPerBlock = 0.01; // curve units (0..1) per analysed block

/** The transform bin shown by a column (0..255): s = 1 - (1 - column / 256)^0.2, bin = int (s * 512),
    so the columns crowd towards the low bins. Always within 0..512. */
int columnBin (int column) noexcept;

/** The curve level (0..1) of a bin magnitude: 0 at or below -100 dB after removing the transform gain,
    1 at 0 dB and above, linear in dB between. */
float columnLevel (float magnitude) noexcept;

/** One analysed block of the peak hold: a higher level shows at once; otherwise the held value falls by
    0.01, never below 0. */
float peakHoldStep (float peak, float level) noexcept;

/** Where curve point k (0..255) of value (0..1) lies in a width x height view: x spans 10..width - 10,
    y runs from height - 20 (value 0) to 0 (value 1). */
juce::Point<float> curvePoint (int column, float value, int width, int height) noexcept;
} // namespace spectrum

/** The spectrum analyser. Its timer (16 ms, running while the view is showing) takes each block the
    processor hands over in fftData, transforms it in place, returns it and repaints when the curve moved. */
class SpectrumView : public juce::Component, public juce::Timer
{
public:
    explicit SpectrumView (QuvexSynthAudioProcessor* owner);

    void timerCallback() override;
    /** Windows and transforms the handed-over block and updates the peak-hold curve. Call only while the
        processor's fftBlockReady is set. Returns true when any column of the curve moved. */
    bool drawNextFrameOfSpectrum();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The drawn curve value (0..1) of column 0..255. */
    float getCurveValue (int column) const noexcept { return curve[(size_t) column]; }

    static constexpr int timerIntervalMs = 16;

private:
    QuvexSynthAudioProcessor* processor;
    juce::dsp::FFT forwardFFT{spectrum::fftOrder};
    juce::dsp::WindowingFunction<float> window{(size_t) spectrum::fftSize, juce::dsp::WindowingFunction<float>::hann};
    std::array<float, spectrum::numColumns> curve{};    // 0..1, what paint draws
    std::array<float, spectrum::numColumns> peakHold{}; // 0..1, falls 0.01 per analysed block
    juce::Label caption;
    analysers::DisplayFrameCache frame;
    juce::Path path; // rebuilt in place on every paint
    analysers::TimerWhileShowing timerGate{*this, *this, timerIntervalMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumView)
};
