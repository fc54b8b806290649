#pragma once

// EBU R 128 measurements of a rendered program through libebur128, the reference implementation:
// integrated loudness, loudness range, sample peak and true peak.

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

#include <memory>
#include <vector>

namespace bank_report
{
/** The measurements of one signal. Levels of a silent signal are -infinity. */
struct Loudness
{
    double integratedLufs;      // gated integrated loudness, LUFS
    double rangeLu;             // loudness range, LU
    double samplePeakDbfs;      // highest sample magnitude over all channels, dBFS
    double truePeakDbtp;        // highest inter-sample (oversampled) peak over all channels, dBTP
    juce::int64 clippedSamples; // samples (over all channels) whose magnitude reached full scale
};

/** Feeds blocks of planar float audio to one libebur128 state. Channel 0 is left, channel 1 right. */
class LoudnessMeter
{
public:
    /** Throws std::runtime_error when libebur128 refuses the channel count or the sample rate. */
    LoudnessMeter (int numChannels, double sampleRate);
    ~LoudnessMeter();

    /** Adds the block's samples; the block's channel count must be the meter's. */
    void add (const juce::AudioBuffer<float>& block);
    Loudness result() const;

private:
    struct StateDeleter
    {
        void operator() (ebur128_state* state) const;
    };
    std::unique_ptr<ebur128_state, StateDeleter> state;
    int channels;
    std::vector<float> interleaved;
    juce::int64 clipped = 0;
};
} // namespace bank_report
