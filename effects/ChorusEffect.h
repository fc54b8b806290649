#pragma once

// Node 3: JUCE's chorus, its centre delay gliding one step per block.

#include <juce_dsp/juce_dsp.h>

class ChorusEffect
{
public:
    static constexpr double centreDelayGlideSeconds = 0.01; // ramp of floor(0.01 * sample rate) steps

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** rate in Hz (0..99), depth 0..1, centre delay in ms (the chorus keeps it within 1..100),
        feedback -1..1, mix 0..1. Call once per block: the centre delay takes one glide step per call. */
    void setParameters (float rateHz, float depth, float centreDelayMs, float feedback, float mix) noexcept;

    /** Always stereo: processes channels 0 and 1. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    float getCentreDelayMs() const noexcept { return chorusCentreDelay.getCurrentValue(); }

private:
    juce::dsp::Chorus<float> chorus;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> chorusCentreDelay; // ms
};
