#pragma once

// Node 8: amplitude modulation by the effect LFO.

#include "effects/EffectLfo.h"

class Tremolo
{
public:
    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept { tremoloLfo.reset(); }

    /** LFO rate in Hz, wave (index into LFOWaveName), depth 0..1. */
    void setParameters (float rateHz, int wave, float depth) noexcept;

    /** Multiplies channels 0..numChannels-1 by l * depth + (1 - depth), l the LFO value: the gain swings
        between 1 - 2 * depth and 1. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): no signal memory; the LFO moves with time.
    bool isAtRest (float) const noexcept { return true; }
    void clearSignal() noexcept {}
    void advanceAtRest (int, int numSamples) noexcept { tremoloLfo.advance (numSamples); }

    MyLfo tremoloLfo;

private:
    float depth = 0.0f;
};
