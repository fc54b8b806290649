#include "engine/OscWaves.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double qualityFadeSeconds = 0.005;
}

OscWaves::OscWaves (const WaveTableList* waveTables) noexcept
    : tables (waveTables), bandLimited (waveTables != nullptr ? waveTables->bandLimited() : nullptr)
{
}

void OscWaves::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    fadeLength = std::max (1, (int) std::lround (qualityFadeSeconds * newSampleRate));
    // Forces the next sample to work out its increment at the new rate.
    lastFrequency = 0.0;
    phaseIncrement = 0.0;
}
