#include "engine/AnalysisTap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double meterRampSeconds = 0.5;

/** Mean of the squared samples. Eight running sums side by side: the compiler turns them into vector
    operations, where JUCE's getRMSLevel adds one sample at a time into a single double. */
float meanSquare (const float* samples, int numSamples) noexcept
{
    constexpr int lanes = 8;
    std::array<float, lanes> sums{};
    int i = 0;
    for (; i + lanes <= numSamples; i += lanes)
        for (int j = 0; j < lanes; ++j)
            sums[(size_t) j] += samples[i + j] * samples[i + j];
    double total = 0.0;
    for (const float sum : sums)
        total += sum;
    for (; i < numSamples; ++i)
        total += (double) samples[i] * samples[i];
    return numSamples > 0 ? (float) (total / numSamples) : 0.0f;
}
} // namespace

AnalysisTap::AnalysisTap() : scopeBuffer (1, scopeSize)
{
    scopeBuffer.clear();
    for (auto& level : meterLevelsDb)
        level.store (meterFloorDb);
}

void AnalysisTap::prepare (double sampleRate)
{
    scopeIndex = 0;
    meterRampSteps = (int) std::floor (meterRampSeconds * sampleRate);
    for (auto& meter : meterLevels)
    {
        meter.reset (meterRampSteps);
        meter.setCurrentAndTargetValue (meterFloorDb);
    }
}

void AnalysisTap::feedAnalysis (const juce::AudioBuffer<float>& buffer, int activeChannels)
{
    // Runs of samples between two ring events (scope publish, FFT block hand-over) are written in
    // plain loops; the events happen at the same samples as they would sample by sample.
    const int numSamples = buffer.getNumSamples();
    const float channelScale = 1.0f / (float) activeChannels;
    const float* left = buffer.getReadPointer (0);
    const float* right = activeChannels > 1 ? buffer.getReadPointer (1) : nullptr;
    // (left + right) x gain x channelScale, with the channel test outside the loop so it vectorises.
    const auto writeMono = [left, right, channelScale] (float* destination, int from, int count, float gain) noexcept
    {
        if (right != nullptr)
            for (int j = 0; j < count; ++j)
                destination[j] = (left[from + j] + right[from + j]) * gain * channelScale;
        else
            for (int j = 0; j < count; ++j)
                destination[j] = left[from + j] * gain * channelScale;
    };

    auto* scope = scopeBuffer.getWritePointer (0);
    for (int n = 0; n < numSamples;)
    {
        if (scopeIndex == scopeSize - 1)
        {
            // The ring is about to wrap: publish it, oldest sample first.
            for (int i = 0; i < scopeSize; ++i)
                scopeSnapshot[(size_t) i].store (scope[i], std::memory_order_relaxed);
        }
        const int first = (scopeIndex + 1) % scopeSize;
        const int run = juce::jmin (numSamples - n, scopeSize - first);
        writeMono (scope + first, n, run, 3.0f);
        scopeIndex = first + run - 1;
        n += run;
    }

    for (int n = 0; n < numSamples;)
    {
        if (fftFifoIndex == fftSize)
        {
            if (!fftBlockReady.load (std::memory_order_acquire))
            {
                std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
                std::copy (fftFifo.begin(), fftFifo.end(), fftData.begin());
                fftBlockReady.store (true, std::memory_order_release);
            }
            fftFifoIndex = 0;
        }
        const int run = juce::jmin (numSamples - n, fftSize - fftFifoIndex);
        writeMono (fftFifo.data() + fftFifoIndex, n, run, 1.0f);
        fftFifoIndex += run;
        n += run;
    }
}

void AnalysisTap::copyScopeSnapshot (float* destination, int numSamples) const noexcept
{
    for (int i = 0; i < juce::jmin (numSamples, scopeSize); ++i)
        destination[i] = scopeSnapshot[(size_t) i].load (std::memory_order_relaxed);
}

void AnalysisTap::updateMeters (const juce::AudioBuffer<float>& buffer, int activeChannels)
{
    const int numSamples = buffer.getNumSamples();
    for (int c = 0; c < activeChannels; ++c)
    {
        float level = meterFloorDb;
        if (numSamples > 0)
        {
            // 20 log10 (rms) = 10 log10 (mean square): no square root needed.
            const float power = meanSquare (buffer.getReadPointer (c), numSamples);
            if (power > 0.0f && std::isfinite (power))
                level = juce::jmax (meterFloorDb, 10.0f * std::log10 (power));
        }
        advanceMeter ((size_t) c, numSamples, level);
    }
}

void AnalysisTap::advanceMeter (size_t channel, int numSamples, float levelDb) noexcept
{
    auto& meter = meterLevels[channel];
    meter.skip (numSamples);
    if (levelDb >= meter.getCurrentValue())
        meter.setCurrentAndTargetValue (levelDb);
    else if (levelDb != meter.getTargetValue())
        meter.setTargetValue (levelDb);
    meterLevelsDb[channel].store (meter.getCurrentValue(), std::memory_order_relaxed);
}

void AnalysisTap::raiseClipOvershoot (float overshoot) noexcept
{
    // Only ever raise the shared amount, and only when a block clipped: a plain store could undo the
    // editor's lowering in between, and a lowering by the editor can never undo this raise.
    if (overshoot <= 0.0f)
        return;
    float shown = clipOvershoot.load (std::memory_order_relaxed);
    while (overshoot > shown && !clipOvershoot.compare_exchange_weak (shown, overshoot, std::memory_order_relaxed))
    {
    }
}

void AnalysisTap::showSilence() noexcept
{
    scopeBuffer.clear();
    for (auto& sample : scopeSnapshot)
        sample.store (0.0f, std::memory_order_relaxed);
    fftFifo.fill (0.0f);
    spectrumCleared = false;
}

void AnalysisTap::keepTimeThroughSilence (int numSamples, int activeChannels) noexcept
{
    // The scope ring holds zeros and its snapshot shows them; only the write position moves on.
    scopeIndex = (scopeIndex + numSamples) % scopeSize;
    // The spectrum gets a silent block every fftSize samples, as it would awake. Its view transforms
    // the block in place, and silence transforms to silence, so the zeros are written only once.
    for (int n = 0; n < numSamples;)
    {
        if (fftFifoIndex == fftSize)
        {
            if (!fftBlockReady.load (std::memory_order_acquire))
            {
                if (!spectrumCleared)
                    fftData.fill (0.0f);
                spectrumCleared = true;
                fftBlockReady.store (true, std::memory_order_release);
            }
            fftFifoIndex = 0;
        }
        const int run = juce::jmin (numSamples - n, fftSize - fftFifoIndex);
        fftFifoIndex += run;
        n += run;
    }
    for (size_t c = 0; c < (size_t) activeChannels; ++c)
        if (meterLevels[c].isSmoothing() || meterLevels[c].getCurrentValue() != meterFloorDb)
            advanceMeter (c, numSamples, meterFloorDb); // still falling
}
