#pragma once

// Measurements on rendered audio shared by the voice engine tests.

#include <cmath>
#include <vector>

namespace pitch_measure
{
/** Frequency in Hz from the rising zero crossings (linearly interpolated) of x[start, start + length),
    after removing the mean. Returns 0 when fewer than two crossings are found. */
inline double zeroCrossingFrequency (const float* x, int start, int length, double sampleRate)
{
    double mean = 0.0;
    for (int i = start; i < start + length; ++i)
        mean += x[i];
    mean /= length;

    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = start + 1; i < start + length; ++i)
    {
        const double a = x[i - 1] - mean, b = x[i] - mean;
        if (a < 0.0 && b >= 0.0)
        {
            const double position = (i - 1) + a / (a - b);
            if (first < 0.0)
                first = position;
            last = position;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

/** Magnitude of the DFT of x[start, start + length) at one frequency (Goertzel), normalised so that a
    sine of amplitude A gives about A. */
inline double magnitudeAt (const float* x, int start, int length, double frequency, double sampleRate)
{
    const double w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < length; ++i)
    {
        re += x[start + i] * std::cos (w * i);
        im -= x[start + i] * std::sin (w * i);
    }
    return 2.0 * std::sqrt (re * re + im * im) / length;
}
} // namespace pitch_measure
