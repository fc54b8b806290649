#include "Phrases.h"

#include <array>

namespace bank_report
{
namespace
{
constexpr int ticksPerQuarter = 960;
constexpr int microsecondsPerQuarterAt120 = 500000;
constexpr int channel = 1;
constexpr int wheelCentre = 8192;
/** The wheel bends one octave at its ends: two semitones are a sixth of its half range. */
constexpr int wheelTwoSemitones = 8192 / 6;
/** Note-offs fall this many ticks before the next beat so that a re-struck note is a new note. */
constexpr int releaseGapTicks = 10;

double ticks (double quarters)
{
    return quarters * ticksPerQuarter;
}

/** A file with a conductor track (tempo 120, 4/4) and one note track named after the phrase. */
juce::MidiFile makeFile (const juce::MidiMessageSequence& notes, const char* description)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterAt120), 0.0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    file.addTrack (conductor);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, description), 0.0);
    track.addSequence (notes, 0.0);
    track.updateMatchedPairs();
    file.addTrack (track);
    return file;
}

void addNote (juce::MidiMessageSequence& sequence, int note, double startQuarter, double lengthQuarters,
              juce::uint8 velocity)
{
    sequence.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), ticks (startQuarter));
    sequence.addEvent (juce::MidiMessage::noteOff (channel, note),
                       ticks (startQuarter + lengthQuarters) - releaseGapTicks);
}

/** Moves the wheel linearly from `from` to `to` over the given quarters, in steps of 1/32 note. */
void addWheelGlide (juce::MidiMessageSequence& sequence, double startQuarter, double lengthQuarters, int from, int to)
{
    constexpr int steps = 16;
    for (int s = 0; s <= steps; ++s)
    {
        const int value = from + (to - from) * s / steps;
        sequence.addEvent (juce::MidiMessage::pitchWheel (channel, juce::jlimit (0, 16383, value)),
                           ticks (startQuarter + lengthQuarters * s / steps));
    }
}

void addPedal (juce::MidiMessageSequence& sequence, double downQuarter, double upQuarter)
{
    constexpr int sustainController = 64;
    sequence.addEvent (juce::MidiMessage::controllerEvent (channel, sustainController, 127), ticks (downQuarter) + 1);
    sequence.addEvent (juce::MidiMessage::controllerEvent (channel, sustainController, 0), ticks (upQuarter) - 2);
}
} // namespace

const std::vector<PhraseDefinition>& shippedPhrases()
{
    static const std::vector<PhraseDefinition> phrases{
        {"dense", "six-note chords, velocity 127, A0-C8, sustain pedal, pitch wheel", &makeDensePhrase},
        {"line", "single-note line, velocities 70-120, legato and staccato", &makeLinePhrase},
        {"chord", "held four-note chord C3 G3 E4 B4, velocity 100, 4 s", &makeHeldChordPhrase},
    };
    return phrases;
}

juce::MidiFile makeDensePhrase()
{
    constexpr juce::uint8 fullVelocity = 127;
    // Per bar: the five lower notes (struck on every beat) and the four melody notes on top of them.
    struct Bar
    {
        std::array<int, 5> chord;
        std::array<int, 4> melody;
    };
    static constexpr std::array<Bar, 6> bars{{
        {{48, 55, 60, 64, 67}, {72, 74, 76, 79}},  // C major around middle C
        {{45, 52, 57, 60, 64}, {69, 72, 76, 74}},  // A minor
        {{65, 72, 77, 81, 84}, {89, 93, 96, 101}}, // F major, high
        {{67, 74, 79, 83, 86}, {91, 93, 96, 98}},  // G major, high
        {{21, 28, 33, 36, 40}, {45, 47, 48, 52}},  // A minor from the lowest A
        {{24, 31, 36, 40, 43}, {48, 50, 52, 55}},  // C major, low
    }};
    // Bar 7: chords spread over the whole keyboard, one per beat.
    static constexpr std::array<std::array<int, 6>, 4> spread{{
        {24, 43, 60, 76, 91, 108},
        {29, 45, 65, 77, 93, 105},
        {31, 47, 62, 79, 95, 103},
        {24, 40, 64, 84, 96, 108},
    }};
    static constexpr std::array<int, 6> finalChord{36, 55, 64, 72, 79, 88};

    juce::MidiMessageSequence notes;
    for (size_t bar = 0; bar < bars.size(); ++bar)
    {
        const double barStart = 4.0 * (double) bar;
        for (int beat = 0; beat < 4; ++beat)
        {
            for (int note : bars[bar].chord)
                addNote (notes, note, barStart + beat, 1.0, fullVelocity);
            addNote (notes, bars[bar].melody[(size_t) beat], barStart + beat, 1.0, fullVelocity);
        }
        addPedal (notes, barStart, barStart + 4.0);
    }
    // Bends: up two semitones and back in bar 2, down and back in bar 4.
    addWheelGlide (notes, 4.0 + 2.0, 1.0, wheelCentre, wheelCentre + wheelTwoSemitones);
    addWheelGlide (notes, 4.0 + 3.0, 0.9, wheelCentre + wheelTwoSemitones, wheelCentre);
    addWheelGlide (notes, 12.0 + 2.0, 1.0, wheelCentre, wheelCentre - wheelTwoSemitones);
    addWheelGlide (notes, 12.0 + 3.0, 0.9, wheelCentre - wheelTwoSemitones, wheelCentre);

    const double spreadStart = 24.0;
    for (int beat = 0; beat < 4; ++beat)
        for (int note : spread[(size_t) beat])
            addNote (notes, note, spreadStart + beat, 1.0, fullVelocity);
    addPedal (notes, spreadStart, spreadStart + 4.0);

    // Bar 8: one held chord, bent up, back, down and back, then the pedal and the keys are released.
    const double finalStart = 28.0;
    for (int note : finalChord)
        addNote (notes, note, finalStart, 4.0, fullVelocity);
    addWheelGlide (notes, finalStart + 1.0, 0.5, wheelCentre, wheelCentre + wheelTwoSemitones);
    addWheelGlide (notes, finalStart + 1.5, 0.5, wheelCentre + wheelTwoSemitones, wheelCentre);
    addWheelGlide (notes, finalStart + 2.0, 0.5, wheelCentre, wheelCentre - wheelTwoSemitones);
    addWheelGlide (notes, finalStart + 2.5, 0.5, wheelCentre - wheelTwoSemitones, wheelCentre);
    addPedal (notes, finalStart, finalStart + 4.0);
    return makeFile (notes, shippedPhrases()[0].description);
}

juce::MidiFile makeLinePhrase()
{
    struct Step
    {
        double start, length; // quarters
        int note;
        juce::uint8 velocity;
    };
    // A length beyond the next start overlaps the next note (legato: mono programs glide).
    static constexpr std::array<Step, 21> steps{{
        {0.0, 1.0, 60, 90},   {1.0, 0.5, 64, 80},   {1.5, 0.5, 67, 100}, {2.0, 1.0, 72, 110}, {3.0, 0.5, 71, 70},
        {3.5, 0.5, 67, 85},   {4.0, 1.6, 69, 95},   {5.5, 0.6, 72, 75},  {6.0, 1.1, 76, 115}, {7.0, 1.0, 74, 90},
        {8.0, 0.25, 79, 120}, {8.5, 0.25, 77, 100}, {9.0, 0.25, 76, 90}, {9.5, 0.25, 74, 80}, {10.0, 1.0, 72, 100},
        {11.0, 1.0, 67, 70},  {12.0, 0.5, 65, 85},  {12.5, 0.5, 64, 80}, {13.0, 0.5, 62, 75}, {13.5, 0.5, 55, 70},
        {14.0, 2.0, 60, 100},
    }};
    juce::MidiMessageSequence notes;
    for (const auto& step : steps)
        addNote (notes, step.note, step.start, step.length, step.velocity);
    return makeFile (notes, shippedPhrases()[1].description);
}

juce::MidiFile makeHeldChordPhrase()
{
    constexpr juce::uint8 velocity = 100;
    constexpr double heldQuarters = 8.0; // 4 s at 120 BPM
    juce::MidiMessageSequence notes;
    for (int note : {48, 55, 64, 71})
        addNote (notes, note, 0.0, heldQuarters, velocity);
    return makeFile (notes, shippedPhrases()[2].description);
}
} // namespace bank_report
