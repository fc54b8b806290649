#include "OfflineRender.h"

#include "common/ToolFiles.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>

namespace offline_render
{
namespace
{
MidiPhrase refused (const juce::String& why)
{
    MidiPhrase phrase;
    phrase.error = why;
    phrase.contentRefused = true;
    return phrase;
}

/** Why the file's division cannot time its events, or empty. */
juce::String divisionProblem (int timeFormat)
{
    if (timeFormat == 0)
        return "its division is 0 ticks per quarter note";
    if (timeFormat > 0)
        return {};
    const int framesPerSecond = -(timeFormat >> 8);
    const int subFrames = timeFormat & 0xff;
    if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
        return "its SMPTE division counts " + juce::String (framesPerSecond) +
               " frames per second (24, 25, 29 or 30 are possible)";
    if (subFrames == 0)
        return "its SMPTE division has 0 sub-frames per frame";
    return {};
}

/** Beyond any render a limit lets through, and far from overflowing a sample position at any rate. */
constexpr double farthestEventSeconds = 1.0e12;
} // namespace

MidiPhrase readMidiPhrase (const juce::File& file, double sampleRate)
{
    auto input = tool_files::readInput (file, maxMidiFileBytes);
    if (input.problem.isNotEmpty())
    {
        MidiPhrase phrase;
        phrase.error = input.missing ? "MIDI file not found: " + file.getFullPathName()
                                     : "cannot read the MIDI file " + file.getFullPathName() + ": " + input.problem;
        return phrase;
    }
    auto phrase = readMidiPhrase (input.bytes, sampleRate);
    if (phrase.contentRefused)
        phrase.error = "refused the MIDI file " + file.getFullPathName() + ": " + phrase.error;
    return phrase;
}

MidiPhrase readMidiPhrase (const juce::MemoryBlock& bytes, double sampleRate)
{
    juce::MemoryInputStream stream (bytes, false);
    juce::MidiFile midiFile;
    int format = 0;
    // Matching note-offs are added below in one pass: JUCE's own matching inserts each into the track's list and
    // takes quadratic time on a file that strikes one key many times without releasing it.
    if (!midiFile.readFrom (stream, false, &format) || midiFile.getNumTracks() == 0)
        return refused ("it is not a readable standard MIDI file");
    const auto division = divisionProblem (midiFile.getTimeFormat());
    if (division.isNotEmpty())
        return refused (division);

    MidiPhrase phrase;
    if (midiFile.getTimeFormat() < 0)
        phrase.notes.add ("the file counts SMPTE frames, not beats");

    juce::MidiMessageSequence tempos;
    midiFile.findAllTempoEvents (tempos);
    if (tempos.getNumEvents() > 0)
    {
        const double secondsPerQuarter = tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote();
        if (!(secondsPerQuarter > 0.0))
            return refused ("its first tempo event sets 0 microseconds per quarter note");
        phrase.firstTempoBpm = 60.0 / secondsPerQuarter;
    }

    midiFile.convertTimestampTicksToSeconds();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        const auto* track = midiFile.getTrack (t);
        // Keys of this track struck and not yet released: a key struck again first gets a note-off at the same
        // instant, as JUCE's matching of note pairs gives it.
        std::array<std::bitset<128>, 16> sounding{};
        for (int e = 0; e < track->getNumEvents(); ++e)
        {
            const auto& message = track->getEventPointer (e)->message;
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            const double seconds = juce::jmax (0.0, message.getTimeStamp());
            if (!std::isfinite (seconds))
                return refused ("an event of track " + juce::String (t + 1) + " has no finite time");
            phrase.lastEventSeconds = juce::jmax (phrase.lastEventSeconds, seconds);
            // A time beyond any render is kept only as far as its length check needs (lastEventSeconds).
            const auto position = (juce::int64) std::llround (juce::jmin (seconds, farthestEventSeconds) * sampleRate);
            if (message.isNoteOnOrOff())
            {
                auto& keys = sounding[(size_t) juce::jlimit (1, 16, message.getChannel()) - 1];
                const auto key = (size_t) message.getNoteNumber() & 127;
                if (message.isNoteOn())
                {
                    if (keys[key])
                        phrase.events.push_back (
                            {position, juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber())});
                    keys.set (key);
                }
                else
                    keys.reset (key);
            }
            phrase.events.push_back ({position, message});
        }
    }
    sortEvents (phrase.events);
    phrase.lastEventSample = phrase.events.empty() ? 0 : phrase.events.back().samplePosition;
    return phrase;
}

juce::int64 renderLengthInSamples (const MidiPhrase& phrase, double tailSeconds, double sampleRate)
{
    return phrase.lastEventSample + (juce::int64) std::ceil (tailSeconds * sampleRate);
}

juce::String describeLengthProblem (double seconds, double limitSeconds)
{
    if (seconds <= limitSeconds)
        return {};
    juce::String clock;
    if (seconds < 1.0e9)
    {
        const auto whole = (juce::int64) std::ceil (seconds);
        clock = juce::String (whole / 3600) + ":" + juce::String ((whole / 60) % 60).paddedLeft ('0', 2) + ":" +
                juce::String (whole % 60).paddedLeft ('0', 2) + ", ";
    }
    return "the render would last " + juce::String (seconds, 1) + " s (" + clock + juce::String (seconds / 3600.0, 1) +
           " hours), longer than the limit of " + juce::String (limitSeconds) + " s";
}

void sortEvents (std::vector<TimedEvent>& events)
{
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedEvent& a, const TimedEvent& b) { return a.samplePosition < b.samplePosition; });
}

namespace
{
/** Appends events sorted by position to the end of a MidiBuffer in one pass. MidiBuffer::addEvent looks for
    its place from the buffer's start, so adding many events at one instant one by one takes quadratic time;
    sorted events belong at the end, in JUCE's layout: a 32-bit sample position, a 16-bit size, the bytes. */
void appendSortedEvents (juce::MidiBuffer& midi, const TimedEvent* events, size_t count, juce::int64 blockStart)
{
    constexpr size_t headerBytes = sizeof (juce::int32) + sizeof (juce::uint16);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += headerBytes + (size_t) events[i].message.getRawDataSize();
    midi.ensureSize ((size_t) midi.data.size() + bytes);
    for (size_t i = 0; i < count; ++i)
    {
        const auto& message = events[i].message;
        const int size = message.getRawDataSize();
        if (size <= 0 || size > std::numeric_limits<juce::uint16>::max())
            continue;
        // Events before the start (negative positions) arrive at the first sample.
        const auto position = (juce::int32) juce::jmax ((juce::int64) 0, events[i].samplePosition - blockStart);
        juce::uint8 header[headerBytes];
        juce::writeUnaligned<juce::int32> (header, position);
        juce::writeUnaligned<juce::uint16> (header + sizeof (juce::int32), (juce::uint16) size);
        midi.data.addArray (static_cast<const juce::uint8*> (header), (int) headerBytes);
        midi.data.addArray (message.getRawData(), size);
    }
}
} // namespace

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
        const size_t firstEvent = nextEvent;
        while (nextEvent < events.size() && events[nextEvent].samplePosition < start + length)
            ++nextEvent;
        appendSortedEvents (midi, events.data() + firstEvent, nextEvent - firstEvent, start);
        if (playHead != nullptr)
            playHead->samplePosition = start;
        processor.processBlock (block, midi);
        if (onBlock)
            onBlock (block, start);
    }
}
} // namespace offline_render
