#pragma once

/** The two ways an oscillator can read its wave, chosen per instance. Standard is the instrument's defined
    sound (one plain table per wave with corrected edges); High reads band-limited tables. */
enum class OscillatorQuality
{
    standard = 0,
    high = 1
};
