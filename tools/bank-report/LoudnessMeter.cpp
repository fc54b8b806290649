/*
 * Measures EBU R 128 loudness and peaks of planar float audio through one libebur128 state. The
 * constructor checks the format and creates the state with integrated, range, sample-peak and
 * true-peak modes. add interleaves each block into a reused buffer, counts full-scale samples and
 * feeds the state. result reads the accumulated measurements, takes the highest peak over all
 * channels and converts peaks to decibels.
 */
#include "LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace bank_report
{
namespace
{
double toDecibels (double linear)
{
    // Zero or negative input gives -infinity; 0.5 gives about -6.02 dB.
    return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
}
} // namespace

void LoudnessMeter::StateDeleter::operator() (ebur128_state* toDestroy) const
{
    // ebur128_destroy takes the address of the pointer, not the pointer itself.
    ebur128_destroy (&toDestroy);
}

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate) : channels (numChannels)
{
    constexpr int modes = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK;
    if (numChannels < 1 || sampleRate < 1.0)
        throw std::runtime_error ("the loudness meter needs at least one channel and a sample rate");
    // The rate is rounded to whole hertz: 44100.4 becomes 44100.
    state.reset (ebur128_init ((unsigned int) numChannels, (unsigned long) std::lround (sampleRate), modes));
    if (state == nullptr)
        throw std::runtime_error ("libebur128 refused " + std::to_string (numChannels) + " channels at " +
                                  std::to_string (sampleRate) + " Hz");
    // libebur128 maps channels 0-4 to L, R, C, Ls, Rs by default; a mono output is one front channel.
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add (const juce::AudioBuffer<float>& block)
{
    jassert (block.getNumChannels() == channels);
    const int frames = block.getNumSamples();
    // Resizing keeps the buffer's capacity from earlier calls.
    interleaved.resize ((size_t) frames * (size_t) channels);
    for (int c = 0; c < channels; ++c)
    {
        const float* source = block.getReadPointer (c);
        for (int n = 0; n < frames; ++n)
        {
            // Frame n of channel c lands at n * channels + c: stereo frame 3, channel 1 goes to
            // index 7.
            interleaved[(size_t) n * (size_t) channels + (size_t) c] = source[n];
            // The output stage clips to +-1: a sample at full scale was (almost always) clipped.
            clipped += std::abs (source[n]) >= 1.0f ? 1 : 0;
        }
    }
    if (frames > 0)
        ebur128_add_frames_float (state.get(), interleaved.data(), (size_t) frames);
}

Loudness LoudnessMeter::result() const
{
    Loudness measured{};
    double value = 0.0;
    measured.integratedLufs = ebur128_loudness_global (state.get(), &value) == EBUR128_SUCCESS
                                  ? value
                                  : -std::numeric_limits<double>::infinity();
    measured.rangeLu = ebur128_loudness_range (state.get(), &value) == EBUR128_SUCCESS ? value : 0.0;
    double samplePeak = 0.0, truePeak = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        // A failed peak query leaves that channel out. If every query fails, the peak stays 0 and
        // converts to -infinity.
        if (ebur128_sample_peak (state.get(), (unsigned int) c, &value) == EBUR128_SUCCESS)
            samplePeak = std::max (samplePeak, value);
        if (ebur128_true_peak (state.get(), (unsigned int) c, &value) == EBUR128_SUCCESS)
            truePeak = std::max (truePeak, value);
    }
    measured.samplePeakDbfs = toDecibels (samplePeak);
    measured.truePeakDbtp = toDecibels (truePeak);
    measured.clippedSamples = clipped;
    // Any non-finite loudness, NaN included, reads as -infinity.
    if (!std::isfinite (measured.integratedLufs))
        measured.integratedLufs = -std::numeric_limits<double>::infinity();
    return measured;
}
} // namespace bank_report
