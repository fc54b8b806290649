#pragma once

// Node 4: JUCE's phaser.

#include <juce_dsp/juce_dsp.h>

class PhaserEffect
{
public:
    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept { phaser.reset(); }

    /** rate in Hz (0..99), depth 0..1, mix -1 (dry) .. 1 (wet), feedback -1..1, centre frequency in Hz
        (mapped logarithmically between 20 Hz and min(20 kHz, 0.49 * sample rate); lower values sit at
        the bottom of that range). */
    void setParameters (float rateHz, float depth, float mix, float feedback, float centreHz) noexcept;

    /** Always stereo: processes channels 0 and 1. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    juce::dsp::Phaser<float> phaser;
    double sampleRate = 44100.0;
};
