#pragma once

// Microtuning from Scala files: scales (.scl) and keyboard mappings (.kbm) are read and checked on the
// message thread and turned into a table of 128 key frequencies; the audio thread picks up each new table
// whole, without parsing, allocating or locking.

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

/** A scale as a Scala .scl file gives it: the pitches of degrees 1 ... n in cents above degree 0 (the 1/1,
    which the file leaves out); the last pitch is the period at which the scale repeats. */
struct ScalaScale
{
    juce::String description;
    std::vector<double> cents; // degree 1 ... n; at least one pitch

    /** Reads the text of a .scl file. On failure `result` is left as it was and the message names the file,
        the line and what was expected there. */
    static juce::Result parse (const juce::String& text, const juce::String& fileName, ScalaScale& result);
    /** Twelve equal steps of 100 cents per 2/1: the scale a mapping plays when no scale is loaded. */
    static ScalaScale twelveToneEqual();

    int size() const noexcept { return (int) cents.size(); }
    /** Pitch of any degree, negative ones included, in cents above degree 0: the scale repeats at its period. */
    double centsOfDegree (int degree) const noexcept;
};

/** A keyboard mapping as a Scala .kbm file gives it. */
struct KeyboardMapping
{
    static constexpr int numKeys = 128;
    static constexpr int unmappedEntry = -1; // an "x" in the mapping

    int mapSize = 0;    // keys per repetition of the pattern; 0 maps one scale degree per key
    int firstKey = 0;   // lowest key that sounds, 0 ... 127
    int lastKey = 127;  // highest key that sounds, firstKey ... 127
    int middleKey = 60; // key of the pattern's first entry, 0 ... 127
    int referenceKey = 60;
    double referenceFrequency = 261.6255653005986; // Hz of referenceKey, above 0 (middle C: 440 x 2^(-9/12))
    int octaveDegree = 0;                          // degree one repetition of the pattern spans; 0: the scale's size
    std::vector<int> entries;                      // scale degree per key of the pattern (unmappedEntry for x);
                                                   // keys of the pattern past the last entry are unmapped

    /** Reads the text of a .kbm file. On failure `result` is left as it was and the message names the file,
        the line and what was expected there. A mapping whose reference key is unmapped is refused: its
        frequency would fix the pitch of no key. */
    static juce::Result parse (const juce::String& text, const juce::String& fileName, KeyboardMapping& result);
    /** Key 60 on degree 0 at middle C of standard tuning (440 x 2^(-9/12) Hz, 261.6256 Hz), one degree per key:
        the mapping a scale plays when no mapping is loaded. */
    static KeyboardMapping standard();

    /** Pitch of a key in cents above the middle key's degree 0, or false for a key the pattern leaves
        unmapped. The range firstKey ... lastKey is not applied here. */
    bool centsOfKey (int key, const ScalaScale& scale, double& cents) const noexcept;
};

/** The frequency of every MIDI key under one tuning. */
struct TuningTable
{
    static constexpr double lowestFrequency = 0.01;   // Hz; keys tuned outside this range stay silent
    static constexpr double highestFrequency = 1.0e5; // Hz

    bool retuned = false;                                       // false: standard tuning, frequencyHz unused
    std::array<double, KeyboardMapping::numKeys> frequencyHz{}; // 0 for a silent key

    /** The table of a scale played through a mapping. */
    static TuningTable build (const ScalaScale& scale, const KeyboardMapping& mapping);
    /** False for a key that is unmapped (or tuned out of range): such a key does not sound. */
    bool isMapped (int key) const noexcept
    {
        return !retuned ||
               (juce::isPositiveAndBelow (key, KeyboardMapping::numKeys) && frequencyHz[(size_t) key] > 0.0);
    }
};

/** Hands complete tables from one writer thread to the audio thread (a triple buffer: the writer fills a slot
    of its own and swaps it with the middle one; the reader swaps the middle slot in when it holds something
    newer). Neither side waits for, or allocates behind, the other. */
class TuningExchange
{
public:
    /** Writer side: makes table the next one the reader takes. One writer at a time. */
    void publish (const TuningTable& table) noexcept;
    /** Reader side (audio thread): takes the newest published table, if any, and returns the table in use. */
    const TuningTable& takeLatest() noexcept;
    /** Reader side: the table in use. */
    const TuningTable& current() const noexcept { return slots[(size_t) readSlot]; }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4; // the middle slot holds a table the reader has not taken yet

    std::array<TuningTable, 3> slots{};
    int writeSlot = 0;          // writer only
    std::atomic<int> middle{1}; // slot index, plus freshFlag
    int readSlot = 2;           // reader only
};

/** The tuning of one instance: the loaded scale and mapping with their file names and texts (what the host
    state stores), and the exchange that hands their table to the voices. Loads and resets run on the message
    thread (a lock keeps concurrent loads apart; the audio thread never takes it). */
class SynthTuning
{
public:
    /** Replaces the scale from a .scl text. A refused text leaves the tuning as it was. */
    juce::Result loadScale (const juce::String& text, const juce::String& fileName);
    /** Replaces the mapping from a .kbm text. A refused text leaves the tuning as it was. */
    juce::Result loadMapping (const juce::String& text, const juce::String& fileName);
    /** Scale and mapping together, as a host state stores them (either text may be empty). All or nothing: when
        either is refused, standard tuning is restored and the first message returned. */
    juce::Result loadBoth (const juce::String& scaleText, const juce::String& scaleName,
                           const juce::String& mappingText, const juce::String& mappingName);
    /** Back to standard tuning: 440 x 2^((key - 69) / 12) Hz, every key sounding. */
    void reset();

    /** Tuning files larger than this are refused unread: Scala files are a few kilobytes at most. */
    static constexpr juce::int64 largestFileBytes = 1 << 20;
    /** Reads a tuning file's text; fails (naming the file) when it cannot be read or is too large to be one. */
    static juce::Result readFile (const juce::File& file, juce::String& text);
    /** A file's bytes as text: UTF-8, or Latin-1 byte for byte when they are not UTF-8. */
    static juce::String decodeText (const void* data, size_t size);

    bool isStandard() const;
    juce::String getScaleName() const;
    juce::String getScaleText() const;
    juce::String getScaleDescription() const;
    juce::String getMappingName() const;
    juce::String getMappingText() const;

    /** Audio thread, once per block before any note starts: takes the newest table. */
    const TuningTable& takeLatest() noexcept { return exchange.takeLatest(); }
    /** Audio thread: the table notes start with. */
    const TuningTable& current() const noexcept { return exchange.current(); }

private:
    /** Builds and hands over the table of the loaded scale and mapping. Called with the lock held. */
    void publish();

    juce::CriticalSection lock; // message-thread side only
    bool hasScale = false, hasMapping = false;
    ScalaScale scale;
    KeyboardMapping mapping;
    juce::String scaleName, scaleText, mappingName, mappingText;
    TuningExchange exchange;
};
