/*
 * Shifts pitch with a delay line. The input goes into pitchBuffer, and the output is rebuilt from
 * two taps whose delays sweep across one window. Each tap's phase sets both its delay and its
 * triangular gain. runTap moves the phases and slide glides, and process and advanceAtRest both go
 * through it, so time moves the same way whether or not samples are computed.
 */
#include "effects/PitchShifter.h"

#include <algorithm>
#include <cmath>

void PitchShifter::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    sampleRate = newSampleRate;
    pitchBuffer.prepare ((int) (bufferSeconds * sampleRate));
    for (auto& slide : pitchSlide)
        slide.reset ((int) std::floor (slideGlideSeconds * sampleRate));
    pitchTapPhases = {0.0, 0.5};
    // One window of delay plus a margin for the wrap and interpolation: at 44.1 kHz, 4410 + 3 =
    // 4413 samples.
    reachSamples = (int) std::ceil (sampleRate * pitchWindowMs / 1000.0) + 3;
}

void PitchShifter::reset() noexcept
{
    pitchBuffer.reset();
    for (auto& slide : pitchSlide)
        slide.setCurrentAndTargetValue (slide.getTargetValue());
    pitchTapPhases = {0.0, 0.5};
}

void PitchShifter::setParameters (double shiftOctaves, float slideOctaves) noexcept
{
    // Non-finite settings fall back to zero.
    shift = std::isfinite (shiftOctaves) ? shiftOctaves : 0.0;
    for (auto& slide : pitchSlide)
        slide.setTargetValue (std::isfinite (slideOctaves) ? slideOctaves : 0.0f);
}

bool PitchShifter::isPassThrough() const noexcept
{
    if (shift != 0.0)
        return false;
    for (const auto& slide : pitchSlide)
        if (slide.isSmoothing() || slide.getCurrentValue() != 0.0f)
            return false;
    return true;
}

void PitchShifter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, DelayBuffer::numChannels);
    const int length = pitchBuffer.length;
    // The input is consumed into the store; the node buffer is rebuilt from the taps.
    const int w0 = pitchBuffer.writeBlock (channels, numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        std::fill (channels[c], channels[c] + numSamples, 0.0f);

    // w0 is where the block starts in the ring, so reading from it returns the input exactly; the
    // tap phases stay put, as in advanceAtRest.
    if (isPassThrough())
    {
        for (int c = 0; c < numChannels; ++c)
            for (int j = 0, k = w0; j < numSamples; ++j, k = (k + 1 == length) ? 0 : k + 1)
                channels[c][j] = pitchBuffer.sampleAt (c, k);
        return;
    }

    const double windowSamples = sampleRate * pitchWindowMs / 1000.0;
    for (size_t tap = 0; tap < pitchTapPhases.size(); ++tap)
    {
        // No channel to write to, but the phases and glides still move so they stay in time.
        if (numChannels == 0)
        {
            runTap (tap, numSamples, [] (int, double) noexcept {});
            continue;
        }
        runTap (tap, numSamples,
                [&] (int i, double m) noexcept
                {
                    // The delay is m windows behind the block's write position, 0 to 4410 samples
                    // at 44.1 kHz.
                    const double r = pitchBuffer.wrap ((double) w0 + i - m * windowSamples);
                    // With the phases half a cycle apart, the gains 2m and 2(1 - (m + 0.5)) add to
                    // 1.
                    const auto gain = (float) (m < 0.5 ? 2.0 * m : 2.0 * (1.0 - m)); // triangle 0 -> 1 -> 0
                    for (int c = 0; c < numChannels; ++c)
                        channels[c][i] += pitchBuffer.readLinear (c, r) * gain;
                });
    }
}

template <typename Read>
void PitchShifter::runTap (size_t tap, int numSamples, Read&& read) noexcept
{
    // Example: a shift of +1 octave gives ratio 2 and an increment of -10/44100 at 44.1 kHz. The
    // delay then shrinks by one sample per sample, and the phase crosses the window in 4410
    // samples.
    const double phasePerSample = 1000.0 / pitchWindowMs / sampleRate; // per unit of (1 - ratio)
    double& phase = pitchTapPhases[tap];
    auto& slide = pitchSlide[tap];
    // Without a glide the ratio is the same for the whole block: worked out once.
    const bool gliding = slide.isSmoothing();
    const auto incrementFor = [&] (float slideOctaves) noexcept
    {
        const double ratio = std::exp2 (shift + slideOctaves);
        // The tap's delay changes by (1 - ratio) seconds per second, which shifts its pitch by ratio.
        // At a ratio of exactly 1 the phase holds, so the tap keeps a fixed delay and stays audible.
        return (float) ((1.0 - ratio) * phasePerSample);
    };
    const float steadyIncrement = gliding ? 0.0f : incrementFor (slide.getTargetValue());
    for (int i = 0; i < numSamples; ++i)
    {
        const float increment = gliding ? incrementFor (slide.getNextValue()) : steadyIncrement;
        phase += increment;
        // Folding back into 0..1 makes the delay jump by a whole window. The triangle gain is zero
        // at both ends, so the jump is not heard.
        if (phase >= 1.0)
            phase -= 1.0;
        else if (phase < 0.0)
            phase += 1.0;
        read (i, phase);
    }
}

void PitchShifter::advanceAtRest (int, int numSamples) noexcept
{
    // The write position moves even in pass-through; the tap phases move only when process would
    // move them.
    pitchBuffer.advance (numSamples);
    if (isPassThrough())
        return;
    for (size_t tap = 0; tap < pitchTapPhases.size(); ++tap)
        runTap (tap, numSamples, [] (int, double) noexcept {});
}
