#include "engine/OscWaves.h"

OscWaves::OscWaves (const WaveTableList* waveTables) noexcept : tables (waveTables) {}

void OscWaves::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Forces the next sample to work out its increment at the new rate.
    lastFrequency = 0.0;
    phaseIncrement = 0.0;
}
