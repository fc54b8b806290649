#include "effects/EffectLfo.h"

#include <algorithm>
#include <cmath>

void MyLfo::setParamaters (const juce::dsp::ProcessSpec& spec)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Phase x runs over [-pi, pi).
    oscillators[0].initialise ([] (float x) { return std::sin (x); });
    oscillators[1].initialise ([] (float x) { return x < 0.0f ? -1.0f : 1.0f; });
    oscillators[2].initialise ([pi] (float x) { return x / pi; });
    oscillators[3].initialise ([pi] (float x) { return -x / pi; });
    for (auto& oscillator : oscillators)
        oscillator.prepare (spec);
    sampleRate = spec.sampleRate;
}

void MyLfo::reset() noexcept
{
    for (auto& oscillator : oscillators)
        oscillator.reset();
}

void MyLfo::setWaveAndFrequency (int wave, float rateHz) noexcept
{
    selectedWave = std::clamp (wave, 0, numWaves - 1);
    const float nyquist = (float) (0.5 * sampleRate);
    const float rate = std::isfinite (rateHz) ? std::clamp (rateHz, 0.0f, nyquist) : 0.0f;
    oscillators[(size_t) selectedWave].setFrequency (rate);
}
