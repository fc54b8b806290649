#pragma once

// Node 1: JUCE's reverb.

#include <juce_audio_basics/juce_audio_basics.h>

class ReverbEffect
{
public:
    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept { reverb.reset(); }

    /** All 0..1; values outside are limited. */
    void setParameters (float roomSize, float damping, float wetLevel, float dryLevel, float width) noexcept;

    /** Always stereo: processes channels 0 and 1. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    juce::Reverb reverb;
    juce::Reverb::Parameters reverbParameters; // width starts at 1; freezeMode stays 0
};
