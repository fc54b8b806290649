#pragma once

// Stepping a juce::ADSR sample by sample costs a state switch per sample, even while it only repeats its
// sustain level. Between two events (a note on or off, new settings) an envelope that gives the same value
// twice in a row gives that value until the next event: it is sustaining, idle, at the end of a ramp, or on
// a ramp too slow to move a float (every ramp step either moves the value or leaves the envelope as it is,
// and the steps that end a ramp set the value that the next state then holds). From there on the value is
// copied instead of stepped; the steps left out would not have changed the envelope.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

class EnvelopeRun
{
public:
    /** Forgets what was seen: call after every event that reaches the envelope. */
    void restart() noexcept
    {
        steady = false;
        hasPrevious = false;
    }

    /** The envelope's next n values, as n calls of getNextSample() would give them. */
    void render (juce::ADSR& envelope, double* values, int n) noexcept
    {
        int i = 0;
        if (!steady)
        {
            for (; i < n; ++i)
            {
                const float value = envelope.getNextSample();
                values[i] = value;
                if (hasPrevious && value == previous)
                {
                    steady = true;
                    ++i;
                    break;
                }
                previous = value;
                hasPrevious = true;
            }
        }
        if (steady)
            std::fill (values + i, values + n, (double) previous);
    }

private:
    float previous = 0.0f;
    bool hasPrevious = false;
    bool steady = false;
};
