#pragma once

// Node 7: a delay swept by the effect LFO, 100 % wet.

#include "effects/DelayBuffer.h"
#include "effects/EffectLfo.h"

class Vibrato
{
public:
    static constexpr double bufferSeconds = 5.0;
    static constexpr double sweepSamples = 100.0; // delay = 1 + sweepSamples * (1 + width * lfo) samples
    static constexpr int reachSamples = 2 * (int) sweepSamples + 2; // furthest sample a read can touch

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** LFO rate in Hz, wave (index into LFOWaveName), width 0..1. */
    void setParameters (float rateHz, int wave, float width) noexcept;

    /** Delays channels 0..numChannels-1 (at most 2) by 1..201 samples with linear interpolation. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Sleep path (effects/RestState.h): the samples the taps can still reach are the signal memory; the
    // LFO and the write position move with time.
    bool isAtRest (float level) const noexcept { return vibratoBuffer.recentWithin (reachSamples, level); }
    void clearSignal() noexcept { vibratoBuffer.clearRecent (reachSamples); }
    void advanceAtRest (int numChannels, int numSamples) noexcept;

    MyLfo vibratoLfo;
    DelayBuffer vibratoBuffer;

private:
    float width = 0.0f;
};
