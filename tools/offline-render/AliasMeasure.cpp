/*
 * Measures aliasing for one held note. A fresh processor is set up with oscillator 2 silent, the
 * amplitude sustain at full, the filter opened by its envelope and the least resonance, then the
 * caller's settings are applied. The note is rendered offline; after a settling time, 65536
 * samples of channel 0 are kept and Kaiser-windowed. The fundamental is measured by a direct
 * transform at the note's exact frequency. A zero-padded FFT is then scanned for the strongest bin
 * outside guard bands around every harmonic, and its level is reported relative to the
 * fundamental. Small helpers convert between wave indices, wave names and note names.
 */
#include "offline-render/AliasMeasure.h"

#include "engine/PluginProcessor.h"
#include "offline-render/OfflineRender.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

namespace alias_measure
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int blockSize = 256;
constexpr double settleSeconds = 0.5; // envelopes and the gain ramp at rest, the quality crossfade done
constexpr int analysisOrder = 16;     // 65536 analysed samples
// Padding to twice the analysed length gives 131072 points, two per analysis bin.
constexpr int paddedOrder = analysisOrder + 1;
constexpr double kaiserBeta = 14.0; // side lobes some 135 dB down: far below what is measured
// At 48 kHz the guard is 7 × 48000 / 65536 ≈ 5.1 Hz on each side of every harmonic.
constexpr double guardBins = 7.0;   // half the width kept around each harmonic, in analysis bins

bool set (QuvexSynthAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

std::vector<double> kaiserWindow (int length)
{
    std::vector<double> window ((size_t) length);
    const double norm = std::cyl_bessel_i (0.0, kaiserBeta);
    for (int n = 0; n < length; ++n)
    {
        // r runs from -1 at the first sample to 1 at the last, so the window peaks at 1 in the
        // middle. This needs length > 1.
        const double r = 2.0 * n / (length - 1) - 1.0;
        window[(size_t) n] = std::cyl_bessel_i (0.0, kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm;
    }
    return window;
}
} // namespace

Result measureHeldNote (int wave, int midiNote, OscillatorQuality quality, double sampleRate, const Settings& settings)
{
    QuvexSynthAudioProcessor processor;
    processor.setSleepAllowed (false);
    set (processor, "waveselect", (float) wave);
    set (processor, "volumeosc2", 0.0f);
    set (processor, "sustainEnvAmp", 1.0f);
    // A filter envelope term of 1 opens the filter fully; the least resonance.
    set (processor, "sustainEnvFilter", 1.0f);
    set (processor, "envGainEnvFilter", 1.0f);
    set (processor, "q", 0.01f);
    // Caller settings come after the defaults above, so they override them. An unknown identifier
    // returns a Result with only problem set.
    for (const auto& [id, value] : settings)
        if (!set (processor, id, value))
        {
            Result unknown;
            unknown.problem = "there is no parameter \"" + id + "\"";
            return unknown;
        }
    processor.setOscillatorQuality (quality);
    offline_render::prepareForOfflineRendering (processor, sampleRate, blockSize);

    const int length = 1 << analysisOrder;
    // At 48 kHz this is 24000 samples skipped before analysis starts.
    const auto settle = (juce::int64) (settleSeconds * sampleRate);
    std::vector<double> samples ((size_t) length);
    const std::vector<offline_render::TimedEvent> events{
        {0, juce::MidiMessage::noteOn (1, midiNote, (juce::uint8) 100)}};
    offline_render::renderEvents (processor, events, settle + length, blockSize, 2, nullptr,
                                  [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
                                  {
                                      for (int i = 0; i < block.getNumSamples(); ++i)
                                      {
                                          // Maps the block's absolute sample position to an
                                          // analysis index, keeping only positions settle through
                                          // settle + length − 1.
                                          const auto at = start + i - settle;
                                          if (at >= 0 && at < length)
                                              samples[(size_t) at] = block.getSample (0, i);
                                      }
                                  });

    Result result;
    // Equal temperament from A4 = 440 Hz. For example, note 84 gives 440 × 2^(15/12) ≈ 1046.5 Hz.
    result.noteHz = 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    const auto window = kaiserWindow (length);
    double windowSum = 0.0;
    for (double w : window)
        windowSum += w;

    // The fundamental at its exact frequency (no scalloping).
    std::complex<double> fundamental;
    const double omega = 2.0 * pi * result.noteHz / sampleRate;
    for (int n = 0; n < length; ++n)
        fundamental += window[(size_t) n] * samples[(size_t) n] * std::polar (1.0, -omega * n);
    // A windowed sine of amplitude A sums to about A × windowSum / 2 at its own frequency, hence
    // the factor of 2 over windowSum.
    const double fundamentalAmplitude = 2.0 * std::abs (fundamental) / windowSum;
    result.fundamentalDbfs = juce::Decibels::gainToDecibels (fundamentalAmplitude, -400.0);

    // Everything else from a zero-padded spectrum (two points per analysis bin).
    const int padded = 1 << paddedOrder;
    // Twice the padded size, as performFrequencyOnlyForwardTransform requires. Everything past the
    // first length entries stays zero as padding.
    std::vector<float> spectrum ((size_t) padded * 2, 0.0f);
    for (int n = 0; n < length; ++n)
        spectrum[(size_t) n] = (float) (window[(size_t) n] * samples[(size_t) n]);
    juce::dsp::FFT fft (paddedOrder);
    fft.performFrequencyOnlyForwardTransform (spectrum.data(), true);

    // At 48 kHz a padded bin is 48000 / 131072 ≈ 0.37 Hz wide.
    const double binHz = sampleRate / padded;
    const double guardHz = guardBins * sampleRate / length;
    double strongest = 0.0;
    for (int b = 0; b <= padded / 2; ++b)
    {
        const double hz = b * binHz;
        // Below half the note frequency the nearest harmonic rounds to 0, so the band around DC is
        // skipped as well.
        const double nearestHarmonic = std::round (hz / result.noteHz) * result.noteHz;
        if (std::abs (hz - nearestHarmonic) <= guardHz)
            continue;
        const double amplitude = 2.0 * spectrum[(size_t) b] / windowSum;
        if (amplitude > strongest)
        {
            strongest = amplitude;
            result.strongestHz = hz;
        }
    }
    // With a floor of -400 dB, silence gives a finite number rather than minus infinity.
    result.strongestDb = juce::Decibels::gainToDecibels (strongest, -400.0) - result.fundamentalDbfs;
    return result;
}

juce::String waveName (int wave)
{
    switch (wave)
    {
        case 0:
            return "sine";
        case 1:
            return "saw";
        case 2:
            return "triangle";
        case 3:
            return "square";
        default:
            return "wave " + juce::String (wave);
    }
}

int waveFromName (const juce::String& name)
{
    const auto lower = name.toLowerCase();
    // "sin" is accepted besides the four names that waveName gives. Index names such as "wave 5"
    // are not matched.
    if (lower == "sin")
        return 0;
    for (int wave = 0; wave < 4; ++wave)
        if (lower == waveName (wave))
            return wave;
    return -1;
}

juce::String noteName (int midiNote)
{
    return juce::MidiMessage::getMidiNoteName (midiNote, true, true, 4);
}
} // namespace alias_measure
