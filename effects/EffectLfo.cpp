/*
 * Runs a bank of oscillators of which only the selected one moves. render first writes a phase for
 * each value, then maps those phases to the selected wave: sine, square, rising ramp, or falling
 * ramp for any later index. setParamaters must run before render, so the oscillators have a sample
 * rate for their 0.05 s frequency ramp. Switching wave moves on an oscillator whose phase and
 * frequency stand where they were last left.
 */
#include "effects/EffectLfo.h"

#include <algorithm>
#include <cmath>

void MyLfo::setParamaters (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    for (auto& oscillator : oscillators)
        oscillator.sampleRate = (float) sampleRate;
    reset();
}

void MyLfo::reset() noexcept
{
    for (auto& oscillator : oscillators)
    {
        oscillator.phase.reset();
        // A sample rate of 0, as before setParamaters, leaves the frequency ramp unset.
        if (oscillator.sampleRate > 0.0f)
            oscillator.frequency.reset (oscillator.sampleRate, 0.05);
    }
}

void MyLfo::setWaveAndFrequency (int wave, float rateHz) noexcept
{
    // A wave index outside the bank clamps to the first or the last wave.
    selectedWave = std::clamp (wave, 0, numWaves - 1);
    const float nyquist = (float) (0.5 * sampleRate);
    // Worked: at 44100 Hz a rate of 30000 Hz is capped at 22050 Hz. A NaN rate becomes 0.
    const float rate = std::isfinite (rateHz) ? std::clamp (rateHz, 0.0f, nyquist) : 0.0f;
    // Only the selected oscillator gets the new rate; the others keep theirs.
    oscillators[(size_t) selectedWave].frequency.setTargetValue (rate);
}

void MyLfo::render (float* values, int numValues) noexcept
{
    // The phases first (each one waits on the last), then the wave over all of them.
    auto& oscillator = oscillators[(size_t) selectedWave];
    if (oscillator.frequency.isSmoothing())
    {
        for (int i = 0; i < numValues; ++i)
            values[i] = oscillator.nextPhase();
    }
    else
    {
        // A settled frequency: every step has the increment nextPhase() would work out each time.
        const float increment = oscillator.incrementFor (oscillator.frequency.getTargetValue());
        for (int i = 0; i < numValues; ++i)
            values[i] = oscillator.phase.advance (increment) - juce::MathConstants<float>::pi;
    }
    constexpr float pi = juce::MathConstants<float>::pi;
    switch (selectedWave)
    {
        case 0:
            for (int i = 0; i < numValues; ++i)
                values[i] = std::sin (values[i]);
            break;
        case 1:
            for (int i = 0; i < numValues; ++i)
                values[i] = values[i] < 0.0f ? -1.0f : 1.0f;
            break;
        case 2:
            for (int i = 0; i < numValues; ++i)
                values[i] = values[i] / pi;
            break;
        default:
            for (int i = 0; i < numValues; ++i)
                values[i] = -values[i] / pi;
            break;
    }
}

void MyLfo::advance (int numValues) noexcept
{
    auto& oscillator = oscillators[(size_t) selectedWave];
    // Goes through nextPhase for every value, so a frequency glide still in progress moves on as
    // well.
    for (int i = 0; i < numValues; ++i)
        oscillator.nextPhase();
}
