/*
 * Turns a rendered signal into a spectral summary. add() mixes each block to mono and collects
 * samples until a frame is full, and analyseFrame() windows and transforms that frame. Each frame
 * adds its third-octave band energies to running totals and appends one sixth-octave column in dB
 * to the spectrogram. finish() analyses what is left, then turns the totals into levels relative
 * to their sum.
 */
#include "SpectralFingerprint.h"

#include <algorithm>
#include <cmath>

namespace bank_report
{
namespace
{
// Lowest spectrogram level in dB; it is also the value kept by bands that lie at or above the
// Nyquist frequency.
constexpr double spectrogramFloorDb = -120.0;
// Added before each logarithm, so a silent band or frame gives a finite level instead of log10 of
// zero.
constexpr double tinyEnergy = 1.0e-30;
} // namespace

SpectralAnalyser::SpectralAnalyser (double sampleRate)
    : rate (sampleRate), frame ((size_t) AnalysisBands::fftSize * 2),
      thirdOctaveEnergy ((size_t) AnalysisBands::thirdOctaveBands, 0.0)
{
    pending.reserve ((size_t) AnalysisBands::fftSize * 2);
}

void SpectralAnalyser::add (const juce::AudioBuffer<float>& block)
{
    const int channels = block.getNumChannels();
    if (channels == 0)
        return;
    for (int n = 0; n < block.getNumSamples(); ++n)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += block.getSample (c, n);
        pending.push_back (sum / (float) channels);
        // Each full frame is analysed and its first hopSize samples are dropped, so the next frame
        // shares its second half. Frames therefore overlap by half, and pending never grows beyond
        // fftSize samples.
        if ((int) pending.size() == AnalysisBands::fftSize)
        {
            analyseFrame();
            pending.erase (pending.begin(), pending.begin() + AnalysisBands::hopSize);
        }
    }
}

SpectralSummary SpectralAnalyser::finish()
{
    // After a frame, the hopSize samples that remain were already analysed. Only a count above
    // that means new samples, which are zero-padded to a full frame.
    if (pending.size() > (size_t) AnalysisBands::hopSize)
    {
        pending.resize ((size_t) AnalysisBands::fftSize, 0.0f);
        analyseFrame();
    }
    pending.clear();

    double total = 0.0;
    for (double energy : thirdOctaveEnergy)
        total += energy;
    summary.fingerprint.clear();
    for (double energy : thirdOctaveEnergy)
    {
        // Each band's share of the summed energy. A band holding half of it gives 10 * log10(0.5),
        // about -3.0 dB, whatever the signal's overall level.
        const double relative = 10.0 * std::log10 ((energy + tinyEnergy) / (total + tinyEnergy));
        summary.fingerprint.push_back ((float) std::max (AnalysisBands::floorDb, relative));
    }
    return std::move (summary);
}

double SpectralAnalyser::bandEnergy (double lowHz, double highHz) const
{
    // At 48 kHz a bin spans 48000 / 4096 = 11.72 Hz, and bin 0 (DC) is never used. For the 40 Hz
    // sixth-octave band, 37.76 to 42.38 Hz, first = ceil(3.22) = 4 and last = ceil(3.62) - 1 = 3.
    // No bin lies inside, so the bin nearest the geometric centre is taken: lround(40 / 11.72) =
    // 3.
    const double binHz = rate / AnalysisBands::fftSize;
    const int lastBin = AnalysisBands::fftSize / 2;
    const int first = juce::jlimit (1, lastBin, (int) std::ceil (lowHz / binHz));
    const int last = juce::jlimit (1, lastBin, (int) std::ceil (highHz / binHz) - 1);
    double energy = 0.0;
    if (first <= last)
        for (int bin = first; bin <= last; ++bin)
            energy += (double) frame[(size_t) bin] * (double) frame[(size_t) bin];
    else
    {
        const int nearest = juce::jlimit (1, lastBin, (int) std::lround (std::sqrt (lowHz * highHz) / binHz));
        energy = (double) frame[(size_t) nearest] * (double) frame[(size_t) nearest];
    }
    return energy;
}

void SpectralAnalyser::analyseFrame()
{
    // The frequency-only transform works in place on 2 * fftSize floats, so the upper half is
    // zeroed before each run.
    std::copy (pending.begin(), pending.begin() + AnalysisBands::fftSize, frame.begin());
    std::fill (frame.begin() + AnalysisBands::fftSize, frame.end(), 0.0f);
    window.multiplyWithWindowingTable (frame.data(), (size_t) AnalysisBands::fftSize);
    fft.performFrequencyOnlyForwardTransform (frame.data(), true);

    const double nyquist = rate * 0.5;
    // A full-scale sine gives a Hann-windowed peak magnitude of fftSize / 4: levels are made relative to it.
    const double fullScale = (double) AnalysisBands::fftSize / 4.0;
    for (int k = 0; k < AnalysisBands::thirdOctaveBands; ++k)
    {
        const double centre = AnalysisBands::thirdOctaveBase * std::pow (2.0, k / 3.0);
        const double low = centre * std::pow (2.0, -1.0 / 6.0);
        const double high = std::min (centre * std::pow (2.0, 1.0 / 6.0), nyquist);
        if (low < nyquist)
            thirdOctaveEnergy[(size_t) k] += bandEnergy (low, high);
    }

    std::vector<float> column ((size_t) AnalysisBands::sixthOctaveBands, (float) spectrogramFloorDb);
    for (int k = 0; k < AnalysisBands::sixthOctaveBands; ++k)
    {
        const double centre = AnalysisBands::sixthOctaveBase * std::pow (2.0, k / 6.0);
        const double low = centre * std::pow (2.0, -1.0 / 12.0);
        const double high = std::min (centre * std::pow (2.0, 1.0 / 12.0), nyquist);
        if (low >= nyquist)
            continue;
        const double level = 10.0 * std::log10 (bandEnergy (low, high) / (fullScale * fullScale) + tinyEnergy);
        column[(size_t) k] = (float) std::max (spectrogramFloorDb, level);
    }
    summary.spectrogram.push_back (std::move (column));
}

double fingerprintDistance (const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t count = std::min (a.size(), b.size());
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double difference = (double) a[i] - (double) b[i];
        sum += difference * difference;
    }
    // Root-mean-square of the per-band differences in dB: differences of 3 and -4 dB give sqrt(25
    // / 2) = 3.54 dB.
    return std::sqrt (sum / (double) count);
}
} // namespace bank_report
