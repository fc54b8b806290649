#include "engine/BandLimitedWaves.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Amplitude of the sine (odd waves) or cosine (triangle) of harmonic k: the Fourier series of the plain
    tables' shapes. Saw 2t - 1 = -(2/pi) sum sin(2 pi k t) / k; square (+1 then -1) = (4/pi) sum over odd k of
    sin(2 pi k t) / k; triangle (+1 at t = 0, -1 at t = 1/2) = (8/pi^2) sum over odd k of cos(2 pi k t) / k^2. */
double amplitudeOf (int wave, int k) noexcept
{
    switch (wave)
    {
        case BandLimitedWaves::saw:
            return -2.0 / (pi * k);
        case BandLimitedWaves::square:
            return (k % 2 == 1) ? 4.0 / (pi * k) : 0.0;
        case BandLimitedWaves::triangle:
            return (k % 2 == 1) ? 8.0 / (pi * pi * k * k) : 0.0;
        default:
            return 0.0;
    }
}

// 2^(1/3) and 2^(2/3): the mantissa thresholds between the three tables of an octave.
constexpr double thirdOctave = 1.2599210498948731647672106;
constexpr double twoThirdsOctave = 1.5874010519681994747517056;
} // namespace

std::shared_ptr<const BandLimitedWaves> BandLimitedWaves::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<const BandLimitedWaves> cache;
    const std::lock_guard<std::mutex> lock (mutex);
    auto waves = cache.lock();
    if (waves == nullptr)
    {
        waves = std::make_shared<const BandLimitedWaves>();
        cache = waves;
    }
    return waves;
}

int BandLimitedWaves::harmonicsOf (int index) noexcept
{
    // Table j serves pitches up to 0.5 x 2^(-j/3) cycles per sample.
    const double limit = std::pow (2.0, (double) index / tablesPerOctave);
    const int harmonics = (int) std::floor (limit + 1.0e-9);
    return harmonics < 1 ? 1 : (harmonics > maxHarmonics ? maxHarmonics : harmonics);
}

int BandLimitedWaves::tableIndexFor (double cyclesPerSample) noexcept
{
    // ratio = 0.5 / pitch = mantissa x 2^exponent (mantissa in [1, 2)); index = floor (3 x log2 (ratio)).
    const double pitch = std::abs (cyclesPerSample);
    if (!(pitch < 0.5)) // also NaN
        return 0;
    const double ratio = 0.5 / pitch; // > 1, or +inf for a zero pitch
    if (!(ratio < 1.0e300))
        return numTables - 1;
    std::uint64_t bits;
    std::memcpy (&bits, &ratio, sizeof bits);
    const int exponent = (int) ((bits >> 52) & 0x7ff) - 1023;
    const std::uint64_t mantissaBits = (bits & 0xfffffffffffffULL) | 0x3ff0000000000000ULL;
    double mantissa;
    std::memcpy (&mantissa, &mantissaBits, sizeof mantissa);
    const int index =
        exponent * tablesPerOctave + (mantissa >= thirdOctave ? 1 : 0) + (mantissa >= twoThirdsOctave ? 1 : 0);
    return index < numTables ? index : numTables - 1;
}

BandLimitedWaves::BandLimitedWaves() : samples ((std::size_t) numWaves * numTables * stride, 0.0f)
{
    // Exact sines of the table's positions; harmonic k at position i reads entry (k x i) mod tableSize.
    std::vector<double> sine ((std::size_t) tableSize);
    for (int i = 0; i < tableSize; ++i)
        sine[(std::size_t) i] = std::sin (2.0 * pi * i / tableSize);
    const auto cosineAt = [&] (int i) { return sine[(std::size_t) ((i + tableSize / 4) & (tableSize - 1))]; };

    // The tables hold ever more harmonics from table 0 down: each one is the running sum after its last
    // harmonic.
    std::vector<double> sum ((std::size_t) tableSize);
    for (int wave = 0; wave < numWaves; ++wave)
    {
        std::fill (sum.begin(), sum.end(), 0.0);
        int summed = 0;
        for (int index = 0; index < numTables; ++index)
        {
            for (int k = summed + 1; k <= harmonicsOf (index); ++k)
            {
                const double amplitude = amplitudeOf (wave, k);
                if (amplitude == 0.0)
                    continue;
                for (int i = 0; i < tableSize; ++i)
                {
                    const int at = (int) (((std::int64_t) k * i) & (tableSize - 1));
                    sum[(std::size_t) i] += amplitude * (wave == triangle ? cosineAt (at) : sine[(std::size_t) at]);
                }
            }
            summed = harmonicsOf (index);
            auto* out = samples.data() + ((std::size_t) wave * numTables + (std::size_t) index) * stride;
            for (int i = 0; i < tableSize; ++i)
                out[i] = (float) sum[(std::size_t) i];
            out[tableSize] = out[0];
        }
    }
}
