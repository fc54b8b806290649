#pragma once

// Keeps every effect node finite: its input is sanitised on entry and a unit whose output is no longer
// finite is reset, so a stray NaN, Inf or runaway value cannot leave a delay or reverb ringing for ever.

#include <algorithm>
#include <cmath>

namespace fx
{
/** Largest magnitude a node accepts (+80 dB above full scale): far above any musical level, far enough
    below the float range that no unit's internal gain can overflow. */
inline constexpr float nodeInputLimit = 1.0e4f;

/** Replaces non-finite samples by 0 and limits the rest to +-nodeInputLimit. */
inline void sanitiseNodeInput (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = channels[c];
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            if (!(std::abs (x) <= nodeInputLimit)) // NaN fails the comparison too
                samples[i] = std::isfinite (x) ? std::copysign (nodeInputLimit, x) : 0.0f;
        }
    }
}

/** True when any sample is NaN or infinite. */
inline bool containsNonFinite (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        float accumulated = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            accumulated += channels[c][i] * 0.0f; // 0 for finite samples, NaN otherwise
        if (accumulated != 0.0f)
            return true;
    }
    return false;
}

/** Runs unit.process on a node buffer behind the guard: the input of all bufferChannels is sanitised, the
    unit processes numChannels of them, and if anything non-finite comes out the unit is reset and the
    block is silenced. */
template <typename Unit>
void processGuarded (Unit& unit, float* const* channels, int bufferChannels, int numChannels, int numSamples) noexcept
{
    sanitiseNodeInput (channels, bufferChannels, numSamples);
    unit.process (channels, numChannels, numSamples);
    if (containsNonFinite (channels, bufferChannels, numSamples))
    {
        unit.reset();
        for (int c = 0; c < bufferChannels; ++c)
            std::fill (channels[c], channels[c] + numSamples, 0.0f);
    }
}
} // namespace fx
