#pragma once

// Four one-pole low-pass sections in series with feedback from the first two stages: a resonant ladder
// with low-, high- and band-pass taps. Used twice per voice and behind the distortion and the decimator.

#include <algorithm>

class VoiceFilter
{
public:
    enum Type
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2
    };

    /** Recomputes the feedback from the present cutoff and resonance. */
    void updateFeedback() noexcept
    {
        const double k = clampedCutoff();
        feedback = resonance / (1.0 - k) + resonance;
    }

    void setCutoff (double normalised) noexcept
    {
        normalisedCutoff = normalised;
        updateFeedback();
    }

    void setResonance (double q) noexcept
    {
        resonance = q;
        updateFeedback();
    }

    /** Filters one sample. */
    double process (double in) noexcept { return processWith (in, coefficient(), feedback); }

    /** The recursion's coefficient: the cutoff clamped to 0.01..0.99. */
    double coefficient() const noexcept { return clampedCutoff(); }

    /** Filters one sample with a coefficient and feedback worked out earlier (coefficient() and
        feedback at that time); the same arithmetic as process(). */
    double processWith (double in, double k, double withFeedback) noexcept
    {
        stage1 += k * (in - stage1 + withFeedback * (stage1 - stage2));
        stage2 += k * (stage1 - stage2);
        stage3 += k * (stage2 - stage3);
        stage4 += k * (stage3 - stage4);
        switch (type)
        {
            case lowPass:
                return stage4;
            case highPass:
                return in - stage4;
            case bandPass:
                return stage1 - stage4;
            default:
                return 0.0;
        }
    }

    void reset() noexcept { stage1 = stage2 = stage3 = stage4 = 0.0; }

    double normalisedCutoff = 0.99; // 0..1; the recursion clamps it to 0.01..0.99
    double resonance = 0.3;         // 0.01..1
    int type = lowPass;
    double feedback = 0.3 / (1.0 - 0.99) + 0.3;
    double stage1 = 0.0, stage2 = 0.0, stage3 = 0.0, stage4 = 0.0;

    static constexpr double lowestCoefficient = 0.01, highestCoefficient = 0.99; // the cutoff's usable range

private:
    double clampedCutoff() const noexcept
    {
        return std::clamp (normalisedCutoff, lowestCoefficient, highestCoefficient);
    }
};
