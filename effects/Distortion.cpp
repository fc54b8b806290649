/*
 * Shapes up to two channels with one of eleven curves, or passes them through, mixes shaped and
 * dry, then low-passes each channel. shape and processRun turn the runtime mode into a
 * compile-time one through withMode, and shapeFor holds the curves. DistortionEffect glides drive,
 * threshold and cutoff. While a glide is moving they are updated per sample; once it has settled
 * they are set once per block and the faster run and filter-pair paths are used. advanceAtRest
 * leaves the shaper and the filter cutoffs where processing a silent block would have left them.
 */
#include "effects/Distortion.h"

#include "effects/FilterPair.h"
#include "effects/RestState.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2/pi scales the ±pi/2 range of atan to ±1.
constexpr double twoOverPi = 0.6366197723675814;
float limited (float v, float low, float high) noexcept
{
    // A non-finite value falls to the low end of its range.
    return std::isfinite (v) ? std::clamp (v, low, high) : low;
}
} // namespace

namespace
{
float driveAmount (float drive) noexcept
{
    // Worked: drive 1 gives 0, drive 100 gives 1, and 50.5 gives 0.5.
    return (drive - 1.0f) / 99.0f; // 0..1 over the drive range
}
float inputGain (float a) noexcept
{
    return 1.0f + 19.0f * a; // 1..20
}
} // namespace

template <int Mode>
float DistortionShaper::shapeFor (float x, float drive, float t) noexcept
{
    if constexpr (Mode == 1) // AnalogClip 1
    {
        // The peak of sin is 1, so the output stays within ±t/3. Drive 100 multiplies the input by
        // 20 before the sine.
        return std::sin (inputGain (driveAmount (drive)) * x) * t / 3.0f;
    }
    else if constexpr (Mode == 2) // AnalogClip 2
    {
        return (float) ((double) (std::atan (inputGain (driveAmount (drive)) * x) * t) * twoOverPi / 3.0);
    }
    else if constexpr (Mode == 3) // Hard Clip: clip level u from 1 (threshold 0.02) down to 0.01 (threshold 1)
    {
        // Worked: t = 0.51 gives u = 1 - 0.99 * 0.5 = 0.505. After the division by u the clamp
        // lies in ±1, so the output stays within ±0.1.
        const float u = 1.0f - 0.99f * (t - 0.02f) / 0.98f;
        const float w = (0.5f + 9.5f * driveAmount (drive)) * x;
        return std::clamp (w, -u, u) / u / 10.0f;
    }
    else if constexpr (Mode == 4) // Hard Analog
    {
        const float k = 0.001f + 99.999f * driveAmount (drive);
        // Dividing by tanh (k) makes x = 1 come out as exactly t / 10. The floor of 0.001 on k
        // keeps tanh (k) above zero.
        return std::tanh (k * x) * t / std::tanh (k) / 10.0f;
    }
    else if constexpr (Mode == 5) // Rectifier: the part below -v folds back upwards
    {
        const float w = inputGain (driveAmount (drive)) * x;
        // Worked: t = 1 gives v = 0, so every negative w turns into -w (full rectification). t =
        // 0.02 gives v = 1, where w = -1.5 becomes -2 + 1.5 = -0.5.
        const float v = 1.0f - (t - 0.02f) / 0.98f;
        return (w < -v ? -2.0f * v - w : w) / 10.0f;
    }
    else if constexpr (Mode == 6) // FoldBack into +-u
    {
        // Worked: t = 1 gives u = 0.2 and t = 0.02 gives u = 1.18. Inputs beyond ±u fold along a
        // triangle of period 4u: with u = 0.2, 0.3 folds to 0.1 and -0.3 folds to -0.1.
        const double u = (1.0 - (double) t) + 0.2;
        if (x > u || x < -u)
            return (float) (std::abs (std::abs (std::fmod ((double) x - u, 4.0 * u)) - 2.0 * u) - u);
        return x;
    }
    else if constexpr (Mode == 7) // Non Linear 1
    {
        const float s = -0.99f + 1.98f * driveAmount (drive);
        // Worked: s = 0 gives k = 0, a straight line. s = 0.99 gives k = 198, and s = -0.99 gives
        // k of about -0.995.
        const float k = 2.0f * s / (1.0f - s);
        // With k < 0 the curve is only defined on [-1, 1]: beyond it the denominator reaches 0.
        const float xs = k < 0.0f ? std::clamp (x, -1.0f, 1.0f) : x;
        return (1.0f + k) * xs / (1.0f + k * std::abs (xs)) * t / 10.0f;
    }
    else if constexpr (Mode == 8) // Sqr root
    {
        // Each half is a quarter circle. Worked: w = 0.5 gives sqrt (0.75), about 0.866, and any w
        // of 1 or more gives 1. At drive 1 w is 0, so the output is 0.
        const float w = 4.0f * driveAmount (drive) * x;
        float o = 0.0f;
        if (w > 0.0f)
        {
            const float m = std::min (w, 1.0f) - 1.0f;
            o = std::sqrt (1.0f - m * m);
        }
        else
        {
            const float m = std::max (w, -1.0f) + 1.0f;
            o = -std::sqrt (1.0f - m * m);
        }
        return o * t / 10.0f;
    }
    else if constexpr (Mode == 9) // Non Linear 2: soft knee above v
    {
        // Worked: drive 1 gives v = 1, so inputs up to 1 pass straight through. Drive 100 gives v
        // = 0.0001.
        const float v = 1.0f - 0.9999f * driveAmount (drive);
        float m = std::abs (x);
        if (m > v)
        {
            const float span = 1.0f - v;
            // A knee of zero width (span 0) limits to v, the limit of the formula.
            if (span > 0.0f)
            {
                const float r = (m - v) / span;
                // Worked: v = 0.5 and m = 1 give r = 1 and m = 0.5 + 0.5 / 2 = 0.75.
                m = v + (m - v) / (1.0f + r * r);
            }
            else
            {
                m = v;
            }
        }
        const float sign = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
        return sign * m * t;
    }
    else if constexpr (Mode == 10) // Waveshaper 1
    {
        // (exp(z) - exp(-z e)) / (exp(-z) + exp(z)), with numerator and denominator divided by
        // exp(|z|) so that no exponential can overflow; the value is the same.
        const double z = (1.0 + 49.0 * driveAmount (drive)) * x * 0.686306;
        // e runs from 2 at z = 0 down towards 1 as |z| grows.
        const double e = 1.0 + std::exp (-0.75 * std::sqrt (std::abs (z)));
        double o = 0.0;
        if (z >= 0.0)
            o = (1.0 - std::exp (-z * e - z)) / (std::exp (-2.0 * z) + 1.0);
        else
            o = (std::exp (2.0 * z) - std::exp (-z * (e - 1.0))) / (1.0 + std::exp (2.0 * z));
        return (float) (o * t / 20.0);
    }
    else if constexpr (Mode == 11) // Waveshaper 2
    {
        const float w = inputGain (driveAmount (drive)) * x;
        // Worked: w = 1 gives 1 - 0.15 - 0.15 = 0.7, scaled by t / 100.
        return (w - 0.15f * w * w - 0.15f * w * w * w) * t / 100.0f;
    }
    else // ByPass
    {
        juce::ignoreUnused (drive, t);
        // Through processSample the mix then gives ((mix + 1) x + (1 - mix) x) / 2 = x, so
        // pass-through returns the input for any mix.
        return x;
    }
}

template <typename Visit>
void DistortionShaper::withMode (Visit&& visit) const noexcept
{
    switch (mode)
    {
        case 1:
            return visit (std::integral_constant<int, 1>{});
        case 2:
            return visit (std::integral_constant<int, 2>{});
        case 3:
            return visit (std::integral_constant<int, 3>{});
        case 4:
            return visit (std::integral_constant<int, 4>{});
        case 5:
            return visit (std::integral_constant<int, 5>{});
        case 6:
            return visit (std::integral_constant<int, 6>{});
        case 7:
            return visit (std::integral_constant<int, 7>{});
        case 8:
            return visit (std::integral_constant<int, 8>{});
        case 9:
            return visit (std::integral_constant<int, 9>{});
        case 10:
            return visit (std::integral_constant<int, 10>{});
        case 11:
            return visit (std::integral_constant<int, 11>{});
        default:
            // Any mode outside 1..11, including 0 and negative values, takes the pass-through
            // shape.
            return visit (std::integral_constant<int, 0>{});
    }
}

float DistortionShaper::shape (float x) const noexcept
{
    float o = x;
    withMode ([&] (auto m) { o = shapeFor<decltype (m)::value> (x, drive, threshold); });
    return o;
}

void DistortionShaper::processRun (float* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    // The mode, drive and threshold hold for the run: the shape is picked once and its terms that only
    // depend on them are worked out once.
    withMode (
        [&] (auto m)
        {
            // Worked: mix -1 gives wet 0 and dry 2, so the output is x; mix 1 gives the shaped o
            // alone.
            const float d = drive, t = threshold, wet = mix + 1.0f, dry = 1.0f - mix;
            float x = 0.0f, o = 0.0f;
            for (int i = 0; i < numSamples; ++i)
            {
                x = samples[i];
                o = shapeFor<decltype (m)::value> (x, d, t);
                samples[i] = (wet * o + dry * x) * 0.5f;
            }
            // Only the last sample's input and output are kept, as a run of processSample calls
            // would leave them.
            input = x;
            output = o;
        });
}

DistortionEffect::DistortionEffect()
{
    for (auto& filter : distortionFilters)
    {
        filter.type = VoiceFilter::lowPass;
        filter.resonance = 0.3;
        filter.setCutoff (0.99);
    }
}

void DistortionEffect::prepare (double sampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    // Until setParameters runs again, the shaper has the default mode 0, mix, drive and threshold.
    distortion = DistortionShaper{};
    // Worked: 0.01 s at 48000 Hz gives a 480-step ramp.
    const int steps = (int) std::floor (smoothingSeconds * sampleRate);
    for (auto* smoother : {&distortionDrive, &distortionThreshold, &distortionCutoff})
        smoother->reset (steps);
}

void DistortionEffect::reset() noexcept
{
    for (auto& filter : distortionFilters)
        filter.reset();
    for (auto* smoother : {&distortionDrive, &distortionThreshold, &distortionCutoff})
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());
}

void DistortionEffect::setParameters (int mode, float drive, float mix, float threshold, float cutoffHz) noexcept
{
    const float driveValue = limited (drive, 1.0f, 100.0f);
    const float thresholdValue = limited (threshold, 0.02f, 1.0f);
    const float cutoffValue = limited (cutoffHz, 0.0f, nyquistCutoffHz) / nyquistCutoffHz;
    // prepare and reset never clear hasTargets, so only the very first call takes this branch.
    if (!hasTargets)
    {
        // The very first values are taken as they are: a glide up from 0 would pass through drives and
        // thresholds outside their ranges.
        distortionDrive.setCurrentAndTargetValue (driveValue);
        distortionThreshold.setCurrentAndTargetValue (thresholdValue);
        distortionCutoff.setCurrentAndTargetValue (cutoffValue);
        hasTargets = true;
    }
    distortionDrive.setTargetValue (driveValue);
    distortionThreshold.setTargetValue (thresholdValue);
    distortionCutoff.setTargetValue (cutoffValue);
    distortion.mode = mode;
    // Mode and mix take effect at once, without a glide.
    distortion.mix = limited (mix, -1.0f, 1.0f);
}

void DistortionEffect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, 2);
    // If either glide is still moving, both values are taken per sample. One that has already
    // arrived just keeps returning its target.
    if (distortionThreshold.isSmoothing() || distortionDrive.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            distortion.threshold = distortionThreshold.getNextValue();
            distortion.drive = distortionDrive.getNextValue();
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] = distortion.processSample (channels[c][i]);
        }
    }
    else if (numSamples > 0)
    {
        distortion.threshold = distortionThreshold.getTargetValue();
        distortion.drive = distortionDrive.getTargetValue();
        for (int c = 0; c < numChannels; ++c)
            distortion.processRun (channels[c], numSamples);
    }

    // filterPair needs two channels, so other channel counts take the per-sample path even with a
    // settled cutoff, where getNextValue returns the target.
    if (distortionCutoff.isSmoothing() || numChannels != 2)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float v = distortionCutoff.getNextValue();
            for (int c = 0; c < numChannels; ++c)
            {
                auto& filter = distortionFilters[(size_t) c];
                // setCutoff is called only on a change of value, not on every sample.
                if (v > minimumCutoff && (double) v != filter.normalisedCutoff)
                    filter.setCutoff (v); // also recomputes the feedback
                channels[c][i] = (float) filter.process (channels[c][i]);
            }
        }
        return;
    }
    // A settled cutoff: set once, then both channels' filters together.
    const float v = distortionCutoff.getTargetValue();
    for (auto& filter : distortionFilters)
        if (v > minimumCutoff && (double) v != filter.normalisedCutoff)
            filter.setCutoff (v);
    fx::filterPair (distortionFilters, channels[0], channels[1], numSamples);
}

bool DistortionEffect::isAtRest (float level) const noexcept
{
    return fx::filtersAtRest (distortionFilters, level);
}

void DistortionEffect::clearSignal() noexcept
{
    for (auto& filter : distortionFilters)
        filter.reset();
}

void DistortionEffect::advanceAtRest (int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, 2);
    if (numSamples <= 0)
        return;
    // The shaping pass leaves the last sample's threshold and drive in the shaper; the filter pass gives
    // each filter the last cutoff above the minimum. A glide that has arrived returns its target.
    for (int i = 0; i < numSamples && (distortionThreshold.isSmoothing() || distortionDrive.isSmoothing()); ++i)
    {
        distortionThreshold.getNextValue();
        distortionDrive.getNextValue();
    }
    distortion.threshold = distortionThreshold.getCurrentValue();
    distortion.drive = distortionDrive.getCurrentValue();
    if (numChannels > 0)
    {
        // These match what a silent block leaves in the shaper: input 0 and the shape of 0.
        distortion.input = 0.0f;
        distortion.output = distortion.shape (0.0f);
    }

    float lastCutoff = -1.0f; // the last value above the minimum, if any
    int i = 0;
    for (; i < numSamples && distortionCutoff.isSmoothing(); ++i)
    {
        const float v = distortionCutoff.getNextValue();
        if (v > minimumCutoff)
            lastCutoff = v;
    }
    // Worked: if the glide arrives after 5 of 10 samples, the remaining samples use the target, so
    // the target is the last cutoff. If the glide lasts the whole block, the last glided value
    // stands.
    if (i < numSamples && distortionCutoff.getTargetValue() > minimumCutoff)
        lastCutoff = distortionCutoff.getTargetValue();
    // With no value above the minimum, the filters keep their cutoff, as process would.
    if (lastCutoff > minimumCutoff)
        for (int c = 0; c < numChannels; ++c)
            if ((double) lastCutoff != distortionFilters[(size_t) c].normalisedCutoff)
                distortionFilters[(size_t) c].setCutoff (lastCutoff);
}
