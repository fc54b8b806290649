#include "engine/MyLfo2.h"

#include "engine/ParametersData.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUVEX_LFO_WIDE_READS 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
/** Moves phase on by numSamples steps of inc, wrapped into [0, length) as tablephase::wrap does, and
    returns it; with Store, the phase after each step goes to phases. */
template <bool Store>
double stepPhases (double phase, double inc, double length, double* phases, int numSamples) noexcept
{
    if (phase >= 0.0 && phase < length && inc >= 0.0 && inc < length)
    {
        // The usual case: a phase in range that moves on by less than a table length (any rate below the
        // sample rate). One subtraction wraps it, exactly as tablephase::wrap would.
        for (int i = 0; i < numSamples; ++i)
        {
            phase += inc;
            phase = phase >= length ? phase - length : phase;
            if constexpr (Store)
                phases[i] = phase;
        }
        return phase;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        phase = tablephase::wrap (phase + inc, length);
        if constexpr (Store)
            phases[i] = phase;
    }
    return phase;
}

#if QUVEX_LFO_WIDE_READS
bool processorHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

/** readAtPhases four reads at a time, for |offset| <= half the table: the same wrap, index, fraction and
    interpolation as the two-at-a-time reads below, in the same order and precision (no fused
    multiply-add), so the values are identical. Returns how many values it read. */
template <bool Shifted>
__attribute__ ((target ("avx2"))) int readAtPhasesWide (const float* samples, bool stepped, double offset,
                                                        double* values, int numValues) noexcept
{
    const __m256d offsets = _mm256_set1_pd (offset), lengths = _mm256_set1_pd (WaveTable::size);
    const __m256d zeros = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= numValues; i += 4)
    {
        __m256d q = _mm256_loadu_pd (values + i);
        if constexpr (Shifted)
        {
            q = _mm256_add_pd (offsets, q);
            q = _mm256_sub_pd (q, _mm256_and_pd (_mm256_cmp_pd (q, lengths, _CMP_GE_OQ), lengths));
            q = _mm256_add_pd (q, _mm256_and_pd (_mm256_cmp_pd (q, zeros, _CMP_LT_OQ), lengths));
            q = _mm256_andnot_pd (_mm256_cmp_pd (q, lengths, _CMP_GE_OQ), q);
        }
        const __m128i index = _mm256_cvttpd_epi32 (q);
        alignas (16) int k[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (k), index);
        if (stepped)
        {
            const __m128 a = _mm_setr_ps (samples[k[0]], samples[k[1]], samples[k[2]], samples[k[3]]);
            _mm256_storeu_pd (values + i, _mm256_cvtps_pd (a));
            continue;
        }
        // Each entry and the next one in one 64-bit load (the table repeats its first entry at its end),
        // then the four entries and their four successors gathered by two shuffles.
        const auto pairAt = [samples] (int n) { return reinterpret_cast<const __m64*> (samples + n); };
        const __m128 low = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pairAt (k[0])), pairAt (k[1]));
        const __m128 high = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pairAt (k[2])), pairAt (k[3]));
        const __m128 a = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
        const __m128 fraction = _mm256_cvtpd_ps (_mm256_sub_pd (q, _mm256_cvtepi32_pd (index)));
        _mm256_storeu_pd (values + i, _mm256_cvtps_pd (_mm_add_ps (a, _mm_mul_ps (fraction, _mm_sub_ps (b, a)))));
    }
    return i;
}
#else
bool processorHasAvx2() noexcept
{
    return false;
}
#endif

// Decided when the library loads, never on the audio thread; a test may switch the wide reads off.
std::atomic<bool> wideReads{processorHasAvx2()};
} // namespace

bool MyLfo2::wideReadsAvailable() noexcept
{
    return processorHasAvx2();
}

bool MyLfo2::useWideReads (bool use) noexcept
{
    return wideReads.exchange (use && processorHasAvx2(), std::memory_order_relaxed);
}

void MyLfo2::prepare (const WaveTableListfoLFO* lfoTables, double newSampleRate) noexcept
{
    tables = lfoTables;
    sampleRate = newSampleRate;
    tableSize = WaveTable::size;
    phase = 0.0;
    increment = frequency * tableSize / sampleRate;
}

double MyLfo2::syncedRate (double quarterBeatRate, int syncIndex) noexcept
{
    const auto index = (size_t) std::clamp (syncIndex, 0, (int) syncValues.size() - 1);
    return quarterBeatRate / syncValues[index];
}

void MyLfo2::update (double rateHz, bool tempoSync, int syncIndex, double quarterBeatRate, int wave,
                     float offset) noexcept
{
    frequency = tempoSync ? syncedRate (quarterBeatRate, syncIndex) : rateHz;
    waveType = wave;
    blockTable = tables != nullptr ? tables->getTable (wave) : nullptr;
    blockStepped = isStepped (wave);
    phaseOffset = offset * (float) tableSize;
    // The rate holds for the whole block, so the per-sample increment is worked out once here.
    increment = frequency * tableSize / sampleRate;
}

double MyLfo2::get_nextSample (double rate, int wave) noexcept
{
    increment = rate * tableSize / sampleRate;
    advance();
    return read (wave);
}

void MyLfo2::stepPhasesInto (double* values, int numValues) noexcept
{
    phase = stepPhases<true> (phase, increment, tableSize, values, numValues);
}

void MyLfo2::readAtPhases (double* values, int numValues) const noexcept
{
    // Each read is independent of the others; each value is the one next() would give at that phase.
    if (blockTable == nullptr)
    {
        std::fill (values, values + numValues, 0.0);
        return;
    }
    const auto& table = *blockTable;
    const double offset = phaseOffset, length = tableSize;
    int i = 0;
#if defined(__SSE2__)
    // Two reads at a time. The offset row keeps the read position within half a table of the range, so
    // one step up or down wraps it (tablephase::wrap; a step up that rounds onto the table's end is the
    // start), written with masks; then the same index, fraction and interpolation as one at a time.
    if (std::abs (offset) <= 0.5 * length && length == WaveTable::size)
    {
#if QUVEX_LFO_WIDE_READS
        // Without an offset, a phase (always in [0, table size)) is its own read position: adding 0 and
        // the wrap would leave it as it is.
        if (wideReads.load (std::memory_order_relaxed))
            i = offset == 0.0 ? readAtPhasesWide<false> (table.samples.data(), blockStepped, offset, values, numValues)
                              : readAtPhasesWide<true> (table.samples.data(), blockStepped, offset, values, numValues);
#endif
        const __m128d offsets = _mm_set1_pd (offset), lengths = _mm_set1_pd (length), zeros = _mm_setzero_pd();
        const float* samples = table.samples.data();
        constexpr int last = WaveTable::size - 1;
        for (; i + 2 <= numValues; i += 2)
        {
            __m128d q = _mm_add_pd (offsets, _mm_loadu_pd (values + i));
            q = _mm_sub_pd (q, _mm_and_pd (_mm_cmpge_pd (q, lengths), lengths));
            q = _mm_add_pd (q, _mm_and_pd (_mm_cmplt_pd (q, zeros), lengths));
            q = _mm_andnot_pd (_mm_cmpge_pd (q, lengths), q);
            const __m128i index = _mm_cvttpd_epi32 (q);
            const int k0 = _mm_cvtsi128_si32 (index);
            const int k1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
            const __m128 a = _mm_setr_ps (samples[k0], samples[k1], 0.0f, 0.0f);
            if (blockStepped)
            {
                _mm_storeu_pd (values + i, _mm_cvtps_pd (a));
                continue;
            }
            const __m128 fraction = _mm_cvtpd_ps (_mm_sub_pd (q, _mm_cvtepi32_pd (index)));
            const __m128 b = _mm_setr_ps (samples[(k0 + 1) & last], samples[(k1 + 1) & last], 0.0f, 0.0f);
            _mm_storeu_pd (values + i, _mm_cvtps_pd (_mm_add_ps (a, _mm_mul_ps (fraction, _mm_sub_ps (b, a)))));
        }
    }
#endif
    if (blockStepped)
        for (; i < numValues; ++i)
            values[i] = tablephase::readStepped (table, tablephase::wrap (offset + values[i], length));
    else
        for (; i < numValues; ++i)
            values[i] = tablephase::readInterpolated (table, tablephase::wrap (offset + values[i], length));
}

void MyLfo2::advanceBy (int numSamples) noexcept
{
    phase = stepPhases<false> (phase, increment, tableSize, nullptr, numSamples);
}
