#include "OfflineRender.h"

#include <algorithm>
#include <cmath>

namespace offline_render
{
MidiPhrase readMidiPhrase (const juce::File& file, double sampleRate)
{
    MidiPhrase phrase;
    if (!file.existsAsFile())
    {
        phrase.error = "MIDI file not found: " + file.getFullPathName();
        return phrase;
    }
    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
    {
        phrase.error = "cannot read " + file.getFullPathName();
        return phrase;
    }
    juce::MidiFile midiFile;
    int format = 0;
    if (!midiFile.readFrom (stream, true, &format) || midiFile.getNumTracks() == 0)
    {
        phrase.error = "not a readable standard MIDI file: " + file.getFullPathName();
        return phrase;
    }
    if (midiFile.getTimeFormat() <= 0)
        phrase.notes.add ("the file counts SMPTE frames, not beats");

    juce::MidiMessageSequence tempos;
    midiFile.findAllTempoEvents (tempos);
    if (tempos.getNumEvents() > 0)
        phrase.firstTempoBpm = 60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote();

    midiFile.convertTimestampTicksToSeconds();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        const auto* track = midiFile.getTrack (t);
        for (int e = 0; e < track->getNumEvents(); ++e)
        {
            const auto& message = track->getEventPointer (e)->message;
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            const double seconds = juce::jmax (0.0, message.getTimeStamp());
            phrase.events.push_back ({(juce::int64) std::llround (seconds * sampleRate), message});
        }
    }
    sortEvents (phrase.events);
    phrase.lastEventSample = phrase.events.empty() ? 0 : phrase.events.back().samplePosition;
    return phrase;
}

void sortEvents (std::vector<TimedEvent>& events)
{
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedEvent& a, const TimedEvent& b) { return a.samplePosition < b.samplePosition; });
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature{4, 4});
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    info.setPpqPosition ((double) samplePosition / sampleRate * bpm / 60.0);
    info.setIsPlaying (true);
    return info;
}

void prepareForOfflineRendering (QuvexSynthAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);
}

void renderEvents (QuvexSynthAudioProcessor& processor, const std::vector<TimedEvent>& events, juce::int64 totalSamples,
                   int blockSize, int numChannels, RenderPlayHead* playHead, const BlockCallback& onBlock)
{
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const int length = (int) juce::jmin ((juce::int64) blockSize, totalSamples - start);
        block.setSize (numChannels, length, false, false, true);
        midi.clear();
        while (nextEvent < events.size() && events[nextEvent].samplePosition < start + length)
        {
            const auto& event = events[nextEvent++];
            // Events before the start (negative positions) arrive at the first sample.
            midi.addEvent (event.message, (int) juce::jmax ((juce::int64) 0, event.samplePosition - start));
        }
        if (playHead != nullptr)
            playHead->samplePosition = start;
        processor.processBlock (block, midi);
        if (onBlock)
            onBlock (block, start);
    }
}
} // namespace offline_render
