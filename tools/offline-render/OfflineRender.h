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

/** The channel events of a MIDI file, in time order, with the file's tempo map applied. */
struct MidiPhrase
{
    std::vector<TimedEvent> events;
    /** Tempo of the file's first tempo event in beats per minute, if it has one. */
    std::optional<double> firstTempoBpm;
    /** Position of the last event (0 without events). */
    juce::int64 lastEventSample = 0;
    /** Why the file could not be read; empty on success. */
    juce::String error;
    /** Remarks about a file that was read (e.g. SMPTE timing). */
    juce::StringArray notes;
};

/** Reads every channel event of every track (meta and system-exclusive events are left out) and places
    it at sampleRate. On failure `error` says why and `events` is empty. */
MidiPhrase readMidiPhrase (const juce::File& file, double sampleRate);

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
    position) in the block that holds it; events at or after totalSamples are not delivered. A play head,
    when given, is moved to each block's start. */
void renderEvents (QuvexSynthAudioProcessor& processor, const std::vector<TimedEvent>& events, juce::int64 totalSamples,
                   int blockSize, int numChannels, RenderPlayHead* playHead, const BlockCallback& onBlock);
} // namespace offline_render
