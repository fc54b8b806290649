#pragma once

// Node 3: a chorus, sample for sample juce::dsp::Chorus (sine LFO, linearly interpolated delay line,
// feedback, dry/wet mix) with an inline delay line, its centre delay gliding one step per block.

#include "effects/LinearDelayLine.h"
#include "effects/RestState.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class ChorusEffect
{
public:
    static constexpr double centreDelayGlideSeconds = 0.01; // ramp of floor(0.01 * sample rate) steps

    ChorusEffect();

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** rate in Hz (0..99), depth 0..1, centre delay in ms (the chorus keeps it within 1..100),
        feedback -1..1, mix 0..1. Call once per block: the centre delay takes one glide step per call. */
    void setParameters (float rateHz, float depth, float centreDelayMs, float feedback, float mix) noexcept;

    /** Always stereo: processes channels 0 and 1. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the delay line and the feedback samples are the signal memory.
    // The LFO, the glides and the mixer's gains move on by processing silence.
    bool isAtRest (float level) const noexcept;
    void clearSignal() noexcept;
    void advanceAtRest (int numChannels, int numSamples) noexcept;

    float getCentreDelayMs() const noexcept { return chorusCentreDelay.getCurrentValue(); }

private:
    static constexpr int numChannels = 2;
    static constexpr float maxModulationMs = 20.0f; // delay swing at full depth and LFO peak
    static constexpr float depthScale = 0.5f;       // LFO amplitude per unit of depth

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> chorusCentreDelay; // ms

    juce::dsp::Oscillator<float> lfo;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lfoDepth;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numChannels> feedbackGain;
    juce::dsp::DryWetMixer<float> dryWet;
    std::vector<float> delayTimes; // per sample of the block, in samples
    fx::SilentBlock silence;       // what advanceAtRest processes

    LinearDelayLine delayLine;
    std::array<float, numChannels> lastOutput{};

    double sampleRate = 44100.0;
    float rate = 1.0f, depth = 0.25f, feedback = 0.0f, mix = 0.5f, centreDelay = 7.0f;
};
