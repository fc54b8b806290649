#include "engine/QuvexSynthesiser.h"

#include "engine/SynthVoice.h"

#include <algorithm>
#include <array>

juce::SynthesiserVoice* QuvexSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int,
                                                            int midiNoteNumber) const
{
    // The same heuristics as JUCE's: reuse the oldest notes first, and protect the lowest and the highest
    // note still held (by a key or the pedal) unless nothing else is left. Candidates sit in a fixed array.
    constexpr size_t maxCandidates = 32;
    std::array<juce::SynthesiserVoice*, maxCandidates> candidates{};
    size_t numCandidates = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    for (auto* voice : voices)
    {
        if (numCandidates == maxCandidates || !voice->canPlaySound (soundToPlay))
            continue;
        candidates[numCandidates++] = voice;
        if (voice->isPlayingButReleased())
            continue;
        const int note = voice->getCurrentlyPlayingNote();
        if (low == nullptr || note < low->getCurrentlyPlayingNote())
            low = voice;
        if (top == nullptr || note > top->getCurrentlyPlayingNote())
            top = voice;
    }
    const auto first = candidates.begin();
    const auto last = candidates.begin() + (std::ptrdiff_t) numCandidates;
    std::sort (first, last,
               [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
               { return a->wasStartedBefore (*b); });

    if (top == low)
        top = nullptr; // a single held note: only the lowest is protected

    for (auto it = first; it != last; ++it)
        if ((*it)->getCurrentlyPlayingNote() == midiNoteNumber)
            return *it;
    for (auto it = first; it != last; ++it)
        if (*it != low && *it != top && (*it)->isPlayingButReleased())
            return *it;
    for (auto it = first; it != last; ++it)
        if (*it != low && *it != top && !(*it)->isKeyDown())
            return *it;
    for (auto it = first; it != last; ++it)
        if (*it != low && *it != top)
            return *it;
    // Only protected notes are left: the bass note keeps sounding.
    return top != nullptr ? top : low;
}

void QuvexSynthesiser::setMonophonic (bool shouldBeMono) noexcept
{
    if (shouldBeMono == monophonic)
        return;
    monophonic = shouldBeMono;
    if (!monophonic)
        return;

    // One sounding voice from this block on: the latest note keeps playing, the others stop without a tail
    // (as if their voices were removed).
    if (!juce::isPositiveAndBelow (monoVoiceIndex, voices.size()))
        monoVoiceIndex = 0;
    for (int i = 0; i < voices.size(); ++i)
    {
        auto* voice = voices.getUnchecked (i);
        auto* kept = voices.getUnchecked (monoVoiceIndex);
        if (voice->isVoiceActive() && (!kept->isVoiceActive() || kept->wasStartedBefore (*voice)))
            monoVoiceIndex = i;
    }
    for (int i = 0; i < voices.size(); ++i)
        if (auto* voice = voices.getUnchecked (i); i != monoVoiceIndex && voice->isVoiceActive())
            voice->stopNote (0.0f, false);
    if (auto* voice = dynamic_cast<SynthVoice*> (voices[monoVoiceIndex]))
        voice->restartGlide();
}

void QuvexSynthesiser::resetVoiceMode (bool mono) noexcept
{
    monoVoiceIndex = 0;
    monophonic = false;
    setMonophonic (mono);
}

juce::SynthesiserVoice* QuvexSynthesiser::findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                         int midiNoteNumber, bool stealIfNoneAvailable) const
{
    if (!monophonic)
        return juce::Synthesiser::findFreeVoice (soundToPlay, midiChannel, midiNoteNumber, stealIfNoneAvailable);
    // Mono: one voice takes every note, stealing it from the note before when that is still sounding.
    auto* voice = getMonoVoice();
    if (voice == nullptr || !voice->canPlaySound (soundToPlay))
        return nullptr;
    if (voice->isVoiceActive() && !stealIfNoneAvailable)
        return nullptr;
    return voice;
}

void QuvexSynthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    if (tuning != nullptr && !tuning->current().isMapped (midiNoteNumber))
        return;
    juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
}
