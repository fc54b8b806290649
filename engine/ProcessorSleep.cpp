// The sleep path of the block callback (engine/SleepState.h): how the instrument notices that it has
// fallen silent, what it keeps doing while asleep, and what it leaves out.

#include "engine/PluginProcessor.h"

#include "effects/RestState.h"
#include "engine/SynthVoice.h"

namespace
{
/** True when node i ran in the last slice: In always does; any other node when all its live inputs
    arrived (a node on a cycle never runs). */
bool nodeRan (const std::vector<EffectCount>& counts, size_t i) noexcept
{
    return i == (size_t) nodeIn || (counts[i].count > 0 && counts[i].remaining == 0);
}
} // namespace

void QuvexSynthAudioProcessor::watchForSilence (bool voicesSilent, int numSamples) noexcept
{
    if (sleepState.countBlock (voicesSilent, numSamples) && !fallAsleep())
        sleepState.checkFailed();
}

bool QuvexSynthAudioProcessor::fallAsleep() noexcept
{
    auto& state = sleepState;
    state.numRunningNodes = 0;
    for (size_t i = nodeIn + 1; i < (size_t) nodeOut; ++i)
        if (nodeRan (effectCounts, i))
            state.runningNodes[(size_t) state.numRunningNodes++] = (int) i;

    // Silence is decided from what the running effects hold: every node's output follows from its
    // effect's memory and its input, and with the voices silent every input is silent too. So each
    // memory must hold nothing that could bring an output above the rest level, which also catches a
    // delay line between two repeats or a reverb behind a wet level of 0. What remains below it is
    // cleared, so the effects wake from rest.
    bool atRest = true;
    for (int k = 0; k < state.numRunningNodes && atRest; ++k)
        effectUnits.visit (state.runningNodes[(size_t) k],
                           [&atRest] (const auto& unit) { atRest = unit.isAtRest (SleepState::restLevel); });
    if (!atRest)
        return false;
    for (int k = 0; k < state.numRunningNodes; ++k)
        effectUnits.visit (state.runningNodes[(size_t) k], [] (auto& unit) { unit.clearSignal(); });

    // The connections whose gains each block of the graph would update.
    state.numConnections = 0;
    for (size_t r = 0; r < (size_t) numEffectNodes; ++r)
        if (nodeRan (effectCounts, r))
            for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
                if (effectMatrix[r][i] == 1 && effectCounts[i].count > 0)
                    state.connections[(size_t) state.numConnections++] = {(int) r, (int) i};

    // A rebuild of the network resets these; stillAsleep() then lets the next block run in full.
    for (auto& count : effectCounts)
        count.remaining = SleepState::restMark;

    // The analysis views show silence: an empty scope trace now, zero blocks for the spectrum as the
    // samples would have arrived.
    analysisTap.showSilence();

    state.fallAsleep();
    return true;
}

void QuvexSynthAudioProcessor::tellVoicesBlockLength (int numSamples)
{
    const juce::ScopedLock lock (synth.getLock());
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (i)))
            voice->noteBlockLength (numSamples);
}

void QuvexSynthAudioProcessor::sleepThroughBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    // The buffer is already silent. Everything below keeps the state that a rendered block of silence
    // would leave, so that the block that wakes the instrument sounds as it would have without sleep.
    const int numSamples = buffer.getNumSamples();
    if (numSamples != sleepState.blockSize)
    {
        // Voices time their glides by the length of the last block, which they see even when idle.
        tellVoicesBlockLength (numSamples);
        sleepState.blockSize = numSamples;
    }
    readHostTempo();
    advanceBlockSmoothers (numSamples);

    // The running effects move their LFOs and glides on; the connections keep their gains; slice by
    // slice, as the graph would run.
    const int sliceLength = effectBuffers.empty() ? 0 : effectBuffers.front().getNumSamples();
    if (sliceLength > 0)
    {
        effectsAtRest = true;
        for (int start = 0; start < numSamples; start += sliceLength)
        {
            currentBlockSize = juce::jmin (sliceLength, numSamples - start);
            for (int k = 0; k < sleepState.numRunningNodes; ++k)
                (this->*effectFunctions[(size_t) sleepState.runningNodes[(size_t) k]]) (buffer, midi);
            for (int k = 0; k < sleepState.numConnections; ++k)
            {
                const auto [r, i] = sleepState.connections[(size_t) k];
                connectionGains[(size_t) r][(size_t) i] =
                    PluginParameters::read (effectConnVol[(size_t) r][(size_t) i]) /
                    (float) effectCounts[(size_t) i].count;
            }
        }
        effectsAtRest = false;
        currentBlockSize = numSamples;
    }
    previousMasterGain = PluginParameters::read (masterVolume);
    previousDryWet = PluginParameters::read (effectDryWet);

    analysisTap.keepTimeThroughSilence (numSamples, activeChannels);
}
