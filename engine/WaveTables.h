#pragma once

/** Oscillator wavetables shared by all voices. */
class WaveTableList
{
};

/** LFO wavetables shared by all voices. */
class WaveTableListfoLFO
{
};
