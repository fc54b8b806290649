#include "engine/SynthVoice.h"
#include "engine/PitchMeasure.h"
#include "engine/PluginProcessor.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using test_support::render;
using test_support::setParameter;
using test_support::TimedMidi;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

int seconds (double s)
{
    return (int) (s * sampleRate);
}
TimedMidi on (double at, int note, float velocity = 0.8f)
{
    return {seconds (at), juce::MidiMessage::noteOn (1, note, velocity)};
}
TimedMidi off (double at, int note)
{
    return {seconds (at), juce::MidiMessage::noteOff (1, note)};
}
TimedMidi wheel (double at, int value)
{
    return {seconds (at), juce::MidiMessage::pitchWheel (1, value)};
}

double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** A processor prepared at 48 kHz, with parameters set before preparation (so "syhthMono" decides the
    number of voices). */
std::unique_ptr<QuvexSynthAudioProcessor>
makeProcessor (const std::vector<std::pair<const char*, float>>& settings = {})
{
    auto processor = std::make_unique<QuvexSynthAudioProcessor>();
    for (const auto& [id, value] : settings)
        setParameter (*processor, id, value);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

double frequencyBetween (const juce::AudioBuffer<float>& out, double from, double to)
{
    return pitch_measure::zeroCrossingFrequency (out.getReadPointer (0), seconds (from), seconds (to - from),
                                                 sampleRate);
}

int activeVoices (QuvexSynthAudioProcessor& processor)
{
    int count = 0;
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        count += processor.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
    return count;
}

TEST (SynthVoice, SoundsAfterNoteOnAndFallsSilentAfterRelease)
{
    auto processor = makeProcessor();
    const auto out = render (*processor, {on (0.0, 69), off (0.5, 69)}, seconds (2.5), blockSize);
    ASSERT_TRUE (test_support::allFinite (out));
    // Two sine sets at 0.1 x 0.8 x (1 + 0.8 x 0.8) x sustain 0.8^2, through the network (0.95) and the
    // master volume (0.5): a peak of some 0.04.
    EXPECT_GT (test_support::peak (out, seconds (0.2), seconds (0.2)), 0.02f);
    EXPECT_LT (test_support::peak (out, seconds (0.2), seconds (0.2)), 0.1f);
    // Release 0.8 s: silent well after it, and the voice is free again.
    EXPECT_EQ (test_support::peak (out, seconds (2.0), seconds (0.5)), 0.0f);
    EXPECT_EQ (activeVoices (*processor), 0);
}

TEST (SynthVoice, PitchDoublesPerOctave)
{
    std::vector<double> measured;
    for (int note : {45, 57, 69, 81, 93})
    {
        auto processor = makeProcessor();
        const auto out = render (*processor, {on (0.0, note)}, seconds (1.2), blockSize);
        measured.push_back (frequencyBetween (out, 0.2, 1.2));
        EXPECT_NEAR (measured.back(), noteHz (note), noteHz (note) * 1.0e-3) << "note " << note;
    }
    for (size_t i = 1; i < measured.size(); ++i)
        EXPECT_NEAR (measured[i] / measured[i - 1], 2.0, 0.01);
}

TEST (SynthVoice, OctaveAndFineTuneShiftBothSets)
{
    // Octave is an exponent of 2 and fine tune counts semitones.
    auto processor = makeProcessor ({{"ocatave", 1.0f}, {"ocatave2", 1.0f}, {"finetune", 7.0f}, {"finetune2", 7.0f}});
    const auto out = render (*processor, {on (0.0, 57)}, seconds (1.0), blockSize);
    const double expected = noteHz (57) * 2.0 * std::pow (1.0594631, 7.0);
    EXPECT_NEAR (frequencyBetween (out, 0.2, 1.0), expected, expected * 1.0e-3);
}

TEST (SynthVoice, AtMostSixVoicesAndOneInMono)
{
    for (const bool mono : {false, true})
    {
        auto processor = makeProcessor ({{"syhthMono", mono ? 1.0f : 0.0f}});
        std::vector<TimedMidi> events;
        for (int i = 0; i < 8; ++i)
            events.push_back (on (0.01 * i, 60 + i));
        const auto out = render (*processor, events, seconds (0.5), blockSize);
        EXPECT_EQ (processor->synth.getNumPlayableVoices(), mono ? 1 : 6);
        EXPECT_EQ (activeVoices (*processor), mono ? 1 : 6);
        if (mono)
        {
            // The last note stole the only voice.
            auto* voice = dynamic_cast<SynthVoice*> (processor->synth.getVoice (0));
            ASSERT_NE (voice, nullptr);
            EXPECT_EQ (voice->getCurrentlyPlayingNote(), 67);
        }
    }
}

// Pitch wheel: 16383 raises by almost an octave, 0 lowers by one, 8192 is the rest position; both at
// note start and while the note is held.
struct WheelCase
{
    const char* name;
    int value;
    double factor;
};

// Test names come from the name field; printing the rest byte by byte would read padding.
void PrintTo (const WheelCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class PitchWheel : public ::testing::TestWithParam<WheelCase>
{
};

TEST_P (PitchWheel, BendsAtNoteStartAndWhileHeld)
{
    const auto param = GetParam();
    {
        auto processor = makeProcessor();
        const auto out = render (*processor, {wheel (0.0, param.value), on (0.01, 69)}, seconds (1.0), blockSize);
        EXPECT_NEAR (frequencyBetween (out, 0.3, 1.0), 440.0 * param.factor, 440.0 * param.factor * 1.0e-3);
    }
    {
        auto processor = makeProcessor();
        const auto out = render (*processor, {on (0.0, 69), wheel (0.5, param.value)}, seconds (1.2), blockSize);
        EXPECT_NEAR (frequencyBetween (out, 0.1, 0.45), 440.0, 0.5);
        EXPECT_NEAR (frequencyBetween (out, 0.6, 1.2), 440.0 * param.factor, 440.0 * param.factor * 1.0e-3);
    }
}

INSTANTIATE_TEST_SUITE_P (SynthVoice, PitchWheel,
                          ::testing::Values (WheelCase{"Top", 16383, std::pow (2.0, 8191.0 / 8192.0)},
                                             WheelCase{"Bottom", 0, 0.5}, WheelCase{"Centre", 8192, 1.0}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SynthVoice, RingReplacesSetTwoByAQuarterOfTheProduct)
{
    // Set 1 silent in the mix (its dry output still feeds the ring): with ring 0 set 2 plays its sine
    // at the note; with ring 1 the product of two equal sines moves the energy to twice the note.
    const double f = noteHz (57);
    std::vector<double> atNote, atDouble;
    for (float ring : {0.0f, 1.0f})
    {
        auto processor = makeProcessor ({{"volumeosc1", 0.0f}, {"ring", ring}});
        const auto out = render (*processor, {on (0.0, 57)}, seconds (1.5), blockSize);
        atNote.push_back (
            pitch_measure::magnitudeAt (out.getReadPointer (0), seconds (1.0), seconds (0.5), f, sampleRate));
        atDouble.push_back (
            pitch_measure::magnitudeAt (out.getReadPointer (0), seconds (1.0), seconds (0.5), 2.0 * f, sampleRate));
    }
    EXPECT_GT (atNote[0], 100.0 * atDouble[0]);
    EXPECT_GT (atDouble[1], 100.0 * atNote[1]);
    // Levels, before the network (0.95) and master volume (0.5), with a = 0.8 x 1.64 x 0.64 = 0.83968:
    // ring 0: set 2 at volume 0.1 x a, half of it in each channel; ring 1: a^2 / 4 x 1/2 (the 2f part of
    // sin^2), half in each channel. The filter passes both at close to unity.
    const double a = 0.8 * (1.0 + 0.8 * 0.8) * 0.64;
    EXPECT_NEAR (atNote[0], 0.475 * 0.5 * 0.1 * a, 0.475 * 0.5 * 0.1 * a * 0.05);
    EXPECT_NEAR (atDouble[1], 0.475 * 0.5 * a * a * 0.25 * 0.5, 0.475 * 0.5 * a * a * 0.25 * 0.5 * 0.05);
}

TEST (SynthVoice, WaveFolderFoldsOnceAtOneMinusWvefront)
{
    // The same note with and without the folder: after the network's fade-in the output is a fixed gain
    // (0.95 x 0.5) times the voice, so the folded render must equal the fold of the plain one.
    auto plainProcessor = makeProcessor();
    auto foldedProcessor = makeProcessor ({{"wvefront", 0.99f}});
    const std::vector<TimedMidi> events{on (0.0, 64, 1.0f)};
    const auto plain = render (*plainProcessor, events, seconds (0.5), blockSize);
    const auto folded = render (*foldedProcessor, events, seconds (0.5), blockSize);
    constexpr double gain = 0.95 * 0.5;
    const double threshold = 1.0 - (double) (float) 0.99;
    int foldedSamples = 0;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = blockSize; i < plain.getNumSamples(); ++i)
        {
            const double v = plain.getSample (c, i) / gain;
            double expected = v;
            if (v > threshold)
                expected = threshold - (v - threshold);
            else if (v < -threshold)
                expected = -threshold + (-threshold - v);
            foldedSamples += expected != v ? 1 : 0;
            ASSERT_NEAR (folded.getSample (c, i), expected * gain, 2.0e-6) << "channel " << c << " sample " << i;
        }
    }
    EXPECT_GT (foldedSamples, plain.getNumSamples() / 2);
}

TEST (SynthVoice, MonoGlideOfFourHundredFortyHertzTakesThreePointFiveSeconds)
{
    // gliss 1: glide time = 2 x |jump| / 250 s, so 440 -> 880 Hz takes 3.52 s, linearly in Hz.
    auto processor = makeProcessor ({{"syhthMono", 1.0f}, {"gliss", 1.0f}});
    const auto out = render (*processor, {on (0.0, 69), on (0.5, 81)}, seconds (4.6), blockSize);
    EXPECT_NEAR (frequencyBetween (out, 0.05, 0.45), 440.0, 0.5); // the first note starts at its pitch
    EXPECT_NEAR (frequencyBetween (out, 0.5 + 1.76 - 0.05, 0.5 + 1.76 + 0.05), 660.0, 10.0);
    EXPECT_LT (frequencyBetween (out, 0.5 + 3.2, 0.5 + 3.3), 860.0);
    EXPECT_NEAR (frequencyBetween (out, 0.5 + 3.7, 4.6), 880.0, 0.5);
}

TEST (SynthVoice, MonoWithoutGlissJumpsAtOnce)
{
    auto processor = makeProcessor ({{"syhthMono", 1.0f}, {"gliss", 0.0f}});
    const auto out = render (*processor, {on (0.0, 69), on (0.5, 81)}, seconds (1.0), blockSize);
    EXPECT_NEAR (frequencyBetween (out, 0.52, 1.0), 880.0, 1.0);
}

TEST (SynthVoice, HeldMonoNoteFollowsThePitchWheel)
{
    auto processor = makeProcessor ({{"syhthMono", 1.0f}, {"gliss", 1.0f}});
    const auto out = render (*processor, {on (0.0, 69), wheel (0.5, 16383)}, seconds (1.2), blockSize);
    EXPECT_NEAR (frequencyBetween (out, 0.6, 1.2), 440.0 * std::pow (2.0, 8191.0 / 8192.0), 1.0);
}

// Voices stay active while an amplitude envelope runs, whatever the volume or the filter envelope.
struct FreeingCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    double checkAt; // seconds after the note-off at 0.3 s
    bool expectActive;
};

// Test names come from the name field; printing the rest byte by byte would read padding.
void PrintTo (const FreeingCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class VoiceFreeing : public ::testing::TestWithParam<FreeingCase>
{
};

TEST_P (VoiceFreeing, FollowsTheAmplitudeEnvelopes)
{
    const auto& param = GetParam();
    auto processor = makeProcessor (param.settings);
    render (*processor, {on (0.0, 60), off (0.3, 60)}, seconds (0.3 + param.checkAt), blockSize);
    EXPECT_EQ (activeVoices (*processor), param.expectActive ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P (
    SynthVoice, VoiceFreeing,
    ::testing::Values (FreeingCase{"SilentSetTwoStillHolds",
                                   {{"volumeosc2", 0.0f}, {"releaseEnvAmp", 0.05f}, {"releaseEnvAmp2", 2.0f}},
                                   1.0,
                                   true},
                       FreeingCase{"FreedWhenBothFinish",
                                   {{"volumeosc2", 0.0f}, {"releaseEnvAmp", 0.05f}, {"releaseEnvAmp2", 0.05f}},
                                   0.3,
                                   false},
                       FreeingCase{"FilterEnvelopeDoesNotHold",
                                   {{"releaseEnvAmp", 0.05f},
                                    {"releaseEnvAmp2", 0.05f},
                                    {"releaseEnvFilter", 5.0f},
                                    {"releaseEnvFilter2", 5.0f}},
                                   0.3,
                                   false}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// The voice on its own, in a synthesiser of its own, to see exactly what it writes.

struct VoiceRig
{
    explicit VoiceRig (const std::vector<std::pair<const char*, float>>& settings = {})
    {
        for (const auto& [id, value] : settings)
            setParameter (processor, id, value);
        processor.prepareToPlay (sampleRate, blockSize);
        synth.addSound (new SynthSound());
        voice = new SynthVoice (&processor.waveTables, processor.synthParameters, 0, &processor.lfoWaveTables);
        voice->setCurrentPlaybackSampleRate (sampleRate);
        voice->prepare_to_play (sampleRate, blockSize);
        synth.addVoice (voice);
        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    juce::AudioBuffer<float> play (int note, float velocity, int numChannels, int numSamples)
    {
        synth.noteOn (1, note, velocity);
        juce::AudioBuffer<float> out (numChannels, numSamples);
        out.clear();
        for (int start = 0; start < numSamples; start += blockSize)
            voice->renderNextBlock (out, start, juce::jmin (blockSize, numSamples - start));
        return out;
    }

    QuvexSynthAudioProcessor processor;
    juce::Synthesiser synth;
    SynthVoice* voice = nullptr;
};

TEST (SynthVoice, MonoBusGetsTheMixOfThePair)
{
    const std::vector<std::pair<const char*, float>> settings{
        {"oscpan", -1.0f}, {"oscpan2", 0.6f}, {"waveselect2", 1.0f}};
    VoiceRig stereoRig (settings), monoRig (settings);
    const auto stereo = stereoRig.play (60, 0.9f, 2, seconds (0.3));
    const auto mono = monoRig.play (60, 0.9f, 1, seconds (0.3));
    for (int i = 0; i < stereo.getNumSamples(); ++i)
        ASSERT_NEAR (mono.getSample (0, i), 0.5f * (stereo.getSample (0, i) + stereo.getSample (1, i)), 1.0e-7f);
    EXPECT_GT (test_support::rms (mono, 0), 0.005f);
}

TEST (SynthVoice, ExtremeSettingsStayFinite)
{
    // Everything at the end of its range that drives levels or frequencies up.
    const std::vector<std::pair<const char*, float>> settings{{"fm", 8.0f},
                                                              {"ring", 1.0f},
                                                              {"wvefront", 0.99f},
                                                              {"q", 1.0f},
                                                              {"q2", 1.0f},
                                                              {"cutoff", 1.0f},
                                                              {"cutoff2", 1.0f},
                                                              {"envVelEnvAmp", 5.0f},
                                                              {"envVelEnvAmp2", 5.0f},
                                                              {"envVelEnvFilter", 100.0f},
                                                              {"envVelEnvFilter2", 100.0f},
                                                              {"ocatave", 2.0f},
                                                              {"ocatave2", 2.0f},
                                                              {"finetune", 12.0f},
                                                              {"finetune2", 12.0f},
                                                              {"oscsync", 12.0f},
                                                              {"oscsync2", 11.3f},
                                                              {"waveselect", 3.0f},
                                                              {"waveselect2", 1.0f},
                                                              {"sustainEnvAmp", 1.0f},
                                                              {"sustainEnvAmp2", 1.0f},
                                                              {"envGainEnvAmp", 1.0f},
                                                              {"envGainEnvAmp2", 1.0f}};
    VoiceRig rig (settings);
    // Every LFO at full rate and depth, square wave.
    for (const juce::String prefix : {"", "_2"})
        for (int n = 1; n <= 5; ++n)
        {
            const juce::String suffix = n == 1 ? juce::String() : juce::String (n);
            setParameter (rig.processor, prefix + "lforate" + suffix, 10.0f);
            setParameter (rig.processor, prefix + "lfodept" + suffix, n == 3 ? 10.0f : 1.0f);
            setParameter (rig.processor, prefix + "lfotypr" + suffix, 3.0f);
        }
    const auto out = rig.play (127, 1.0f, 2, seconds (2.0));
    EXPECT_TRUE (test_support::allFinite (out));
    EXPECT_LT (test_support::peak (out), 1.0e9f);
    EXPECT_GT (test_support::peak (out), 0.0f);
}

TEST (SynthVoice, SquareAmpLfoGatesBetweenSilenceAndDoubleLevel)
{
    // LFO 1 of set 1 at 2 Hz, square, depth 1: (1 + lfo) is 2 for the first quarter second of each cycle
    // and 0 for the second. Set 2 is muted so that set 1 is heard alone.
    const std::vector<std::pair<const char*, float>> common{{"volumeosc2", 0.0f}};
    auto gatedSettings = common;
    gatedSettings.insert (gatedSettings.end(), {{"lforate", 2.0f}, {"lfodept", 1.0f}, {"lfotypr", 3.0f}});
    VoiceRig plainRig (common), gatedRig (gatedSettings);
    const auto plain = plainRig.play (57, 0.8f, 2, seconds (1.0));
    const auto gated = gatedRig.play (57, 0.8f, 2, seconds (1.0));
    const int window = seconds (0.15);
    EXPECT_NEAR (test_support::rms (gated, 0, seconds (0.55), window) /
                     test_support::rms (plain, 0, seconds (0.55), window),
                 2.0, 0.02);
    EXPECT_LT (test_support::rms (gated, 0, seconds (0.8), window),
               1.0e-4f * test_support::rms (plain, 0, seconds (0.8), window));
}

TEST (SynthVoice, PanLfoSwingsBetweenChannels)
{
    // LFO 5 with depth 1 on a centred set: the square wave throws the set fully right, then fully left.
    const std::vector<std::pair<const char*, float>> settings{
        {"volumeosc2", 0.0f}, {"lforate5", 2.0f}, {"lfodept5", 1.0f}, {"lfotypr5", 3.0f}};
    VoiceRig rig (settings);
    const auto out = rig.play (57, 0.8f, 2, seconds (1.0));
    const int window = seconds (0.15);
    EXPECT_LT (test_support::rms (out, 0, seconds (0.55), window),
               1.0e-4f * test_support::rms (out, 1, seconds (0.55), window));
    EXPECT_LT (test_support::rms (out, 1, seconds (0.8), window),
               1.0e-4f * test_support::rms (out, 0, seconds (0.8), window));
}
} // namespace
