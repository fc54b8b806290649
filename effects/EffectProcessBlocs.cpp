/*
 * Sets each effect node's DSP unit from the effect parameters and runs it on that node's buffer.
 * Each processBlock function builds an EffectParameterReader over effectParams, passes the limited
 * values to its unit's setters, then calls runNode. runNode either lets a sleeping unit move on in
 * time or runs it through fx::processGuarded. Reverb, chorus, phaser, vibrato and tremolo always
 * process two channels, while the other units take activeChannels. When synced, the delay, tremolo
 * and comb filter take their time or rate from hostBpm.
 */
#include "engine/PluginProcessor.h"

#include "effects/NodeGuard.h"
#include "effects/TempoSync.h"

#include <cmath>

// Each node function hands its own node buffer and the effect parameters, read once per block, to its
// DSP unit. Every unit runs behind the node guard (NodeGuard.h).

namespace
{
/** Reads effect parameters for one block: each value limited to its range, a non-finite value as the
    parameter's default. */
struct EffectParameterReader
{
    const std::array<ValueHandle, numEffectParameters>& handles;

    // Example: a NaN reading returns info.defaultValue, and a reading above info.maximum returns
    // info.maximum. The relaxed load gives no ordering between parameters read in the same block.
    float operator() (EffectParam index) const noexcept
    {
        const auto& info = effectParameterInfo[index];
        const float value = handles[(size_t) index]->load (std::memory_order_relaxed);
        if (!std::isfinite (value))
            return info.defaultValue;
        return juce::jlimit (info.minimum, info.maximum, value);
    }
};
} // namespace

void QuvexSynthAudioProcessor::prepareEffects (double sampleRate, int samplesPerBlock)
{
    effectUnits.prepare (sampleRate, samplesPerBlock);
}

namespace
{
// Channel count for units that always process both channels, whatever activeChannels is.
constexpr int stereo = 2;
} // namespace

template <typename Unit>
void QuvexSynthAudioProcessor::runNode (Unit& unit, int node, int numChannels) noexcept
{
    // Asleep, a unit only moves on what changes with time: its node buffer would be silent in and out.
    if (effectsAtRest)
    {
        unit.advanceAtRest (numChannels, currentBlockSize);
        return;
    }
    // Counts only blocks that really ran; a block at rest returns before this.
    ++effectBlocksProcessed;
    auto& buffer = effectBuffers[(size_t) node];
    // The guard sanitises and checks every channel of the node buffer, while the unit processes
    // only numChannels of them.
    fx::processGuarded (unit, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numChannels, currentBlockSize);
}

void QuvexSynthAudioProcessor::processBlockReverb (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // The setters run before runNode, so a unit at rest still receives the new settings and glides
    // toward them.
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.reverb;
    unit.setParameters (p (REVERBROOMSIZE), p (REVERBDAMPING), p (REVERBWETLEVEL), p (REVERBDRYLEVEL), p (REVERBWIDTH));
    runNode (unit, nodeReverb, stereo);
}

void QuvexSynthAudioProcessor::processBlockDleay (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.delay;
    // Any nonzero sync value counts as on. The delay time is then the note length at hostBpm for
    // the sync index, otherwise the free time in seconds.
    const bool synced = p (DELAYSYNC) != 0.0f;
    unit.setTargetTime (synced ? fx::noteLengthSeconds (hostBpm, fx::syncIndex (p (DELAYTIMEDELAYSYNC)))
                               : (double) p (DELAYTIMEDELAY));
    unit.setFeedback (p (DELAYFEEDBACKDELAY));
    unit.setMix (p (DELAYDREYWETDELAY));
    runNode (unit, nodeDelay, activeChannels);
}

void QuvexSynthAudioProcessor::processBlockChorus (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.chorus;
    unit.setParameters (p (CHORUSRATE), p (CHORUSDEPTH), p (CHORUSDELAY), p (CHORUSFEEDBACK), p (CHORUSMIX));
    runNode (unit, nodeChorus, stereo);
}

void QuvexSynthAudioProcessor::processBlockPhaser (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.phaser;
    unit.setParameters (p (PHASERRATE), p (PHASERDEPTH), p (PHASERMIX), p (PHASERPEEDBAC), p (PHASERDECAY));
    runNode (unit, nodePhaser, stereo);
}

void QuvexSynthAudioProcessor::processBlockDistortion (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.distortion;
    // The mode arrives as a float and the int cast truncates it toward zero, so 2.7 gives mode 2.
    unit.setParameters ((int) p (DISTMODE), p (DISTDRIVE), p (DISTMIX), p (DISTTRESHOLD), p (DISTCUTOFF));
    runNode (unit, nodeDistortion, activeChannels);
}

void QuvexSynthAudioProcessor::processBlockDecimator (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.decimator;
    unit.setParameters (p (RATEDECIMATOR), p (BITDECIMATOR), p (CUTOFFDECIMATOR));
    runNode (unit, nodeDecimator, activeChannels);
}

void QuvexSynthAudioProcessor::processBlockVibrato (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.vibrato;
    unit.setParameters (p (VIBRATOLFOFREQ), (int) p (VIBRATOLFOWAVE), p (VIBRATOWIDTH));
    runNode (unit, nodeVibrato, stereo);
}

void QuvexSynthAudioProcessor::processBlockTremolo (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.tremolo;
    const bool synced = p (TREMOLOSYNC) != 0.0f;
    // When synced, the rate is the note rate in Hz at hostBpm for the sync index, otherwise the
    // free rate parameter.
    const float rate = synced ? (float) fx::noteRateHz (hostBpm, fx::syncIndex (p (TREMOLOFREQSYNC))) : p (TREMOLOFREQ);
    unit.setParameters (rate, (int) p (TREMOLOFWAVE), p (TREMOLODEPTH));
    runNode (unit, nodeTremolo, stereo);
}

void QuvexSynthAudioProcessor::processBlockPitchShifter (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.pitchShifter;
    // The musical flag and the pitch, octave and fine values go through
    // PitchShifter::shiftInOctaves to give one shift, set together with the slide value.
    unit.setParameters (PitchShifter::shiftInOctaves (p (PITCHMUSICALSET) != 0.0f, p (PITCHVALUE),
                                                      p (PITCHMUSICALOCTAVE), p (PITCHMUSICALFINE)),
                        p (PITCHSLIDEVALUE));
    runNode (unit, nodePitchShift, activeChannels);
}

void QuvexSynthAudioProcessor::processBlockCombFilter (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const EffectParameterReader p{effectParams};
    auto& unit = effectUnits.combFilter;
    const bool synced = p (COMBFILTERSYNC) != 0.0f;
    // The rate is chosen the same way as the tremolo's, from the comb filter's own sync and rate
    // parameters.
    const float rate =
        synced ? (float) fx::noteRateHz (hostBpm, fx::syncIndex (p (COMBFILTERLFOFREQSYNC))) : p (COMBFILTERLFOFREQ);
    unit.setParameters (rate, (int) p (COMBFILTERLFOWAVE), p (COMBFILTERDELAY), p (COMBFILTERDEPTH));
    runNode (unit, nodeCombFilter, activeChannels);
}
