#pragma once

// Geometry of the display curves (envelope, filter response, waveform traces) as plain functions of sizes and
// values. The display components draw with these and the tests check them without a window.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace display_geometry
{
//==============================================================================
// Envelope curve.

/** px from the top of the curve area to the attack peak (and to the plateau at full sustain). */
inline constexpr int envelopeTop = 10;

/** Handle points of an envelope curve. x values in px from the left, y from the top of the curve area. */
struct EnvelopeShape
{
    int attackX = 0;     // attack peak, on the line y = envelopeTop
    int decayEndX = 0;   // decay end, at the sustain level
    int sustainY = 0;    // plateau level: envelopeTop at sustain 1, the bottom edge at sustain 0
    int sustainEndX = 0; // end of the plateau, always three quarters of the width
    int releaseEndX = 0; // release end, on the bottom edge
};

/** The envelope of a width x height area. attack, decay, sustain and release are fractions (0..1) of their knobs'
    maxima; attack, decay and release each span at most a quarter of the width. */
EnvelopeShape envelopeShape (int width, int height, double attack, double decay, double sustain,
                             double release) noexcept;

/** Envelope handle a display drag moves horizontally (vertical movement always moves the sustain). */
enum EnvelopeTarget
{
    envelopeTargetAttack = 0,
    envelopeTargetDecay = 1,
    envelopeTargetRelease = 3
};

/** The handle nearest to a press at x (curve coordinates, px): attack peak, then decay end, then release end, each
    taking over only when strictly nearer. A press 1000 px or more from the attack peak keeps previous. */
int envelopeDragTarget (float x, const EnvelopeShape& shape, int previous) noexcept;

//==============================================================================
// Filter response curve.

/** Filter types, in the order of the type knob's list: "LP", "HP", "BP". */
enum FilterCurveType
{
    filterCurveLowPass = 0,
    filterCurveHighPass = 1,
    filterCurveBandPass = 2
};

/** Normalised frequency of pixel column i of a curve of the given width: one decade across the width, 0.1 at the
    left edge to 1 at the right edge. */
float filterColumnFrequency (int column, int width) noexcept;

/** Display cutoff of a cutoff knob value: the cutoff sits at the fraction value / maximum of the width. */
double filterDisplayCutoff (double cutoffValue, double cutoffMaximum) noexcept;

/** Display resonance of a Q knob value: the knob's position in its range, 0..1. */
double filterDisplayResonance (double qValue, double qMinimum, double qMaximum) noexcept;

/** log10 of the response magnitude at normalised frequency c, for cutoff fc (same unit) and resonance q (0..1):
    0 in a flat pass band at q = 0, -log10 4 at the cutoff for q = 0. Infinite at the pole (q = 1 exactly at the
    cutoff); filterCurveY keeps that inside the display. */
float filterResponseLog10 (float c, float fc, float q, int type) noexcept;

/** y (px from the top) of a log10 magnitude e in a curve of the given height: e = 0 at mid-height, +1 (a factor
    of 10 up) at the top, -1 at the bottom. Clamped so that a 2 px stroke stays inside the area: a response beyond
    that range, including the pole, runs along the edge. */
float filterCurveY (float e, int height) noexcept;

//==============================================================================
// Waveform traces.

/** Trace kinds: the oscillator display and the LFO display. */
enum WaveTraceKind
{
    waveTraceOscillator = 0,
    waveTraceLfo = 1
};

inline constexpr int numNoisePoints = 75;
using NoiseValues = std::array<float, numNoisePoints>;

/** Phase of an LFO trace for the LFO's offset (-0.5..0.5): 1 - offset wrapped into [0, 1). */
float lfoTracePhase (float offset) noexcept;

/** Horizontal shift (px, negative = left) of an LFO trace of the given width: width x (phase - 1), with the phase
    halved for "Saw" and "InvSaw", whose period is half the width. */
float lfoTraceShift (float width, float phase, int wave) noexcept;

/** The unshifted path of wave (0..4; 4 is "Noise" for the oscillator kind, "InvSaw" for the LFO kind) of oscillator
    set 0 or 1 in a width x height trace. The oscillator kind draws both sets over the full height; the LFO kind
    draws set 1 in the upper half and set 2 in the lower half. Empty for a wave outside 0..4. */
juce::Path wavePath (int wave, int kind, int set, float width, float height, const NoiseValues& noise);

/** y of the centre line of an LFO trace. */
float lfoTraceCentreY (int set, int height) noexcept;
} // namespace display_geometry
