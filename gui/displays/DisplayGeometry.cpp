#include "gui/displays/DisplayGeometry.h"

#include <cmath>

namespace display_geometry
{
namespace
{
constexpr double quarter = 0.25; // attack, decay and release each span at most a quarter of the width

/** A fraction of a knob's maximum, kept to 0..1 (NaN counts as 0). */
double fraction (double value) noexcept
{
    return value > 0.0 ? juce::jmin (value, 1.0) : 0.0;
}
} // namespace

EnvelopeShape envelopeShape (int width, int height, double attack, double decay, double sustain,
                             double release) noexcept
{
    const auto w = (double) width;
    EnvelopeShape shape;
    shape.attackX = (int) (fraction (attack) * w * quarter);
    shape.decayEndX = shape.attackX + (int) (fraction (decay) * w * quarter);
    // envelopeTop at sustain 1, the bottom edge at sustain 0.
    shape.sustainY = height - (int) ((double) (height - envelopeTop) * fraction (sustain) - envelopeTop) - envelopeTop;
    shape.sustainEndX = (3 * width) / 4;
    shape.releaseEndX = shape.sustainEndX + (int) (fraction (release) * w * quarter);
    return shape;
}

int envelopeDragTarget (float x, const EnvelopeShape& shape, int previous) noexcept
{
    constexpr int farAway = 1000; // px: a press this far from the attack peak keeps the previous target
    const auto distance = [x] (int handleX) { return (int) std::abs (x - (float) handleX); };

    int target = previous;
    int nearest = distance (shape.attackX);
    if (nearest >= farAway)
        nearest = farAway;
    else
        target = envelopeTargetAttack;

    if (const int d = distance (shape.decayEndX); d < nearest)
    {
        target = envelopeTargetDecay;
        nearest = d;
    }
    if (distance (shape.releaseEndX) < nearest)
        target = envelopeTargetRelease;
    return target;
}

//==============================================================================
float filterColumnFrequency (int column, int width) noexcept
{
    constexpr double decadeStart = 10.0; // the left edge is a tenth of the right edge
    if (width <= 0)
        return 0.1f;
    return (float) (std::pow (10.0, (double) column / (double) width) / decadeStart);
}

double filterDisplayCutoff (double cutoffValue, double cutoffMaximum) noexcept
{
    constexpr double decadeStart = 10.0;
    const double position = cutoffMaximum > 0.0 ? cutoffValue / cutoffMaximum : 1.0;
    return std::pow (10.0, position) / decadeStart;
}

double filterDisplayResonance (double qValue, double qMinimum, double qMaximum) noexcept
{
    if (!(qMaximum > qMinimum))
        return 0.0;
    return (qValue - qMinimum) / (qMaximum - qMinimum);
}

float filterResponseLog10 (float c, float fc, float q, int type) noexcept
{
    // Magnitude of the four-stage response at x = frequency / cutoff (x = cutoff / frequency for the high pass).
    const auto atRatio = [q] (float x)
    {
        const float h = 1.0f - x * x;
        const float m = 4.0f * x * h;
        const auto l = (float) ((double) (h * h) + (double) (4.0f * q) - (double) (4.0f * x * x));
        return std::log10 (std::sqrt (1.0f / (m * m + l * l)));
    };
    if (!(fc > 0.0f) || !(c > 0.0f))
        return 0.0f;
    switch (type)
    {
        case filterCurveHighPass:
            return atRatio (fc / c);
        case filterCurveBandPass:
            return 0.5f * (atRatio (c / fc) + atRatio (fc / c));
        default:
            return atRatio (c / fc);
    }
}

float filterCurveY (float e, int height) noexcept
{
    const auto halfHeight = (float) (height / 2);
    if (std::isnan (e))
        e = 0.0f;
    // Half the 2 px stroke: the whole line stays inside the curve area.
    const float inset = height >= 2 ? 1.0f : 0.0f;
    const float y = std::isinf (e) ? (e > 0.0f ? 0.0f : (float) height) : halfHeight - e * halfHeight;
    return juce::jlimit (inset, (float) height - inset, y);
}

//==============================================================================
float lfoTracePhase (float offset) noexcept
{
    const float phase = std::fmod (1.0f - offset, 1.0f);
    return phase < 0.0f ? phase + 1.0f : phase;
}

float lfoTraceShift (float width, float phase, int wave) noexcept
{
    constexpr int saw = 1;
    constexpr int inverseSaw = 4;
    const float p = (wave == saw || wave == inverseSaw) ? phase * 0.5f : phase;
    return width * (p - 1.0f);
}

float lfoTraceCentreY (int set, int height) noexcept
{
    constexpr float lfoUnit = 0.0625f; // one of the 16 rows of an LFO trace; each set uses 8
    return (float) ((height * set) / 2) + 4.0f * (float) height * lfoUnit;
}

juce::Path wavePath (int wave, int kind, int set, float width, float height, const NoiseValues& noise)
{
    // A trace is laid out on rows of height u: 1 is the crest, 4 the centre, 7 the trough.
    constexpr float oscillatorUnit = 0.125f; // 8 rows over the full height
    constexpr float lfoUnit = 0.0625f;       // 16 rows: set 1 in the upper half, set 2 in the lower half
    const bool lfo = kind == waveTraceLfo;
    const float u = height * (lfo ? lfoUnit : oscillatorUnit);
    const float yOff = lfo ? (float) set * height * 0.5f : (float) set;
    const auto s = (float) set;
    const float w = width;

    juce::Path path;
    const auto polyline = [&] (std::initializer_list<std::pair<float, float>> points)
    {
        bool first = true;
        for (const auto& [x, k] : points)
        {
            const juce::Point<float> p (x, k * u + yOff + s);
            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
            first = false;
        }
    };

    switch (wave)
    {
        case 0: // "Sin": nine quadratic half-lobes, crest first
        {
            constexpr float controls[] = {1.0f, 1.0f, 7.0f, 7.0f};
            constexpr float ends[] = {1.0f, 4.0f, 7.0f, 4.0f};
            constexpr int numSegments = 9;
            const float xOff = lfo ? 0.0f : s;
            const float eighth = w / 8.0f;
            path.startNewSubPath (0.0f, 4.0f * u + yOff + s);
            for (int k = 0; k < numSegments; ++k)
                path.quadraticTo ((float) (2 * k + 1) * eighth + xOff, controls[k % 4] * u + yOff,
                                  (float) (2 * k + 2) * eighth + xOff, ends[k % 4] * u + yOff);
            break;
        }
        case 1: // "Saw": two periods over the width
            polyline ({{0.0f, 7.0f},
                       {0.5f * w, 1.0f},
                       {0.5f * w, 7.0f},
                       {w, 1.0f},
                       {w, 7.0f},
                       {1.5f * w, 1.0f},
                       {1.5f * w, 7.0f},
                       {2.0f * w, 1.0f}});
            break;
        case 2: // "Triangle"
            polyline ({{0.0f, 4.0f},
                       {0.25f * w, 1.0f},
                       {0.75f * w, 7.0f},
                       {1.25f * w, 1.0f},
                       {1.75f * w, 7.0f},
                       {2.25f * w, 1.0f}});
            break;
        case 3: // "Square"
            polyline ({{0.0f, 1.0f},
                       {0.5f * w, 1.0f},
                       {0.5f * w, 7.0f},
                       {w, 7.0f},
                       {w, 1.0f},
                       {1.5f * w, 1.0f},
                       {1.5f * w, 7.0f},
                       {2.0f * w, 7.0f}});
            break;
        case 4:
            if (lfo) // "InvSaw": falling ramps
            {
                polyline ({{0.0f, 1.0f},
                           {0.5f * w, 7.0f},
                           {0.5f * w, 1.0f},
                           {w, 7.0f},
                           {w, 1.0f},
                           {1.5f * w, 7.0f},
                           {1.5f * w, 1.0f},
                           {2.0f * w, 7.0f}});
            }
            else // "Noise": the fixed random values, a quarter of the height around the centre
            {
                const int h = (int) height;
                const auto centre = (float) (h / 2);
                const auto band = (float) (h / 4);
                path.startNewSubPath (0.0f, centre + s);
                for (int i = 0; i < numNoisePoints; ++i)
                    path.lineTo ((float) i * w / (float) numNoisePoints,
                                 noise[(size_t) i] * band + centre - 0.5f * band);
            }
            break;
        default:
            break;
    }
    return path;
}
} // namespace display_geometry
