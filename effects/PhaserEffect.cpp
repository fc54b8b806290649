#include "effects/PhaserEffect.h"

#include "effects/LfoBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
float limited (float v, float low, float high) noexcept
{
    return std::isfinite (v) ? std::clamp (v, low, high) : low;
}
constexpr float maxLfoRateHz = 99.0f;     // the phaser LFO accepts rates below 100 Hz
constexpr float lowestCentreHz = 20.0f;   // bottom of the phaser's logarithmic range
constexpr double smoothingSeconds = 0.05; // LFO depth and feedback glide
} // namespace

PhaserEffect::PhaserEffect()
{
    lfo.initialise ([] (float x) { return std::sin (x); });
    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

float PhaserEffect::coefficientFor (float hz) const noexcept
{
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * hz / sampleRate);
    return g / (1 + g);
}

float PhaserEffect::topFrequency() const noexcept
{
    return (float) std::min (20000.0, 0.49 * sampleRate);
}

void PhaserEffect::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    const auto blockSize = (juce::uint32) std::max (1, maxBlock);
    dryWet.prepare ({sampleRate, blockSize, (juce::uint32) numChannels});
    const auto lfoSteps = blockSize / (juce::uint32) samplesPerLfoStep + 1;
    lfo.prepare ({sampleRate / samplesPerLfoStep, lfoSteps, 1});
    stepCoefficients.assign ((size_t) lfoSteps, 0.0f);
    silence.prepare (numChannels, (int) blockSize);
    currentCoefficient = coefficientFor (cutoffHz);
    lfo.setFrequency (rate);
    lfoDepth.setTargetValue (depth * 0.5f);
    dryWet.setWetMixProportion (mix);
    for (auto& gain : feedbackGain)
        gain.setTargetValue (feedback);
    reset();
}

void PhaserEffect::reset() noexcept
{
    lastOutput.fill (0.0f);
    for (auto& channel : state)
        channel.fill (0.0f);
    lfo.reset();
    dryWet.reset();
    lfoDepth.reset (sampleRate / samplesPerLfoStep, smoothingSeconds);
    for (auto& gain : feedbackGain)
        gain.reset (sampleRate, smoothingSeconds);
    stepCounter = 0;
}

void PhaserEffect::setParameters (float rateHz, float newDepth, float newMix, float newFeedback,
                                  float centreHz) noexcept
{
    rate = limited (rateHz, 0.0f, maxLfoRateHz);
    depth = limited (newDepth, 0.0f, 1.0f);
    mix = (limited (newMix, -1.0f, 1.0f) + 1.0f) * 0.5f;
    feedback = limited (newFeedback, -1.0f, 1.0f);
    lfo.setFrequency (rate);
    lfoDepth.setTargetValue (depth * 0.5f);
    dryWet.setWetMixProportion (mix);
    for (auto& gain : feedbackGain)
        gain.setTargetValue (feedback);
    // Below 20 Hz the logarithmic mapping would leave its range; 20 Hz gives the same bottom position.
    const float centre = limited (centreHz, lowestCentreHz, topFrequency());
    normCentre = juce::mapFromLog10 (centre, lowestCentreHz, topFrequency());
}

void PhaserEffect::process (float* const* channels, int, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // LFO steps fall on the samples where the step counter is 0.
    const int firstStep = (samplesPerLfoStep - stepCounter) % samplesPerLfoStep;
    const int numSteps = firstStep < numSamples ? (numSamples - firstStep - 1) / samplesPerLfoStep + 1 : 0;
    if (numSteps > 0)
    {
        float* steps = stepCoefficients.data();
        fx::renderScaledLfo (lfo, lfoDepth, steps, numSteps);
        const float top = topFrequency();
        for (int k = 0; k < numSteps; ++k)
        {
            const float position = juce::jlimit (0.0f, 1.0f, steps[k] + normCentre);
            cutoffHz = juce::mapToLog10 (position, lowestCentreHz, top);
            steps[k] = coefficientFor (cutoffHz);
        }
    }

    juce::dsp::AudioBlock<float> block (channels, (size_t) numChannels, (size_t) numSamples);
    dryWet.pushDrySamples (block);

    // Each stage is a first-order TPT allpass: with v = G (x - s), y = v + s, its output 2y - x and its next
    // state y + v are a x + b s and c x + d s (a = 2G - 1, b = 2 (1 - G), c = 2G, d = 1 - 2G). In that form
    // a sample passes each stage with one multiply and one add on its path, instead of five dependent
    // operations; the states are worked out beside it. Both channels run in the same loop.
    float* left = channels[0];
    float* right = channels[1];
    float previousLeft = lastOutput[0];
    float previousRight = lastOutput[1];
    float G = currentCoefficient;
    StageTerms terms = StageTerms::of (G);
    int k = 0;
    int nextStep = numSteps > 0 ? firstStep : numSamples;
    auto& stateLeft = state[0];
    auto& stateRight = state[1];
    for (int i = 0; i < numSamples; ++i)
    {
        if (i == nextStep)
        {
            G = stepCoefficients[(size_t) k++];
            terms = StageTerms::of (G);
            nextStep += samplesPerLfoStep;
        }

        float xLeft = left[i] - previousLeft;
        float xRight = right[i] - previousRight;
        for (size_t n = 0; n < (size_t) numStages; ++n)
        {
            const float sLeft = stateLeft[n];
            const float sRight = stateRight[n];
            stateLeft[n] = terms.c * xLeft + terms.d * sLeft;
            stateRight[n] = terms.c * xRight + terms.d * sRight;
            xLeft = terms.a * xLeft + terms.b * sLeft;
            xRight = terms.a * xRight + terms.b * sRight;
        }
        left[i] = xLeft;
        right[i] = xRight;
        previousLeft = xLeft * feedbackGain[0].getNextValue();
        previousRight = xRight * feedbackGain[1].getNextValue();
    }
    lastOutput[0] = previousLeft;
    lastOutput[1] = previousRight;
    currentCoefficient = G;

    dryWet.mixWetSamples (block);
    stepCounter = (stepCounter + numSamples) % samplesPerLfoStep;
}

bool PhaserEffect::isAtRest (float level) const noexcept
{
    const float limit = level / stateToOutputGain;
    for (int c = 0; c < numChannels; ++c)
        if (!(std::abs (lastOutput[(size_t) c]) <= level) ||
            !fx::allWithin (state[(size_t) c].data(), numStages, limit))
            return false;
    return true;
}

void PhaserEffect::clearSignal() noexcept
{
    lastOutput.fill (0.0f);
    for (auto& channel : state)
        channel.fill (0.0f);
}

void PhaserEffect::advanceAtRest (int, int numSamples) noexcept
{
    silence.run (numSamples, [this] (float* const* channels, int n) { process (channels, numChannels, n); });
}
