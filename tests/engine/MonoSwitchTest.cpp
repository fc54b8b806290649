// The mono switch with no editor open: the number of sounding voices follows "syhthMono" within one block,
// whether the value comes from host automation, a program chosen through the host's program interface or
// a restored host state.

#include "engine/PitchMeasure.h"
#include "engine/PluginProcessor.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using test_support::render;
using test_support::setParameter;
using test_support::TimedMidi;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Level of a silent note's fundamental relative to the sounding note's, in a quarter-second window (the
// window's own leakage from a neighbouring note stays near 0.01).
constexpr double leakage = 0.05;

double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

int samples (double seconds)
{
    return (int) (seconds * sampleRate);
}

enum class Source
{
    automation,
    hostProgram,
    stateRestore
};

void PrintTo (Source source, std::ostream* os)
{
    *os << (source == Source::automation    ? "automation"
            : source == Source::hostProgram ? "hostProgram"
                                            : "stateRestore");
}

class MonoSwitch : public ::testing::TestWithParam<Source>
{
protected:
    void SetUp() override { processor.prepareToPlay (sampleRate, blockSize); }

    /** Sets "syhthMono" the way the test's source does, between two blocks. */
    void switchMono (bool on)
    {
        switch (GetParam())
        {
            case Source::automation:
                setParameter (processor, "syhthMono", on ? 1.0f : 0.0f);
                break;
            case Source::hostProgram:
            {
                // A program holding the present sound with the mono switch set, chosen as a host does.
                auto program = processor.makeProgramFromCurrentState (on ? "Mono" : "Poly");
                program.mono = on;
                processor.programs.push_back (std::make_unique<QuvexSynthProgram> (program));
                processor.setCurrentProgram ((int) processor.programs.size());
                break;
            }
            case Source::stateRestore:
            {
                QuvexSynthAudioProcessor saved;
                setParameter (saved, "syhthMono", on ? 1.0f : 0.0f);
                juce::MemoryBlock state;
                saved.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }
        }
    }

    /** One block with note-ons at its start. */
    juce::AudioBuffer<float> block (std::initializer_list<int> notesOn = {})
    {
        std::vector<TimedMidi> events;
        for (int note : notesOn)
            events.push_back ({0, juce::MidiMessage::noteOn (1, note, 0.8f)});
        return render (processor, events, blockSize, blockSize);
    }

    std::vector<int> soundingNotes()
    {
        std::vector<int> notes;
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            if (auto* voice = processor.synth.getVoice (i); voice->isVoiceActive())
                notes.push_back (voice->getCurrentlyPlayingNote());
        return notes;
    }

    /** Level of each note's fundamental over the next 0.25 s (the held notes keep sounding). */
    std::vector<double> levelsOf (const std::vector<int>& notes)
    {
        const auto out = render (processor, {}, samples (0.25), blockSize);
        std::vector<double> levels;
        for (int note : notes)
            levels.push_back (
                pitch_measure::magnitudeAt (out.getReadPointer (0), 0, out.getNumSamples(), noteHz (note), sampleRate));
        return levels;
    }

    QuvexSynthAudioProcessor processor;
};

TEST_P (MonoSwitch, OneVoiceSoundsWithinABlockAndSixAgainAfter)
{
    // Three notes held in poly mode (the default sound is a pair of sines).
    block ({60});
    block ({64});
    block ({67});
    ASSERT_EQ (soundingNotes().size(), 3u);

    switchMono (true);
    block();
    EXPECT_EQ (processor.synth.getNumPlayableVoices(), 1);
    EXPECT_EQ (soundingNotes(), std::vector<int> ({67})); // the latest note keeps sounding
    auto levels = levelsOf ({60, 64, 67});
    EXPECT_GT (levels[2], 0.01);
    EXPECT_LT (levels[0], levels[2] * leakage);
    EXPECT_LT (levels[1], levels[2] * leakage);

    // Three more notes held in mono: only the last one sounds.
    block ({72});
    block ({76});
    block ({79});
    EXPECT_EQ (soundingNotes(), std::vector<int> ({79}));
    levels = levelsOf ({72, 76, 79});
    EXPECT_LT (levels[0], levels[2] * leakage);
    EXPECT_LT (levels[1], levels[2] * leakage);

    switchMono (false);
    block();
    EXPECT_EQ (processor.synth.getNumPlayableVoices(), 6);
    block ({48, 52, 55, 57, 59});
    EXPECT_EQ (soundingNotes().size(), 6u); // 79 and five new ones
}

INSTANTIATE_TEST_SUITE_P (Sources, MonoSwitch,
                          ::testing::Values (Source::automation, Source::hostProgram, Source::stateRestore),
                          [] (const auto& testInfo)
                          {
                              return std::string (testInfo.param == Source::automation    ? "Automation"
                                                  : testInfo.param == Source::hostProgram ? "HostProgram"
                                                                                          : "StateRestore");
                          });

double frequencyBetween (const juce::AudioBuffer<float>& out, double from, double to)
{
    return pitch_measure::zeroCrossingFrequency (out.getReadPointer (0), samples (from), samples (to - from),
                                                 sampleRate);
}

TEST (MonoSwitchGlide, ANoteHeldAcrossTheSwitchKeepsItsPitch)
{
    // With the slowest glide, a held note must not start sliding from wherever its voice glided last.
    QuvexSynthAudioProcessor processor;
    setParameter (processor, "gliss", 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);
    render (processor,
            {{0, juce::MidiMessage::noteOn (1, 45, 0.8f)}, {samples (0.1), juce::MidiMessage::noteOff (1, 45)}},
            samples (1.5), blockSize);
    render (processor,
            {{0, juce::MidiMessage::noteOn (1, 57, 0.8f)}, {samples (0.1), juce::MidiMessage::noteOn (1, 69, 0.8f)}},
            samples (0.3), blockSize);
    setParameter (processor, "syhthMono", 1.0f);
    const auto out = render (processor, {}, samples (0.5), blockSize);
    EXPECT_NEAR (frequencyBetween (out, 0.05, 0.5), 440.0, 0.5);
}

TEST (MonoSwitchGlide, NotesAfterTheSwitchGlideAsOnAFreshlyPreparedMonoVoice)
{
    // gliss 1: 440 -> 880 Hz takes 2 x 440 / 250 = 3.52 s; the first note after the switch starts at its pitch.
    QuvexSynthAudioProcessor processor;
    setParameter (processor, "gliss", 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);
    render (processor,
            {{0, juce::MidiMessage::noteOn (1, 40, 0.8f)},
             {0, juce::MidiMessage::noteOn (1, 90, 0.8f)},
             {samples (0.1), juce::MidiMessage::allNotesOff (1)}},
            samples (1.5), blockSize);
    setParameter (processor, "syhthMono", 1.0f);
    const auto out = render (
        processor,
        {{0, juce::MidiMessage::noteOn (1, 69, 0.8f)}, {samples (0.5), juce::MidiMessage::noteOn (1, 81, 0.8f)}},
        samples (4.6), blockSize);
    EXPECT_NEAR (frequencyBetween (out, 0.05, 0.45), 440.0, 0.5);
    EXPECT_NEAR (frequencyBetween (out, 0.5 + 1.76 - 0.05, 0.5 + 1.76 + 0.05), 660.0, 10.0);
    EXPECT_NEAR (frequencyBetween (out, 0.5 + 3.7, 4.6), 880.0, 0.5);
}
} // namespace
