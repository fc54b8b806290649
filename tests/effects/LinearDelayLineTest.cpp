// The inline delay line must give what juce::dsp::DelayLine<float, Linear> gives for the same pushes
// and pops: fractional delays, delays beyond the maximum (held there), the full range and resets.

#include "effects/LinearDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
TEST (LinearDelayLine, MatchesJuceDelayLine)
{
    const int maxDelays[] = {0, 3, 100, 4801};
    for (const int maxDelay : maxDelays)
    {
        LinearDelayLine line;
        line.setMaximumDelayInSamples (maxDelay);
        line.prepare (2);
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference (maxDelay);
        reference.prepare ({48000.0, 512, 2});
        ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

        juce::Random random (5);
        for (int n = 0; n < 20000; ++n)
        {
            if (n == 12000)
            {
                line.reset();
                reference.reset();
            }
            for (int c = 0; c < 2; ++c)
            {
                const float x = random.nextFloat() - 0.5f;
                line.pushSample (c, x);
                reference.pushSample (c, x);
                // Delays from 0 to 20 % past the maximum, fractional; every fifth pop keeps the last delay.
                const float delay = n % 5 == 0 ? -1.0f : random.nextFloat() * 1.2f * (float) (maxDelay + 1);
                ASSERT_EQ (line.popSample (c, delay), reference.popSample (c, delay))
                    << "max " << maxDelay << " sample " << n << " channel " << c;
            }
        }
    }
}
} // namespace
