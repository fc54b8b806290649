/*
 * Implements a Freeverb-style reverb. Left plus right, scaled by gain, feeds eight damped combs
 * per channel, whose summed outputs pass through four allpasses in series and are then mixed with
 * the dry signal through two wet gains that set the width. Stereo is worked in runs no longer than
 * the shortest ring, so each stage handles a whole run at once, with the sixteen damping filters
 * stepped side by side. Mono uses the left channel's combs and allpasses sample by sample.
 */
#include "effects/ReverbEffect.h"

#include "effects/RestState.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Non-finite values become 0 and the rest are limited to 0..1, so every smoother target derived
// from them is in range.
float unit (float v) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

/** Rounds away values below float resolution at 0.1 (denormals among them), as juce::Reverb does. */
inline void undenormalise (float& x) noexcept
{
    // Floats near 0.1 are 2^-27 apart, so a small x ends up as a multiple of 2^-27 (guardStep),
    // and anything under half of that becomes 0.
    x += 0.1f;
    x -= 0.1f;
}

// prepare scales these with integer division: at 48 kHz the first comb gets 48000 * 1116 / 44100 =
// 1214 samples.
constexpr int combTunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}; // samples at 44.1 kHz
constexpr int allPassTunings[] = {556, 441, 341, 225};                          // samples at 44.1 kHz
constexpr int stereoSpread = 23;                                                // extra samples, right
constexpr double smoothingSeconds = 0.01;
} // namespace

void ReverbEffect::DelayRing::setSize (int size)
{
    // Keeps every ring at least one sample long, which the index modulo and shortestRing rely on.
    size = std::max (1, size);
    if (size != (int) buffer.size())
    {
        buffer.assign ((size_t) size, 0.0f);
        index = 0;
    }
    clear();
}

float ReverbEffect::Comb::process (float input, float damp, float feedbackLevel) noexcept
{
    // The slot under the index holds the sample written one ring length ago; it is the comb's
    // output before it is overwritten.
    float& slot = ring.buffer[(size_t) ring.index];
    const float output = slot;
    // A one-pole low-pass in the feedback path: damp 0 passes the delayed sample unchanged, and
    // damp 0.4 keeps 40% of the previous state.
    last = (output * (1.0f - damp)) + (last * damp);
    undenormalise (last);
    float temp = input + (last * feedbackLevel);
    undenormalise (temp);
    slot = temp;
    ring.advance();
    return output;
}

float ReverbEffect::AllPass::process (float input) noexcept
{
    float& slot = ring.buffer[(size_t) ring.index];
    const float bufferedValue = slot;
    float temp = input + (bufferedValue * 0.5f);
    undenormalise (temp);
    slot = temp;
    ring.advance();
    // processStereoRun inlines this same arithmetic for its allpass loop.
    return bufferedValue - input;
}

ReverbEffect::ReverbEffect()
{
    // Defaults first, then a 44.1 kHz prepare, so the rings exist before any host prepare and the
    // smoothers start at these targets.
    setParameters (0.5f, 0.5f, 0.33f, 0.4f, 1.0f);
    prepare (44100.0, 0);
}

void ReverbEffect::prepare (double sampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    const int intSampleRate = (int) sampleRate;
    for (size_t i = 0; i < (size_t) numCombs; ++i)
    {
        combs[0][i].ring.setSize ((intSampleRate * combTunings[i]) / 44100);
        combs[1][i].ring.setSize ((intSampleRate * (combTunings[i] + stereoSpread)) / 44100);
        combs[0][i].last = combs[1][i].last = 0.0f;
    }
    for (size_t i = 0; i < (size_t) numAllPasses; ++i)
    {
        allPasses[0][i].ring.setSize ((intSampleRate * allPassTunings[i]) / 44100);
        allPasses[1][i].ring.setSize ((intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
    }
    for (auto* smoother : {&damping, &feedback, &dryGain, &wetGain1, &wetGain2})
        smoother->reset (sampleRate, smoothingSeconds);
    // shortestRing caps the stereo run. At 44.1 kHz it is the 225-sample allpass, so runs stay at
    // 64; at 8 kHz it is 8000 * 225 / 44100 = 40.
    shortestRing = std::numeric_limits<int>::max();
    for (const auto& channel : combs)
        for (const auto& comb : channel)
            shortestRing = std::min (shortestRing, (int) comb.ring.buffer.size());
    for (const auto& channel : allPasses)
        for (const auto& allPass : channel)
            shortestRing = std::min (shortestRing, (int) allPass.ring.buffer.size());
}

void ReverbEffect::reset() noexcept
{
    // Only the signal memory is cleared; targets and smoother positions are kept, which
    // clearSignal relies on.
    for (auto& channel : combs)
        for (auto& comb : channel)
        {
            comb.ring.clear();
            comb.last = 0.0f;
        }
    for (auto& channel : allPasses)
        for (auto& allPass : channel)
            allPass.ring.clear();
}

void ReverbEffect::setParameters (float roomSize, float newDamping, float wetLevel, float dryLevel,
                                  float width) noexcept
{
    constexpr float wetScaleFactor = 3.0f, dryScaleFactor = 2.0f;
    constexpr float roomScaleFactor = 0.28f, roomOffset = 0.7f, dampScaleFactor = 0.4f;
    // Wet is scaled to 0..3 and dry to 0..2, and width splits wet between own-channel and
    // cross-channel gains. Example: wet 0.33 gives 0.99. Width 1 then gives wetGain1 0.99 and
    // wetGain2 0; width 0 gives 0.495 each.
    const float wet = unit (wetLevel) * wetScaleFactor;
    const float w = unit (width);
    dryGain.setTargetValue (unit (dryLevel) * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + w));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - w));
    gain = 0.015f;
    damping.setTargetValue (unit (newDamping) * dampScaleFactor);
    feedback.setTargetValue (unit (roomSize) * roomScaleFactor + roomOffset);
}

void ReverbEffect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    // Channels past the second are left untouched. With no channels nothing runs, and the
    // smoothers do not move.
    if (numChannels >= 2)
    {
        // The max(1, ...) keeps the loop moving. A run never exceeds the shortest ring, so no
        // sample written in it is read back within it.
        const int run = std::max (1, std::min (maxRun, shortestRing));
        for (int done = 0; done < numSamples; done += run)
            processStereoRun (channels[0] + done, channels[1] + done, std::min (run, numSamples - done));
    }
    else if (numChannels == 1)
    {
        processMono (channels[0], numSamples);
    }
}

namespace
{
/** The next n values of a smoother (a constant run while it rests). */
template <typename Smoother>
void smootherRun (Smoother& smoother, float* values, int n) noexcept
{
    if (!smoother.isSmoothing())
    {
        std::fill (values, values + n, smoother.getTargetValue());
        return;
    }
    for (int i = 0; i < n; ++i)
        values[i] = smoother.getNextValue();
}

/** Calls span (offset in the run, first index in the ring, count) for the one or two stretches of a ring
    that the next n samples pass through. */
template <typename Span>
void forRingRun (int index, int size, int n, Span&& span) noexcept
{
    // Example: index 1200 in a 1214-sample ring with n 64 gives span (0, 1200, 14), then span (14,
    // 0, 50). Since n is at most the ring size, there is at most one wrap.
    const int first = std::min (n, size - index);
    span (0, index, first);
    if (first < n)
        span (first, 0, n - first);
}
} // namespace

void ReverbEffect::processStereoRun (float* left, float* right, int n) noexcept
{
    // The same arithmetic as juce::Reverb's processStereo, sample by sample, worked through the run stage
    // by stage: the sixteen combs side by side (their damping filters are the only recursions), then each
    // allpass over the run, then the mix. No sample written in the run is read again within it.
    std::array<float, maxRun> input, damp, feedbackLevel, dry, wet1, wet2, outL, outR;
    for (int i = 0; i < n; ++i)
        input[(size_t) i] = (left[i] + right[i]) * gain;
    smootherRun (damping, damp.data(), n);
    smootherRun (feedback, feedbackLevel.data(), n);

    // The combs: what each one outputs over the run, read from its ring; the run transposed so that the
    // sixteen damping filters step together; the new ring contents written back.
    alignas (16) CombRuns output;
    alignas (16) CombSteps lanes;
    alignas (16) CombLanes last;
    // The run is no longer than the ring, so the n samples from the index on are exactly each
    // comb's output over the run, all written before it began.
    for (size_t lane = 0; lane < (size_t) numCombLanes; ++lane)
    {
        const auto& comb = combs[lane / numCombs][lane % numCombs];
        const float* ring = comb.ring.buffer.data();
        float* out = output[lane].data();
        forRingRun (comb.ring.index, (int) comb.ring.buffer.size(), n,
                    [ring, out] (int at, int first, int count)
                    { std::copy (ring + first, ring + first + count, out + at); });
        last[lane] = comb.last;
    }
    transpose (output, lanes, n);

    // The comb outputs summed in comb order, as a pass sample by sample adds them.
    std::fill (outL.begin(), outL.begin() + n, 0.0f);
    std::fill (outR.begin(), outR.begin() + n, 0.0f);
    for (size_t j = 0; j < (size_t) numCombs; ++j)
    {
        const float* fromLeft = output[j].data();
        const float* fromRight = output[numCombs + j].data();
        for (int i = 0; i < n; ++i)
        {
            outL[(size_t) i] += fromLeft[i];
            outR[(size_t) i] += fromRight[i];
        }
    }

    // The damping filters take the comb outputs lane by lane and overwrite them with what each
    // comb writes back; last carries the filter states across runs.
    runCombFilters (lanes, last, input, damp, feedbackLevel, n);
    transpose (lanes, output, n); // now what the run writes into the rings
    for (size_t lane = 0; lane < (size_t) numCombLanes; ++lane)
    {
        auto& comb = combs[lane / numCombs][lane % numCombs];
        float* ring = comb.ring.buffer.data();
        const float* in = output[lane].data();
        forRingRun (comb.ring.index, (int) comb.ring.buffer.size(), n,
                    [ring, in] (int at, int first, int count) { std::copy (in + at, in + at + count, ring + first); });
        comb.ring.index = (comb.ring.index + n) % (int) comb.ring.buffer.size();
        comb.last = last[lane];
    }

    // The allpasses in series, each over the whole run.
    for (size_t c = 0; c < (size_t) maxChannels; ++c)
    {
        // Each channel's allpasses run in place over the whole run. Each slot is read before it is
        // written and visited once, because n is within the ring length.
        float* signal = c == 0 ? outL.data() : outR.data();
        for (auto& allPass : allPasses[c])
        {
            float* ring = allPass.ring.buffer.data();
            forRingRun (allPass.ring.index, (int) allPass.ring.buffer.size(), n,
                        [ring, signal] (int at, int first, int count)
                        {
                            for (int t = 0; t < count; ++t)
                            {
                                const float bufferedValue = ring[first + t];
                                const float x = signal[at + t];
                                float temp = x + (bufferedValue * 0.5f);
                                undenormalise (temp);
                                ring[first + t] = temp;
                                signal[at + t] = bufferedValue - x;
                            }
                        });
            allPass.ring.index = (allPass.ring.index + n) % (int) allPass.ring.buffer.size();
        }
    }

    smootherRun (dryGain, dry.data(), n);
    smootherRun (wetGain1, wet1.data(), n);
    smootherRun (wetGain2, wet2.data(), n);
    // wet1 takes the channel's own reverb, wet2 the other channel's, and dry the untouched input,
    // each smoother stepping once per sample.
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        left[i] = outL[k] * wet1[k] + outR[k] * wet2[k] + left[i] * dry[k];
        right[i] = outR[k] * wet1[k] + outL[k] * wet2[k] + right[i] * dry[k];
    }
}

void ReverbEffect::transpose (const CombRuns& runs, CombSteps& steps, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Blocks of four samples by four lanes go through a 4x4 register transpose, and sixteen lanes
    // split into four exactly. For n 14, 12 samples go this way and 2 go through the scalar loop.
    for (; i + 4 <= n; i += 4)
        for (size_t lane = 0; lane < (size_t) numCombLanes; lane += 4)
        {
            __m128 r0 = _mm_loadu_ps (runs[lane].data() + i), r1 = _mm_loadu_ps (runs[lane + 1].data() + i);
            __m128 r2 = _mm_loadu_ps (runs[lane + 2].data() + i), r3 = _mm_loadu_ps (runs[lane + 3].data() + i);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (steps[(size_t) i].data() + lane, r0);
            _mm_storeu_ps (steps[(size_t) i + 1].data() + lane, r1);
            _mm_storeu_ps (steps[(size_t) i + 2].data() + lane, r2);
            _mm_storeu_ps (steps[(size_t) i + 3].data() + lane, r3);
        }
#endif
    for (; i < n; ++i)
        for (size_t lane = 0; lane < (size_t) numCombLanes; ++lane)
            steps[(size_t) i][lane] = runs[lane][(size_t) i];
}

void ReverbEffect::transpose (const CombSteps& steps, CombRuns& runs, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // This is the inverse of the transpose above, with the same split into four-sample blocks and
    // a scalar tail.
    for (; i + 4 <= n; i += 4)
        for (size_t lane = 0; lane < (size_t) numCombLanes; lane += 4)
        {
            __m128 r0 = _mm_loadu_ps (steps[(size_t) i].data() + lane),
                   r1 = _mm_loadu_ps (steps[(size_t) i + 1].data() + lane);
            __m128 r2 = _mm_loadu_ps (steps[(size_t) i + 2].data() + lane),
                   r3 = _mm_loadu_ps (steps[(size_t) i + 3].data() + lane);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (runs[lane].data() + i, r0);
            _mm_storeu_ps (runs[lane + 1].data() + i, r1);
            _mm_storeu_ps (runs[lane + 2].data() + i, r2);
            _mm_storeu_ps (runs[lane + 3].data() + i, r3);
        }
#endif
    for (; i < n; ++i)
        for (size_t lane = 0; lane < (size_t) numCombLanes; ++lane)
            runs[lane][(size_t) i] = steps[(size_t) i][lane];
}

void ReverbEffect::runCombFilters (CombSteps& steps, CombLanes& last, const std::array<float, maxRun>& input,
                                   const std::array<float, maxRun>& damp,
                                   const std::array<float, maxRun>& feedbackLevel, int n) noexcept
{
    // Each comb: its damping filter, last = output (1 - damp) + last damp, and what goes back into its ring,
    // input + last feedback, both through the denormal guard. The step's outputs are replaced by the
    // values written.
#if defined(__SSE2__)
    constexpr size_t numVectors = numCombLanes / 4;
    // Each vector holds four combs' damping states, kept in registers for the whole run and stored
    // back into last at the end.
    __m128 state[numVectors];
    for (size_t v = 0; v < numVectors; ++v)
        state[v] = _mm_loadu_ps (last.data() + 4 * v);
    const __m128 tenth = _mm_set1_ps (0.1f);
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        const __m128 d = _mm_set1_ps (damp[k]), undamped = _mm_set1_ps (1.0f - damp[k]);
        const __m128 g = _mm_set1_ps (feedbackLevel[k]), in = _mm_set1_ps (input[k]);
        float* row = steps[k].data();
        for (size_t v = 0; v < numVectors; ++v)
        {
            __m128 l = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (row + 4 * v), undamped), _mm_mul_ps (state[v], d));
            // Adding and subtracting 0.1 in each lane is the undenormalise rounding, done in the
            // same order of steps as the scalar path below.
            l = _mm_sub_ps (_mm_add_ps (l, tenth), tenth);
            state[v] = l;
            __m128 temp = _mm_add_ps (in, _mm_mul_ps (l, g));
            temp = _mm_sub_ps (_mm_add_ps (temp, tenth), tenth);
            _mm_storeu_ps (row + 4 * v, temp);
        }
    }
    for (size_t v = 0; v < numVectors; ++v)
        _mm_storeu_ps (last.data() + 4 * v, state[v]);
#else
    for (int i = 0; i < n; ++i)
    {
        auto& row = steps[(size_t) i];
        const auto k = (size_t) i;
        const float d = damp[k], undamped = 1.0f - d, g = feedbackLevel[k], in = input[k];
        for (size_t lane = 0; lane < (size_t) numCombLanes; ++lane)
        {
            float l = (row[lane] * undamped) + (last[lane] * d);
            undenormalise (l);
            last[lane] = l;
            float temp = in + (l * g);
            undenormalise (temp);
            row[lane] = temp;
        }
    }
#endif
}

// Mono steps only the first wet gain and never wetGain2, which advanceAtRest matches by stepping
// wetGain2 only for stereo.
void ReverbEffect::processMono (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float input = samples[i] * gain;
        float output = 0;
        const float damp = damping.getNextValue();
        const float feedbackLevel = feedback.getNextValue();
        for (auto& comb : combs[0])
            output += comb.process (input, damp, feedbackLevel);
        for (auto& allPass : allPasses[0])
            output = allPass.process (output);
        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        samples[i] = output * wet1 + samples[i] * dry;
    }
}

bool ReverbEffect::isAtRest (float level) const noexcept
{
    // The combs are the long memory. What the denormal guard holds in them for good is no tail (it never
    // decays): it is taken as rest and cleared with the rest.
    const float heldSteps = std::floor (0.5f / std::max (1.0f - feedback.getCurrentValue(), 1.0e-3f)) + 1.0f;
    // The limit is the larger of level over the output gain and what the guard can hold. For level
    // 1e-5, that is 1.6e-7 against 4 * 2^-27, about 3e-8.
    const float combLimit = std::max (level / stateToOutputGain, heldSteps * guardStep);
    // The negated comparisons count a NaN state as not at rest.
    for (const auto& channel : combs)
        for (const auto& comb : channel)
            if (!(std::abs (comb.last) <= combLimit) ||
                !fx::allWithin (comb.ring.buffer.data(), (int) comb.ring.buffer.size(), combLimit))
                return false;
    // The allpasses forget within a quarter of a second; fed by combs within their limit they hold at most
    // 432 times it (eight combs summed, each allpass holding twice its input and passing on three times).
    const float allPassLimit = allPassGain * combLimit;
    for (const auto& channel : allPasses)
        for (const auto& allPass : channel)
            if (!fx::allWithin (allPass.ring.buffer.data(), (int) allPass.ring.buffer.size(), allPassLimit))
                return false;
    return true;
}

// Only the smoothers move with time here, stepped as process would step them for the same channel
// count.
void ReverbEffect::advanceAtRest (int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return;
    for (auto* smoother : {&damping, &feedback, &dryGain, &wetGain1})
        fx::advanceSmoother (*smoother, numSamples);
    if (numChannels >= 2)
        fx::advanceSmoother (wetGain2, numSamples);
}
