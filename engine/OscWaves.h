#pragma once

// The table-reading oscillator of a voice: phase accumulator with hard sync, white noise, and a
// polynomial correction of the saw and square edges. In the "High" quality the saw, triangle and square
// are read from band-limited tables instead (same phase, same harmonics, none above half the sample rate).

#include "engine/OscillatorQuality.h"
#include "engine/TablePhase.h"
#include "engine/WaveTables.h"

#include <juce_core/juce_core.h>

#include <cmath>

class OscWaves
{
public:
    static constexpr double tableSize = WaveTable::size;

    explicit OscWaves (const WaveTableList* tables) noexcept;

    void setSampleRate (double newSampleRate) noexcept;

    /** Chooses how saw, triangle and square are read. A change while the oscillator runs crossfades from
        one reading to the other over a few milliseconds (both read at the same phase). Audio thread; no
        allocation. Without band-limited tables the oscillator stays in Standard. */
    void setQuality (OscillatorQuality quality) noexcept
    {
        const bool high = quality == OscillatorQuality::high && bandLimited != nullptr;
        if (high == targetHigh)
            return;
        targetHigh = high;
        fadeSamplesLeft = fadeLength;
        fadeStep = ((high ? 1.0 : 0.0) - highWeight) / fadeLength;
        reading = Reading::fading;
    }

    OscillatorQuality getQuality() const noexcept
    {
        return targetHigh ? OscillatorQuality::high : OscillatorQuality::standard;
    }

    /** Length of one sync period in table samples: table size x sync ratio (ratio 1..12). The voice sets
        it before every sample; the table phase restarts whenever the sync phase completes a period. */
    void setSyncLength (double lengthInTableSamples) noexcept { syncLength = lengthInTableSamples; }

    /** Advances by one output sample and returns it. frequency in Hz (it already includes the sync
        ratio); wave 0 sine, 1 saw, 2 triangle, 3 square, 4 noise (any other index gives silence). */
    double get_nextSample (double frequency, int wave) noexcept
    {
        switch (wave)
        {
            case WaveTableList::sine:
                return next<WaveTableList::sine> (frequency);
            case WaveTableList::saw:
                return next<WaveTableList::saw> (frequency);
            case WaveTableList::triangle:
                return next<WaveTableList::triangle> (frequency);
            case WaveTableList::square:
                return next<WaveTableList::square> (frequency);
            case WaveTableList::noise:
                return next<WaveTableList::noise> (frequency);
            default:
                return next<-1> (frequency);
        }
    }

    /** get_nextSample for a wave known at compile time (the voice picks the loop once per block). */
    template <int Wave>
    double next (double frequency) noexcept
    {
        // The frequency changes only under modulation: the division is skipped while it stays put.
        if (frequency != lastFrequency)
        {
            lastFrequency = frequency;
            phaseIncrement = incrementFor (frequency);
        }
        return step<Wave> (phaseIncrement);
    }

    /** Phase increment of a frequency in Hz: table samples per output sample. */
    double incrementFor (double frequency) const noexcept { return frequency * tableSize / sampleRate; }

    /** next<Wave> (frequency) with its increment worked out ahead (increment = incrementFor (frequency)),
        for a caller that works out a run of increments at once. After the run, rememberFrequency() with
        the last frequency and increment leaves the oscillator as next<Wave> would have. */
    template <int Wave>
    double nextWithIncrement (double increment) noexcept
    {
        return step<Wave> (increment);
    }

    /** The frequency and increment of the last sample of a run of nextWithIncrement(). */
    void rememberFrequency (double frequency, double increment) noexcept
    {
        lastFrequency = frequency;
        phaseIncrement = increment;
    }

    /** Restarts both phases at 0 (a new oscillator starts there; notes do not restart it). */
    void resetPhase() noexcept { phase = syncPhase = 0.0; }

    double getPhase() const noexcept { return phase; }
    double getSyncPhase() const noexcept { return syncPhase; }
    double getPhaseIncrement() const noexcept { return phaseIncrement; }

    /** The edge correction for a discontinuity at cycle position 0: x is the position in the cycle
        (0..1), dt the cycle advance per sample. Non-zero only within one sample of the edge. */
    static double blep (double x, double dt) noexcept
    {
        if (x < dt)
        {
            const double u = x / dt;
            return 2.0 * u - u * u - 1.0;
        }
        if (x > 1.0 - dt)
        {
            const double u = (x - 1.0) / dt;
            return u * u + 2.0 * u + 1.0;
        }
        return 0.0;
    }

private:
    /** Advances both phases by inc and returns the wave at the new phase. */
    template <int Wave>
    double step (double inc) noexcept
    {
        phase += inc;
        syncPhase += inc;
        // Most samples wrap nothing: both phases are checked at once before the wrapping rules run.
        if (!(syncPhase >= 0.0 && syncPhase < syncLength && phase >= 0.0 && phase < tableSize))
            wrapPhases();

        if constexpr (Wave == WaveTableList::saw || Wave == WaveTableList::triangle || Wave == WaveTableList::square)
            if (reading != Reading::standard)
                return bandLimitedSample<Wave> (inc);
        return standardSample<Wave> (inc);
    }

    /** The wave at the current phase as the plain tables give it. */
    template <int Wave>
    double standardSample (double inc) noexcept
    {
        if constexpr (Wave == WaveTableList::sine || Wave == WaveTableList::triangle)
        {
            return tablephase::readInterpolated (tables->tableOf (Wave), phase);
        }
        else if constexpr (Wave == WaveTableList::saw)
        {
            return tablephase::readStepped (tables->tableOf (Wave), phase) -
                   blep (phase * inverseTableSize, inc * inverseTableSize);
        }
        else if constexpr (Wave == WaveTableList::square)
        {
            const double t = phase * inverseTableSize;
            const double dt = inc * inverseTableSize;
            // The falling edge sits half a cycle on; the wrap equals fmod (t + 0.5, 1) exactly.
            const double shifted = t + 0.5;
            const double half = shifted >= 1.0 ? shifted - 1.0 : shifted;
            return tablephase::readStepped (tables->tableOf (Wave), phase) + blep (t, dt) - blep (half, dt);
        }
        else if constexpr (Wave == WaveTableList::noise)
        {
            return random.nextDouble() * noiseScale - noiseOffset;
        }
        else
        {
            return 0.0;
        }
    }

    /** The wave at the current phase from its band-limited table (during a crossfade, mixed with the
        plain reading). The table is chosen by the pitch the table runs at, so it follows sync and FM. */
    template <int Wave>
    double bandLimitedSample (double inc) noexcept
    {
        const double cycle = phase * inverseTableSize;
        const auto* table = bandLimited->table (Wave - 1, BandLimitedWaves::tableIndexFor (inc * inverseTableSize));
        const double high = BandLimitedWaves::read (table, cycle);
        if (reading == Reading::high)
            return high;

        const double standard = standardSample<Wave> (inc);
        highWeight += fadeStep;
        if (--fadeSamplesLeft <= 0)
        {
            highWeight = targetHigh ? 1.0 : 0.0;
            reading = targetHigh ? Reading::high : Reading::standard;
        }
        return standard + highWeight * (high - standard);
    }

    void wrapPhases() noexcept
    {
        // Hard sync: completing a sync period restarts the table phase at the same point of the period.
        if (syncPhase >= syncLength)
        {
            // fmod is exact, and so is one subtraction while the period was overrun by less than itself.
            syncPhase = syncPhase < 2.0 * syncLength ? syncPhase - syncLength : std::fmod (syncPhase, syncLength);
            phase = std::fmod (syncPhase, tableSize);
        }
        if (syncPhase < 0.0)
            syncPhase += syncLength;
        syncPhase = tablephase::keepInRange (syncPhase, syncLength);
        phase = tablephase::keepInRange (tablephase::wrapOnce (phase, tableSize), tableSize);
    }

    static constexpr double inverseTableSize = 1.0 / tableSize; // exact: the size is a power of two
    static constexpr double noiseScale = 0.25;                  // uniform [0, 1) -> width 0.25
    static constexpr double noiseOffset = 0.125;                // centred: [-0.125, 0.125)

    const WaveTableList* tables;
    const BandLimitedWaves* bandLimited; // nullptr: Standard only
    enum class Reading
    {
        standard,
        high,
        fading
    };
    Reading reading = Reading::standard;
    bool targetHigh = false;
    double highWeight = 0.0; // share of the band-limited reading, 0..1
    double fadeStep = 0.0;   // change of highWeight per sample while fading
    int fadeSamplesLeft = 0;
    int fadeLength = 221;          // samples, 5 ms at the sample rate
    juce::Random random;           // noise source, seeded randomly
    double phaseIncrement = 0.0;   // table samples per output sample, last used
    double lastFrequency = 0.0;    // Hz, the frequency phaseIncrement was computed from
    double phase = 0.0;            // 0 <= phase < tableSize
    double sampleRate = 44100.0;   // Hz
    double syncLength = tableSize; // table samples, tableSize x sync ratio
    double syncPhase = 0.0;        // 0 <= syncPhase < syncLength
};
