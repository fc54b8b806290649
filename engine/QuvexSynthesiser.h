#pragma once

// The voice allocator: JUCE's synthesiser with voice stealing that allocates nothing, a mono mode, a
// latched sustain pedal, and keys that the tuning leaves unmapped kept silent.

#include "engine/Tuning.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** JUCE's voice allocator, with its lock reachable so that a voice rebuild can swap the whole voice list
    in one locked step. */
class QuvexSynthesiser : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** While latched, the sustain pedal is held down on every channel and pedal-up messages are ignored. */
    void setSustainLatch (bool shouldLatch)
    {
        if (shouldLatch == sustainLatched)
            return;
        sustainLatched = shouldLatch;
        for (int channel = 1; channel <= 16; ++channel)
            juce::Synthesiser::handleSustainPedal (channel, shouldLatch);
    }

    /** True when some voice plays a note (takes the voice list's lock). */
    bool anyVoiceActive() const
    {
        const juce::ScopedLock sl (lock);
        for (auto* voice : voices)
            if (voice->isVoiceActive())
                return true;
        return false;
    }

    void handleSustainPedal (int midiChannel, bool isDown) override
    {
        if (sustainLatched && !isDown)
            return;
        juce::Synthesiser::handleSustainPedal (midiChannel, isDown);
    }

    /** JUCE's choice of the voice to steal, without its allocation: JUCE 7.0.5 empties its candidate list
        with clear(), which frees the storage, so every steal allocated on the audio thread. */
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

    /** Mono mode: every voice stays prepared, but one of them plays every note, each new note taking it
        over from the one before (whose glide it continues). Switching mono on keeps the most recently
        started note and silences the others at once. Audio thread, or while nothing renders; allocates
        nothing. */
    void setMonophonic (bool shouldBeMono) noexcept;
    /** After the voice list was rebuilt: the mode, with the first voice as the mono voice. */
    void resetVoiceMode (bool mono) noexcept;
    bool isMonophonic() const noexcept { return monophonic; }
    /** Voices that can sound at the same time: one in mono mode, else all of them. */
    int getNumPlayableVoices() const noexcept { return monophonic ? juce::jmin (1, voices.size()) : voices.size(); }
    /** The voice that plays in mono mode (the first one after the voice list changed), or nullptr without
        voices. */
    juce::SynthesiserVoice* getMonoVoice() const noexcept
    {
        return voices[juce::isPositiveAndBelow (monoVoiceIndex, voices.size()) ? monoVoiceIndex : 0];
    }

    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber,
                                           bool stealIfNoneAvailable) const override;

    /** The tuning whose unmapped keys start no note (nullptr: every key plays). */
    void setTuning (const SynthTuning* newTuning) noexcept { tuning = newTuning; }
    /** A key the tuning leaves unmapped is silent: it neither takes nor steals a voice. */
    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;

private:
    const SynthTuning* tuning = nullptr;
    bool sustainLatched = false; // audio thread only
    bool monophonic = false;     // audio thread only (or while nothing renders)
    int monoVoiceIndex = 0;      // index into voices of the mono voice
};
