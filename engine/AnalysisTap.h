#pragma once

// What the editor's analysers see of the finished output: the oscilloscope ring and the snapshot taken
// at each wrap, the spectrum hand-over, the clip amount and the two level meters. The audio thread writes
// all of it; what the editor reads crosses as atomics (or, for the spectrum block, under the ready flag),
// so the audio thread never waits for the editor.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class AnalysisTap
{
public:
    static constexpr int scopeSize = 1024;         // samples in the oscilloscope ring and its snapshot
    static constexpr float meterFloorDb = -100.0f; // meter level at rest
    static constexpr int fftSize = 1024;           // samples per spectrum block

    AnalysisTap();

    /** Restarts the scope ring and sets the meters at rest, falling over half a second at this rate.
        While nothing renders. */
    void prepare (double sampleRate);

    // Audio thread: a finished block, its first activeChannels channels (1 or 2).
    /** Adds the block, mixed to mono, to the scope ring (publishing a snapshot at each wrap) and to the
        spectrum's collection (handing over each full block the view has room for). */
    void feedAnalysis (const juce::AudioBuffer<float>& buffer, int activeChannels);
    /** Moves each channel's meter towards the block's RMS level in decibels. */
    void updateMeters (const juce::AudioBuffer<float>& buffer, int activeChannels);
    /** One block of meter ballistics for a channel towards a block level in decibels: rises at once,
        falls along the ramp. */
    void advanceMeter (size_t channel, int numSamples, float levelDb) noexcept;
    /** Raises the clip amount to overshoot when that is larger; never lowers it. */
    void raiseClipOvershoot (float overshoot) noexcept;

    // Audio thread, asleep (engine/SleepState.h).
    /** As the instrument falls asleep: an empty scope trace now, and silence collected for the spectrum. */
    void showSilence() noexcept;
    /** A block of silence kept in time: the scope's write position moves on, the spectrum gets a silent
        block every fftSize samples (its zeros written only once after showSilence), and meters still
        falling go on falling. */
    void keepTimeThroughSilence (int numSamples, int activeChannels) noexcept;

    // Any thread.
    /** Copies the latest oscilloscope snapshot (oldest sample first). */
    void copyScopeSnapshot (float* destination, int numSamples) const noexcept;
    float getClipOvershoot() const noexcept { return clipOvershoot.load (std::memory_order_relaxed); }
    void setClipOvershoot (float value) noexcept { clipOvershoot.store (value, std::memory_order_relaxed); }
    /** Replaces the clip amount by desired only if it still equals expected; otherwise loads the current
        amount into expected and returns false. */
    bool exchangeClipOvershoot (float& expected, float desired) noexcept
    {
        return clipOvershoot.compare_exchange_strong (expected, desired, std::memory_order_relaxed);
    }
    /** Current meter level of channel 0 or 1 in decibels (meterFloorDb at rest). */
    float getMeterLevel (int channel) const noexcept
    {
        return meterLevelsDb[(size_t) juce::jlimit (0, 1, channel)].load (std::memory_order_relaxed);
    }

    /** Samples in 0-1023, zeros in 1024-2047. Written by the audio thread only while fftBlockReady is false;
        the spectrum view reads it while fftBlockReady is true and then clears the flag. */
    std::array<float, fftSize * 2> fftData{};
    std::atomic<bool> fftBlockReady{false};

private:
    juce::AudioBuffer<float> scopeBuffer; // oscilloscope ring, audio thread only
    /** Snapshot of the ring taken at each wrap (oldest first); element-wise atomics so the editor may
        read it while the audio thread publishes the next one. */
    std::array<std::atomic<float>, scopeSize> scopeSnapshot{};
    int scopeIndex = 0;

    std::array<float, fftSize> fftFifo{};
    int fftFifoIndex = 0;
    bool spectrumCleared = false; // asleep: fftData holds zeros since the last hand-over

    /** Largest amount by which an output sample exceeded -1...1 since the editor last lowered it. */
    std::atomic<float> clipOvershoot{0.0f};

    std::array<juce::LinearSmoothedValue<float>, 2> meterLevels;
    int meterRampSteps = 0;
    /** Published meter values for the editor. */
    std::array<std::atomic<float>, 2> meterLevelsDb{};
};
