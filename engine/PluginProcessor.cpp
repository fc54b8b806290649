#include "engine/PluginProcessor.h"

#include "engine/MessageThreadHandover.h"
#include "engine/MidiLearnMap.h"

#include "effects/NodeGuard.h"

#include "engine/HostStateCheck.h"
#include "engine/SynthVoice.h"

#include <cmath>

namespace
{
constexpr int numPolyVoices = 6;
constexpr double blockSmootherSeconds = 0.1;
constexpr int midiDispatchIntervalMs = 10;
const juce::Identifier effectWindowTag{"lastSizeEffectWindow"};
const juce::Identifier oscillatorQualityTag{"oscillatorQuality"};
const juce::Identifier qualityValueAttribute{"value"};
constexpr const char* highQualityText = "high";
} // namespace

//==============================================================================
QuvexSynthAudioProcessor::QuvexSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeStateOwner (createParameterState (*this, undoManager)), valueTreeState (*valueTreeStateOwner),
      synthParameters (valueTreeState)
{
    // A host may create the instance on a thread of its own while the message thread dispatches: what the
    // message thread's callbacks reach (the state tree, the startup bank) is set up there.
    runOnMessageThreadAndWait (
        [this]
        {
            bindEffectNetworkHandles();
            synthParameters.bindHandles();

            synth.clearSounds();
            synth.addSound (new SynthSound());
            synth.setTuning (&tuning);

            effectMatrix.assign ((size_t) numEffectNodes, std::vector<int> ((size_t) numEffectNodes, 0));
            effectCounts.assign ((size_t) numEffectNodes, EffectCount{});
            for (const auto& node : effectProcessData)
                effectFunctions.push_back (node.processFunction);
            matrixChanged.store (true, std::memory_order_release);

            masterVolume = synthParameters.algorithmParams[algoMasterVolume];
            previousMasterGain = PluginParameters::read (masterVolume);
            previousDryWet = PluginParameters::read (effectDryWet);
            for (int s = 0; s < numOscSets; ++s)
            {
                blockSmootherSources[(size_t) (s * 3)] = synthParameters.oscParams[(size_t) s][oscSync];
                blockSmootherSources[(size_t) (s * 3 + 1)] = synthParameters.oscParams[(size_t) s][oscVolume];
                blockSmootherSources[(size_t) (s * 3 + 2)] = synthParameters.oscParams[(size_t) s][oscPan];
            }
            blockSmootherSources[6] = synthParameters.algorithmParams[algoRing];

            deferredProgramChange.function = [this]
            {
                const int program = pendingProgram.exchange (-1);
                if (program >= 0)
                    setCurrentProgram (program);
            };
            hostParameterSync.attach (*this);
            // A new instance answers program changes; a restored state says for itself.
            midiLearn.setRespondToProgramChange (true);
            writeMidiLearnToState();
            midiDispatchTimer.function = [this] { dispatchMidiMessages(); };
            midiDispatchTimer.startTimer (midiDispatchIntervalMs);

            loadStartupBank();
            // The instance that only describes the LV2 bundle reads nothing from the bank folder.
            if (resourceJsonFile != juce::File())
                midi_learn_map::loadDefaultMap (*this);
        });
}

QuvexSynthAudioProcessor::~QuvexSynthAudioProcessor()
{
    // A host may destroy the instance on a thread of its own while the message thread is inside one of
    // its callbacks (the parameter state's timer, a deferred program change, the host sync, the program
    // change message). The teardown of what those callbacks use runs on the message thread, after any
    // callback in flight, and cancels what is still queued.
    runOnMessageThreadAndWait (
        [this]
        {
            deferredProgramChange.cancelPendingUpdate();
            midiDispatchTimer.stopTimer();
            hostParameterSync.cancelPendingNotification();
            programChangeBroadcaster.removeAllChangeListeners();
            for (int i = 0; i < numEffectNodes; ++i)
                for (int j = 0; j < numEffectNodes; ++j)
                    valueTreeState.removeParameterListener (connectionSwitchId (i, j), &switchWatcher);
            {
                const juce::ScopedLock lock (synth.getLock());
                synth.clearVoices();
            }
            valueTreeStateOwner.reset();
        });
}

//==============================================================================
bool QuvexSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() > 0 && !layouts.getMainInputChannelSet().isDisabled())
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void QuvexSynthAudioProcessor::rebuildVoices (double sampleRate, int samplesPerBlock)
{
    // Each voice is prepared before it is added, so the audio thread can never render an unprepared one;
    // the synthesiser's lock is held only while the voice list changes.
    juce::OwnedArray<SynthVoice> fresh;
    for (int i = 0; i < numPolyVoices; ++i)
    {
        auto* voice = fresh.add (new SynthVoice (&waveTables, synthParameters, i, &lfoWaveTables));
        voice->setTuning (&tuning);
        voice->setCurrentPlaybackSampleRate (sampleRate);
        voice->prepare_to_play (sampleRate, samplesPerBlock);
    }

    const juce::ScopedLock lock (synth.getLock());
    synth.clearVoices();
    for (int i = 0; i < numPolyVoices; ++i)
        synth.addVoice (fresh.removeAndReturn (0));
    synth.resetVoiceMode (PluginParameters::read (synthParameters.monoParam) == 1.0f);
}

void QuvexSynthAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    preparedSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    prepareEffects (sampleRate, samplesPerBlock);
    effectBuffers.resize ((size_t) numEffectNodes);
    for (auto& nodeBuffer : effectBuffers)
        nodeBuffer.setSize (2, samplesPerBlock, false, true, false);

    synth.setCurrentPlaybackSampleRate (sampleRate);
    rebuildVoices (sampleRate, samplesPerBlock);
    analysisTap.prepare (sampleRate);

    sleepState.prepare (sampleRate);

    const int smootherSteps = (int) std::floor (blockSmootherSeconds * sampleRate);
    for (size_t i = 0; i < blockSmoothers.size(); ++i)
    {
        blockSmoothers[i].reset (smootherSteps);
        blockSmoothers[i].setCurrentAndTargetValue (PluginParameters::read (blockSmootherSources[i]));
    }
    advanceBlockSmoothers (0, true);
    // JUCE's LV2 wrapper prepares the instance once, right after creating it: its host learns every value.
    hostParameterSync.announceAllValues();
}

//==============================================================================
void QuvexSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    hostParameterSync.blockProcessed();
    tuning.takeLatest(); // notes of this block start with the newest tuning
    const int numSamples = buffer.getNumSamples();
    currentBlockSize = numSamples;
    activeChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (matrixChanged.load (std::memory_order_acquire) ||
        (switchWatcher.touched.exchange (false, std::memory_order_acquire) && switchesDifferFromEffectMatrix()))
        rebuildEffectMatrix();
    if (!midi.isEmpty())
        midiLearn.processMidi (midi);

    // Asleep with no host MIDI, only a key played on the keyboard state can bring a note.
    if (!(stillAsleep() && midi.isEmpty() && !keyboardActivity.takePending()))
        keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
    applyPedalMode (midi);
    // The voice count follows "syhthMono" from every source (editor, host automation, programs, state
    // restores) within a block, editor open or not.
    synth.setMonophonic (PluginParameters::read (synthParameters.monoParam) == 1.0f);

    buffer.clear();
    if (numSamples == 0 || activeChannels == 0)
        return;

    // Asleep, only a MIDI event can start a note; without one the block is silence.
    sleepState.allowed = sleepAllowed.load (std::memory_order_relaxed);
    if (stillAsleep() && midi.isEmpty() && sleepState.allowed)
    {
        sleepThroughBlock (buffer, midi);
        return;
    }

    synth.renderNextBlock (buffer, midi, 0, numSamples);
    const bool voicesSilent = buffer.hasBeenCleared() && !synth.anyVoiceActive();
    if (sleepState.asleep)
    {
        if (voicesSilent && stillAsleep() && sleepState.allowed)
        {
            sleepThroughBlock (buffer, midi);
            return;
        }
        // A note (or a new network) wakes the instrument: this block runs in full, the effects starting
        // from rest, the note at its own sample position.
        sleepState.wake();
    }
    sleepState.blockSize = numSamples;

    readHostTempo();
    advanceBlockSmoothers (numSamples);

    // The node buffers hold at most the prepared block size; a host that sends more gets the graph
    // run in slices of that size rather than a write past the end.
    const int sliceLength = effectBuffers.empty() ? 0 : effectBuffers.front().getNumSamples();
    if (sliceLength > 0)
    {
        for (int start = 0; start < numSamples; start += sliceLength)
            runEffectGraph (buffer, midi, start, juce::jmin (sliceLength, numSamples - start));
        currentBlockSize = numSamples;
    }

    applyMasterGainAndClip (buffer);
    previousMasterGain = PluginParameters::read (masterVolume);
    analysisTap.feedAnalysis (buffer, activeChannels);
    previousDryWet = PluginParameters::read (effectDryWet);
    analysisTap.updateMeters (buffer, activeChannels);
    watchForSilence (voicesSilent, numSamples);
}

void QuvexSynthAudioProcessor::applyPedalMode (juce::MidiBuffer& midi)
{
    // Mode 1 latches a sustain pedal on every channel: released keys keep sounding, whatever pedal
    // messages the host sends, until the pedal is switched off (mode 2), which lifts the latch and sends
    // a note-off for every note on every channel.
    constexpr int numMidiChannels = 16;
    constexpr int numMidiNotes = 128;
    const int mode = pedalMode.load (std::memory_order_acquire);
    synth.setSustainLatch (mode == 1);
    if (mode == 2)
    {
        for (int channel = 1; channel <= numMidiChannels; ++channel)
            for (int note = 0; note < numMidiNotes; ++note)
                midi.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), 0);
        int expected = 2;
        pedalMode.compare_exchange_strong (expected, 0, std::memory_order_acq_rel);
    }
}

void QuvexSynthAudioProcessor::readHostTempo()
{
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;
    double tempo = 120.0;
    if (const auto position = hostPlayHead->getPosition())
        if (const auto bpm = position->getBpm())
            tempo = *bpm;
    if (tempo == 0.0 || !std::isfinite (tempo))
        return;
    hostBpm = tempo;
    synthParameters.quarterBeatRate = (float) (tempo / 60.0 * 0.25);
}

void QuvexSynthAudioProcessor::advanceBlockSmoothers (int numSamples, bool publishAlways)
{
    // Settled smoothers whose parameters have not moved publish the values they published last.
    bool settled = !publishAlways;
    for (size_t i = 0; i < blockSmoothers.size() && settled; ++i)
        settled = !blockSmoothers[i].isSmoothing() &&
                  blockSmoothers[i].getTargetValue() == PluginParameters::read (blockSmootherSources[i]);
    if (settled)
        return;

    std::array<float, 7> published{};
    for (size_t i = 0; i < blockSmoothers.size(); ++i)
    {
        auto& smoother = blockSmoothers[i];
        smoother.skip (numSamples);
        smoother.setTargetValue (PluginParameters::read (blockSmootherSources[i]));
        published[i] = smoother.getNextValue();
    }
    for (size_t s = 0; s < (size_t) numOscSets; ++s)
    {
        synthParameters.smoothedSync[s] = published[s * 3];
        synthParameters.smoothedVolume[s] = published[s * 3 + 1];
        synthParameters.smoothedPan[s] = published[s * 3 + 2];
    }
    synthParameters.smoothedRing = published[6];
}

void QuvexSynthAudioProcessor::applyMasterGainAndClip (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const float g0 = previousMasterGain;
    const float g1 = PluginParameters::read (masterVolume);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        if (g0 != g1)
            buffer.applyGainRamp (c, 0, numSamples, g0, g1);
        else
            buffer.applyGain (c, 0, numSamples, g1);
    }

    float overshoot = 0.0f; // largest excess of this block
    for (int c = 0; c < activeChannels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        if (fx::allWithin (samples, numSamples, 1.0f))
            continue; // the usual case: nothing to clip or replace
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = samples[n];
            // A non-finite sample never reaches the host: it is replaced by silence.
            if (!std::isfinite (x))
            {
                samples[n] = 0.0f;
                continue;
            }
            const float excess = std::abs (x) - 1.0f;
            if (excess > 0.0f)
            {
                samples[n] = x > 0.0f ? 1.0f : -1.0f;
                overshoot = juce::jmax (overshoot, excess);
            }
        }
    }
    analysisTap.raiseClipOvershoot (overshoot);
}

//==============================================================================
void QuvexSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the parameter values into the tree and copies it under the state's lock.
    const auto copy = valueTreeState.copyState();
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void QuvexSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Checked with bounded work before parsing: a refused state leaves the instrument as it was.
    auto xml = host_state::read (data, sizeInBytes > 0 ? (size_t) sizeInBytes : 0).xml;

    // The state tree is the message thread's: the parameter state's timer writes into it there. A host that
    // restores from a thread of its own has the restore applied on the message thread, and waits for it.
    runOnMessageThreadAndWait (
        [this, &xml]
        {
            bool stateRestored = false;
            if (xml != nullptr)
            {
                auto restored = juce::ValueTree::fromXml (*xml);
                if (restored.isValid())
                {
                    host_state::keepOnlyKnownEntries (restored, [this] (const juce::String& id)
                                                      { return valueTreeState.getParameter (id) != nullptr; });
                    valueTreeState.replaceState (restored);
                    followStoredOscillatorQuality();
                    readMidiLearnFromState();
                    matrixChanged.store (true, std::memory_order_release);
                    stateRestored = true;
                    restoreTuningFromState();
                    // A parameter whose value the restore left as it was may still differ in the host's copy.
                    hostParameterSync.tellHostAfterRestore();
                }
            }

            auto effectWindow = valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr);
            const auto bank = effectWindow.getProperty ("BankString", "Factory").toString();
            if (bank.isNotEmpty())
                setAndGetPresetJson (bank);
            if (stateRestored)
            {
                takeProgramFromRestoredState();
                hostParameterSync.announceAllValues();
            }
        });
}

void QuvexSynthAudioProcessor::setOscillatorQuality (OscillatorQuality quality)
{
    auto stored = valueTreeState.state.getOrCreateChildWithName (oscillatorQualityTag, nullptr);
    stored.setProperty (qualityValueAttribute, quality == OscillatorQuality::high ? highQualityText : "standard",
                        nullptr);
    synthParameters.oscillatorQuality.store (quality, std::memory_order_relaxed);
    // Not a parameter: the host learns that the session has something new to save.
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void QuvexSynthAudioProcessor::followStoredOscillatorQuality()
{
    // Anything but "high" (the element missing, an unknown word) plays the defined sound.
    const auto stored = valueTreeState.state.getChildWithName (oscillatorQualityTag);
    const bool high = stored.isValid() && stored.getProperty (qualityValueAttribute).toString() == highQualityText;
    synthParameters.oscillatorQuality.store (high ? OscillatorQuality::high : OscillatorQuality::standard,
                                             std::memory_order_relaxed);
}

void QuvexSynthAudioProcessor::setAllEColorValue (juce::Colour mainColour, float overlayLevel)
{
    auto effectWindow = valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr);
    effectWindow.setProperty ("colourMainR", (int) mainColour.getRed(), nullptr);
    effectWindow.setProperty ("colourMainG", (int) mainColour.getGreen(), nullptr);
    effectWindow.setProperty ("colourMainB", (int) mainColour.getBlue(), nullptr);
    effectWindow.setProperty ("myFromDrawBackgroundColour", overlayLevel, nullptr);
}
