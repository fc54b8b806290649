#pragma once

// A simple spectral fingerprint of a rendered program: its long-term spectrum in third-octave bands,
// relative to its own total level (so loudness does not count), and a coarse spectrogram for pictures.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace bank_report
{
/** Band layout of the analysis: third octaves for the fingerprint, sixth octaves for the spectrogram. */
struct AnalysisBands
{
    static constexpr int fftOrder = 12; // 4096-point transform: 11.7 Hz bins at 48 kHz
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int hopSize = fftSize / 2;
    static constexpr int thirdOctaveBands = 26; // centres 50 Hz * 2^(k/3): 50 Hz ... 15.9 kHz
    static constexpr double thirdOctaveBase = 50.0;
    static constexpr int sixthOctaveBands = 54; // centres 40 Hz * 2^(k/6): 40 Hz ... 18.2 kHz
    static constexpr double sixthOctaveBase = 40.0;
    static constexpr double floorDb = -80.0; // relative levels are held above this
};

/** What the analyser found in one signal. */
struct SpectralSummary
{
    /** Long-term level of each third-octave band relative to the total, dB (>= floorDb). */
    std::vector<float> fingerprint;
    /** One column per analysis hop: the level of each sixth-octave band in dBFS (>= -120). */
    std::vector<std::vector<float>> spectrogram;
};

/** Runs a short-time Fourier transform (Hann window, half-overlapping frames) over the mean of the
    channels, block by block. */
class SpectralAnalyser
{
public:
    explicit SpectralAnalyser (double sampleRate);

    void add (const juce::AudioBuffer<float>& block);
    /** Analyses what is left (zero-padded) and returns the summary. */
    SpectralSummary finish();

private:
    void analyseFrame();
    /** Energy of the bins between lowHz and highHz; the nearest bin's when none lies inside. */
    double bandEnergy (double lowHz, double highHz) const;

    double rate;
    juce::dsp::FFT fft{AnalysisBands::fftOrder};
    juce::dsp::WindowingFunction<float> window{(size_t) AnalysisBands::fftSize,
                                               juce::dsp::WindowingFunction<float>::hann, false};
    std::vector<float> pending; // mono samples not yet analysed
    std::vector<float> frame;   // 2 * fftSize work area of the transform
    std::vector<double> thirdOctaveEnergy;
    SpectralSummary summary;
};

/** Root-mean-square difference of two fingerprints in dB (0 for identical spectra). Fingerprints of
    different lengths compare over the common part. */
double fingerprintDistance (const std::vector<float>& a, const std::vector<float>& b);
} // namespace bank_report
