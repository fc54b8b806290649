#pragma once

// Offline rendering shared by the command-line tools and the render tests: a standard MIDI file as
// sample-timed events, a host transport at a fixed tempo, and the block loop that plays events through
// the complete processor the way a host does.

#include "engine/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace offline_render
{
/** One MIDI event at an absolute sample position. */
struct TimedEvent
{
    juce::int64 samplePosition;
    juce::MidiMessage message;
};

/** A standard MIDI file is some kilobytes, a long song a few hundred; a larger file is refused unread. */
constexpr juce::int64 maxMidiFileBytes = 8 * 1024 * 1024;

/** The channel events of a MIDI file, in time order, with the file's tempo map applied. */
struct MidiPhrase
{
    std::vector<TimedEvent> events;
    /** Tempo of the file's first tempo event in beats per minute, if it has one. */
    std::optional<double> firstTempoBpm;
    /** Position of the last event (0 without events). */
    juce::int64 lastEventSample = 0;
    /** Time of the last event in seconds (0 without events). */
    double lastEventSeconds = 0.0;
    /** Why the file could not be used; empty on success. */
    juce::String error;
    /** The file was read but its content is refused (not a MIDI file, a division of 0, SMPTE timing with
        0 sub-frames, event times that are not finite); otherwise an error means the file could not be read. */
    bool contentRefused = false;
    /** Remarks about a file that was read (e.g. SMPTE timing). */
    juce::StringArray notes;
};

/** Reads every channel event of every track (meta and system-exclusive events are left out) and places
    it at sampleRate. Only a regular file of at most maxMidiFileBytes is read. On failure `error` says why and
    `events` is empty. */
MidiPhrase readMidiPhrase (const juce::File& file, double sampleRate);

/** The same from the bytes of a file. */
MidiPhrase readMidiPhrase (const juce::MemoryBlock& bytes, double sampleRate);

/** The samples of a render of the phrase followed by tailSeconds. */
juce::int64 renderLengthInSamples (const MidiPhrase& phrase, double tailSeconds, double sampleRate);

/** Why a render of `seconds` is refused when the limit is `limitSeconds` ("the render would last 77:40:00 (279600 s),
    longer than the limit of 3600 s"), or empty when it fits. */
juce::String describeLengthProblem (double seconds, double limitSeconds);

/** Sorts events by position, keeping the order of events at the same position. */
void sortEvents (std::vector<TimedEvent>& events);

/** The host's transport as the instrument sees it: a fixed tempo, playing from the start. */
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double bpmToReport, double rate) : bpm (bpmToReport), sampleRate (rate) {}

    juce::Optional<PositionInfo> getPosition() const override;

    juce::int64 samplePosition = 0;

private:
    double bpm, sampleRate;
};

/** Prepares a processor for offline rendering at sampleRate in blocks of at most blockSize, as a host
    that renders faster than real time does. */
void prepareForOfflineRendering (QuvexSynthAudioProcessor& processor, double sampleRate, int blockSize);

/** Called after each block with the block's output and the position of its first sample. */
using BlockCallback = std::function<void (const juce::AudioBuffer<float>& block, juce::int64 startSample)>;

/** Renders totalSamples in blocks of blockSize (the last one shorter), delivering each event (sorted by
    position) in the block that holds it; events at or after totalSamples are not delivered. A block's events
    are appended in one pass, so any number of events at one instant costs time in proportion to their number. A play
   head, when given, is moved to each block's start. */
void renderEvents (QuvexSynthAudioProcessor& processor, const std::vector<TimedEvent>& events, juce::int64 totalSamples,
                   int blockSize, int numChannels, RenderPlayHead* playHead, const BlockCallback& onBlock);
} // namespace offline_render
