/*
 * Quantises and sample-holds up to two channels, then runs each through its own low-pass
 * VoiceFilter. setParameters turns rate, bits and cutoff into a hold length, a quantisation step
 * and a normalised cutoff, and process applies them to the whole block. The filter memory carries
 * over from block to block, while the hold groups start again at sample 0 of each block.
 */
#include "effects/Decimator.h"

#include "effects/FilterPair.h"
#include "effects/RestState.h"

#include <algorithm>
#include <cmath>

Decimator::Decimator()
{
    for (auto& filter : decimatorFilters)
    {
        filter.type = VoiceFilter::lowPass;
        filter.resonance = 0.3;
        // 0.99 normalised is 19800 Hz by nyquistCutoffHz.
        filter.setCutoff (0.99);
    }
}

void Decimator::prepare (double, int) {}

void Decimator::reset() noexcept
{
    for (auto& filter : decimatorFilters)
        filter.reset();
}

void Decimator::setParameters (float rate, float bits, float cutoffHz) noexcept
{
    constexpr int maxHold = 30, maxBits = 16;
    // Worked: a rate of 4.7 truncates to a hold of 4. A rate of 0 or NaN becomes 1, so every
    // sample is its own group and nothing is held.
    holdLength = std::isfinite (rate) ? std::clamp ((int) rate, 1, maxHold) : 1;
    const int bitCount = std::isfinite (bits) ? std::clamp ((int) bits, 1, maxBits) : maxBits;
    // Worked: 8 bits give a step of 1/256. A NaN bits value falls back to 16 bits, which is
    // 1/65536.
    step = 1.0f / std::exp2 ((float) bitCount);

    const float v = std::isfinite (cutoffHz) ? cutoffHz / nyquistCutoffHz : 0.0f;
    // Worked: 50 Hz gives 0.0025, which is applied. 10 Hz gives 0.0005, and a NaN gives 0; both
    // leave the filters at their previous cutoff.
    if (v > minimumCutoff)
        for (auto& filter : decimatorFilters)
            filter.setCutoff (v); // also recomputes the feedback
}

void Decimator::crushAndHold (float* samples, int numSamples, float quantum, int groupLength) noexcept
{
    // For a power-of-two quantum, x - fmod (x, quantum) is exactly trunc (x * (1 / quantum)) * quantum;
    // adding +0 gives the subtraction's +0 where the product would be -0.
    int exponent = 0;
    // frexp returns a mantissa in [0.5, 1), and it is exactly 0.5 only for powers of two. The
    // steps set by setParameters are always powers of two, so they take the fast path.
    const bool powerOfTwo = std::frexp (quantum, &exponent) == 0.5f;
    const float perQuantum = 1.0f / quantum;
    groupLength = std::max (1, groupLength);
    for (int j = 0; j < numSamples; j += groupLength)
    {
        const float x = samples[j];
        // Both forms cut towards zero. Worked with quantum 0.25: 0.3 becomes trunc (1.2) * 0.25 =
        // 0.25, and -0.3 becomes -0.25.
        const float held = powerOfTwo ? std::trunc (x * perQuantum) * quantum + 0.0f : x - std::fmod (x, quantum);
        const int end = std::min (numSamples, j + groupLength);
        for (int k = j; k < end; ++k)
            samples[k] = held;
    }
}

void Decimator::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, 2);
    for (int c = 0; c < numChannels; ++c)
        crushAndHold (channels[c], numSamples, step, holdLength);
    // filterPair works on two channels, so a single channel is filtered sample by sample with
    // filter 0. With no channels at all, nothing is filtered.
    if (numChannels < 2)
    {
        if (numChannels == 1)
            for (int j = 0; j < numSamples; ++j)
                channels[0][j] = (float) decimatorFilters[0].process (channels[0][j]);
        return;
    }
    fx::filterPair (decimatorFilters, channels[0], channels[1], numSamples);
}

bool Decimator::isAtRest (float level) const noexcept
{
    return fx::filtersAtRest (decimatorFilters, level);
}
