#pragma once

// Keeps every effect node finite: its input is sanitised on entry and a unit whose output is no longer
// finite is reset, so a stray NaN, Inf or runaway value cannot leave a delay or reverb ringing for ever.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fx
{
/** Largest magnitude a node accepts (+80 dB above full scale): far above any musical level, far enough
    below the float range that no unit's internal gain can overflow. */
inline constexpr float nodeInputLimit = 1.0e4f;

/** Magnitude bits of a float as a signed integer: ordered like |x|, and above every finite value for
    Inf and NaN. Comparing these lets the compiler check whole vectors of samples at once. */
inline std::int32_t magnitudeBits (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits & 0x7fffffff;
}

/** True when every sample of the channel is finite and within +-limit. */
inline bool allWithin (const float* samples, int numSamples, float limit) noexcept
{
    const std::int32_t limitBits = magnitudeBits (limit);
    std::int32_t outside = 0;
    for (int i = 0; i < numSamples; ++i)
        outside |= (std::int32_t) (magnitudeBits (samples[i]) > limitBits);
    return outside == 0;
}

/** Replaces non-finite samples by 0 and limits the rest to +-nodeInputLimit. */
inline void sanitiseNodeInput (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = channels[c];
        if (allWithin (samples, numSamples, nodeInputLimit))
            continue; // the usual case: nothing to replace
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
        if (!allWithin (channels[c], numSamples, std::numeric_limits<float>::max()))
            return true;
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
