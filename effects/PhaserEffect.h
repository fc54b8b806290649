#pragma once

// Node 4: a six-stage allpass phaser that sounds as the phaser of JUCE's dsp module (juce::dsp::Phaser)
// within float rounding: same LFO (a sine run at a quarter of the sample rate), same logarithmic sweep,
// same first-order TPT allpass stages, feedback and dry/wet mix. JUCE's version works out tan() for each
// of its six stages and both channels at every LFO step although all twelve share one cutoff; here the
// coefficient is worked out once per LFO step and shared, and each stage is written so that a sample's
// path through the six stages is short (see process()).

#include "effects/RestState.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class PhaserEffect
{
public:
    PhaserEffect();

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** rate in Hz (0..99), depth 0..1, mix -1 (dry) .. 1 (wet), feedback -1..1, centre frequency in Hz
        (mapped logarithmically between 20 Hz and min(20 kHz, 0.49 * sample rate); lower values sit at
        the bottom of that range). */
    void setParameters (float rateHz, float depth, float mix, float feedback, float centreHz) noexcept;

    /** Always stereo: processes channels 0 and 1. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the stage states and the feedback samples are the signal memory.
    // The LFO, the sweep and the glides move on by processing silence.
    bool isAtRest (float level) const noexcept;
    void clearSignal() noexcept;
    void advanceAtRest (int numChannels, int numSamples) noexcept;

private:
    static constexpr int numChannels = 2;
    /** Bound on the gain from the stage states to the output: six stages, each at most doubling. */
    static constexpr float stateToOutputGain = 64.0f;
    static constexpr int numStages = 6;
    static constexpr int samplesPerLfoStep = 4; // the cutoff moves every 4 samples

    /** A stage's output and next state as weights of its input and state (see process()). */
    struct StageTerms
    {
        float a, b, c, d;
        static StageTerms of (float G) noexcept
        {
            return {2.0f * G - 1.0f, 2.0f * (1.0f - G), 2.0f * G, 1.0f - 2.0f * G};
        }
    };

    /** Allpass coefficient G = g / (1 + g), g = tan(pi * cutoff / sample rate), as JUCE's TPT filter. */
    float coefficientFor (float cutoffHz) const noexcept;
    float topFrequency() const noexcept;

    juce::dsp::Oscillator<float> lfo;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lfoDepth;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numChannels> feedbackGain;
    juce::dsp::DryWetMixer<float> dryWet;

    std::vector<float> stepCoefficients;                           // one per LFO step in the block
    fx::SilentBlock silence;                                       // what advanceAtRest processes
    std::array<std::array<float, numStages>, numChannels> state{}; // TPT integrator state per stage
    std::array<float, numChannels> lastOutput{};
    float cutoffHz = 1000.0f;        // cutoff of the stages after the last LFO step
    float currentCoefficient = 0.0f; // coefficientFor (cutoffHz)
    float normCentre = 0.5f;
    int stepCounter = 0;
    double sampleRate = 44100.0;

    float rate = 1.0f, depth = 0.5f, feedback = 0.0f, mix = 0.5f;
};
