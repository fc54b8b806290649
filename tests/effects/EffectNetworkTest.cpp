/*
 * Plays a held note through QuvexSynthAudioProcessor's effect graph, with its voices replaced by a
 * stub TestVoice. Routing is set as parameters: every connection switch is cleared, the wanted
 * edges and their levels are switched on, and matrixChanged is raised so the graph is rebuilt.
 * Then test_support::render runs blocks of 256 at 48 kHz. The checks cover a fresh instance's
 * fade-in, how two inputs to one node combine, a cycle in the switches, the dry/wet control, the
 * comb filter, tempo-synced rates, every effect parameter at its ends, and that each node alone
 * changes the signal. Every expected level includes masterGain.
 */
#include "engine/EffectGraph.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
using test_support::render;
using test_support::setParameter;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float masterGain = 0.5f; // "volumegen" default

/** A voice that plays a constant level (hz 0) or a sine while its note is held. */
class TestVoice : public juce::SynthesiserVoice
{
public:
    // hz 0 selects a constant output of level; any other hz gives a sine of that amplitude.
    TestVoice (float levelToPlay, double frequency) : level (levelToPlay), hz (frequency) {}
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    // The phase restarts at each note, so the sine begins at 0.
    void startNote (int, float, juce::SynthesiserSound*, int) override { phase = 0.0; }
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override
    {
        // Once stopNote has cleared the note the voice adds nothing.
        if (!isVoiceActive())
            return;
        for (int i = 0; i < numSamples; ++i)
        {
            // The constant path ignores phase, though the phase still advances.
            const auto value = hz == 0.0 ? level : level * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * hz / sampleRate;
            // addSample mixes the same value into every channel on top of what is already in the
            // buffer.
            for (int c = 0; c < output.getNumChannels(); ++c)
                output.addSample (c, startSample + i, value);
        }
    }

private:
    float level;
    double hz, phase = 0.0;
};

class EffectNetwork : public ::testing::Test
{
protected:
    QuvexSynthAudioProcessor processor;

    /** Prepares the processor and replaces its voices by one test voice. */
    void prepareWithVoice (float level, double hz = 0.0)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        // The synth's default voices are dropped. juce::Synthesiser::addVoice takes ownership of
        // the new voice.
        processor.synth.clearVoices();
        processor.synth.addVoice (new TestVoice (level, hz));
    }

    /** Sets the connection switches to exactly the given edges (with their levels) and requests a rebuild,
        as a program change does. */
    void wire (const std::vector<std::pair<std::pair<int, int>, float>>& edges)
    {
        // Every switch is cleared first, including the fresh instance's default routing, so that
        // only the listed edges remain.
        for (int i = 0; i < numEffectNodes; ++i)
            for (int j = 0; j < numEffectNodes; ++j)
                setParameter (processor, connectionSwitchId (i, j), 0.0f);
        for (const auto& [edge, level] : edges)
        {
            setParameter (processor, connectionSwitchId (edge.first, edge.second), 1.0f);
            setParameter (processor, connectionLevelId (edge.first, edge.second), level);
        }
        processor.matrixChanged.store (true);
    }

    juce::AudioBuffer<float> play (int numSamples, int numChannels = 2)
    {
        // A note-on on channel 1, note 60, velocity 1, at sample 0, held for the whole render.
        return render (processor, {{0, juce::MidiMessage::noteOn (1, 60, 1.0f)}}, numSamples, blockSize, numChannels);
    }
};

TEST_F (EffectNetwork, FreshInstanceFadesInToOutThenPassesAtItsLevel)
{
    prepareWithVoice (0.4f);
    const auto out = play (4 * blockSize);
    // 0.5 * 0.4 * 0.95 = 0.19. The fade ramps it linearly over the first block, so sample 128
    // should be 0.095.
    const float full = masterGain * 0.4f * 0.95f;
    for (int n : {0, 64, 128, 255}) // first block: gain ramps 0 -> 0.95
        EXPECT_NEAR (out.getSample (0, n), full * (float) n / blockSize, 1e-5f) << n;
    // From the second block on, the level is steady on channel 1 as well.
    for (int n : {256, 700, 1023})
        EXPECT_NEAR (out.getSample (1, n), full, 1e-6f) << n;
}

TEST_F (EffectNetwork, TwoInputsEachArriveAtHalfTheirLevel)
{
    prepareWithVoice (0.4f);
    setParameter (processor, "TREMOLODEPTH", 0.0f); // transparent
    // Out has two inputs. Tremolo with depth 0 arrives at 0.95, In directly at 0.5, and each is
    // halved: 0.2 * (0.475 + 0.25) = 0.145.
    wire ({{{nodeIn, nodeTremolo}, 1.0f}, {{nodeTremolo, nodeOut}, 0.95f}, {{nodeIn, nodeOut}, 0.5f}});
    const auto out = play (4 * blockSize);
    EXPECT_NEAR (out.getSample (0, 3 * blockSize), masterGain * 0.4f * (0.95f / 2 + 0.5f / 2), 1e-5f);
}

TEST_F (EffectNetwork, CycleFromHostAutomationNeitherRunsNorHangs)
{
    // Reverb <-> Delay both switched on: neither fires; Out still gets In's share but never completes.
    prepareWithVoice (0.4f);
    // Reverb and Delay feed each other, so neither ever has all its inputs.
    wire ({{{nodeIn, nodeOut}, 0.95f},
           {{nodeIn, nodeReverb}, 0.95f},
           {{nodeReverb, nodeDelay}, 0.95f},
           {{nodeDelay, nodeReverb}, 0.95f},
           {{nodeDelay, nodeOut}, 0.95f}});
    const auto out = play (8 * blockSize);
    EXPECT_TRUE (test_support::allFinite (out));
    // Only In's edge arrives, still halved because Out counts two inputs: 0.2 * 0.95 / 2 = 0.095.
    EXPECT_NEAR (out.getSample (0, 5 * blockSize), masterGain * 0.4f * 0.95f / 2, 1e-6f);
    // The delay's time glides up from zero. A smoothed time still at zero therefore shows that its
    // node never processed.
    EXPECT_EQ (processor.effectUnits.delay.getDelayTimeSmoothed(), 0.0f); // the delay never ran
}

TEST_F (EffectNetwork, DryWetZeroGivesTheInputSignal)
{
    // dryWet 0 should pass the voice unchanged; dryWet 1 should leave only the silenced
    // distortion, so 0.
    for (float dryWet : {0.0f, 1.0f})
    {
        QuvexSynthAudioProcessor fresh;
        setParameter (fresh, "EFFECTDRYWET", dryWet);
        // Sqr root at minimum drive and full mix silences the distortion node.
        setParameter (fresh, "DISTMODE", 8.0f);
        setParameter (fresh, "DISTDRIVE", 1.0f);
        setParameter (fresh, "DISTMIX", 1.0f);
        fresh.prepareToPlay (sampleRate, blockSize);
        fresh.synth.clearVoices();
        fresh.synth.addVoice (new TestVoice (0.4f, 0.0));
        for (int i = 0; i < numEffectNodes; ++i)
            for (int j = 0; j < numEffectNodes; ++j)
                setParameter (fresh, connectionSwitchId (i, j), 0.0f);
        setParameter (fresh, connectionSwitchId (nodeIn, nodeDistortion), 1.0f);
        setParameter (fresh, connectionSwitchId (nodeDistortion, nodeOut), 1.0f);
        fresh.matrixChanged.store (true);
        const auto out = render (fresh, {{0, juce::MidiMessage::noteOn (1, 60, 1.0f)}}, 4 * blockSize, blockSize);
        // The expected level is 0.2 at dryWet 0 and 0 at dryWet 1. Each checked sample comes after
        // the fade-in block.
        EXPECT_NEAR (out.getSample (0, 3 * blockSize), masterGain * 0.4f * (1.0f - dryWet), 1e-6f) << dryWet;
    }
}

TEST_F (EffectNetwork, CombFilterNodeTriplesItsInputThroughTheGraph)
{
    prepareWithVoice (0.4f);
    // Delay and depth both 0 make the comb node give three times its input: 0.2 * 3 = 0.6.
    setParameter (processor, "COMBFILTERDELAY", 0.0f);
    setParameter (processor, "COMBFILTERDEPTH", 0.0f);
    wire ({{{nodeIn, nodeCombFilter}, 1.0f}, {{nodeCombFilter, nodeOut}, 1.0f}});
    const auto out = play (4 * blockSize);
    EXPECT_NEAR (out.getSample (0, 3 * blockSize), masterGain * 0.4f * 3.0f, 1e-5f);
}

TEST_F (EffectNetwork, SyncedRatesAndTimesFollowTheHostTempo)
{
    // The play head is set before prepareToPlay and reports 120 bpm.
    test_support::FixedPlayHead playHead;
    playHead.bpm = 120.0;
    processor.setPlayHead (&playHead);
    prepareWithVoice (0.4f);
    setParameter (processor, "TREMOLOSYNC", 1.0f);
    // "1/4" at 120 bpm is 2 Hz, and delay index 11 is a whole note, 2 s (see the TempoSync test).
    setParameter (processor, "TREMOLOFREQSYNC", 6.0f); // "1/4"
    setParameter (processor, "DELAYSYNC", 1.0f);
    setParameter (processor, "DELAYTIMEDELAYSYNC", 11.0f); // "1"
    wire ({{{nodeIn, nodeTremolo}, 1.0f}, {{nodeTremolo, nodeDelay}, 1.0f}, {{nodeDelay, nodeOut}, 1.0f}});
    play (48000);
    // Only the oscillator of the selected wave is checked.
    const auto& tremolo = processor.effectUnits.tremolo.tremoloLfo;
    EXPECT_FLOAT_EQ (tremolo.oscillators[(size_t) tremolo.selectedWave].getFrequency(), 2.0f);
    EXPECT_NEAR (processor.effectUnits.delay.getDelayTimeSmoothed(), 2.0f, 1e-3f);
    // playHead is a local, so the processor must stop pointing at it before the test ends.
    processor.setPlayHead (nullptr);
}

TEST_F (EffectNetwork, AllEffectsChainedStayFiniteWithEveryParameterAtAnEnd)
{
    for (bool atMaximum : {false, true})
    {
        QuvexSynthAudioProcessor fresh;
        // Each effect parameter goes to its minimum on the first pass and its maximum on the
        // second.
        for (int index = 0; index < numEffectParameters; ++index)
        {
            const auto& info = effectParameterInfo[index];
            setParameter (fresh, info.id, atMaximum ? info.maximum : info.minimum);
        }
        for (int i = 0; i < numEffectNodes; ++i)
            for (int j = 0; j < numEffectNodes; ++j)
                setParameter (fresh, connectionSwitchId (i, j), (j == i + 1) ? 1.0f : 0.0f);
        fresh.prepareToPlay (sampleRate, blockSize);
        fresh.synth.clearVoices();
        fresh.synth.addVoice (new TestVoice (1.0f, 220.0));
        // 3 s: at the maximum the fully wet delay is synced to a whole note, 2 s at 120 bpm.
        const int length = 144000;
        const auto out = render (fresh, {{0, juce::MidiMessage::noteOn (1, 60, 1.0f)}}, length, blockSize);
        EXPECT_TRUE (test_support::allFinite (out)) << (atMaximum ? "maximum" : "minimum");
        float tail = 0.0f;
        // The last 6000 samples, 125 ms, must still hold some sound.
        for (int n = length - 6000; n < length; ++n)
            tail = std::max (tail, std::abs (out.getSample (0, n)));
        EXPECT_GT (tail, 0.0f) << (atMaximum ? "maximum" : "minimum"); // still sounding at the end
    }
}

// A node to test alone, plus the parameters set before preparation. Most cases run at defaults.
struct ActCase
{
    const char* name;
    int node;
    std::vector<std::pair<const char*, float>> settings;
};

class EffectNodeActs : public ::testing::TestWithParam<ActCase>
{
};

TEST_P (EffectNodeActs, InEffectOutChangesTheSignalAndStaysFinite)
{
    const auto& c = GetParam();
    // Each run builds a fresh processor routed either In -> node -> Out or straight In -> Out,
    // every edge at level 1.
    const auto run = [&c] (bool withEffect, int numChannels)
    {
        QuvexSynthAudioProcessor processor;
        for (const auto& [id, value] : c.settings)
            setParameter (processor, id, value);
        for (int i = 0; i < numEffectNodes; ++i)
            for (int j = 0; j < numEffectNodes; ++j)
                setParameter (processor, connectionSwitchId (i, j), 0.0f);
        const std::vector<std::pair<int, int>> edges =
            withEffect ? std::vector<std::pair<int, int>>{{nodeIn, c.node}, {c.node, nodeOut}}
                       : std::vector<std::pair<int, int>>{{nodeIn, nodeOut}};
        for (const auto& [from, to] : edges)
        {
            setParameter (processor, connectionSwitchId (from, to), 1.0f);
            setParameter (processor, connectionLevelId (from, to), 1.0f);
        }
        processor.prepareToPlay (sampleRate, blockSize);
        processor.synth.clearVoices();
        processor.synth.addVoice (new TestVoice (0.4f, 440.0));
        return render (processor, {{0, juce::MidiMessage::noteOn (1, 60, 1.0f)}}, 24000, blockSize, numChannels);
    };

    // Stereo first, then mono, since some nodes act on channel 1 only when two channels are
    // active.
    for (int numChannels : {2, 1})
    {
        const auto reference = run (false, numChannels);
        const auto processed = run (true, numChannels);
        ASSERT_TRUE (test_support::allFinite (processed));
        double difference = 0.0;
        // Only the second half, samples 12000 to 23999, is compared, so that fade-in and glides
        // are over.
        for (int n = 12000; n < 24000; ++n)
            difference += std::pow (processed.getSample (0, n) - reference.getSample (0, n), 2.0);
        // The RMS difference must exceed 0.005 against a 0.4 sine.
        EXPECT_GT (std::sqrt (difference / 12000.0), 0.005) << numChannels << " channel(s)";
    }
}

// Four cases set one parameter before the node is tested; the other six rely on the defaults.
const ActCase actCases[] = {
    {"Reverb", nodeReverb, {}},
    {"Delay", nodeDelay, {{"DELAYTIMEDELAY", 0.1f}}},
    {"Chorus", nodeChorus, {}},
    {"Phaser", nodePhaser, {}},
    {"Distortion", nodeDistortion, {}},
    {"Decimator", nodeDecimator, {{"BITDECIMATOR", 4.0f}}},
    {"Vibrato", nodeVibrato, {{"VIBRATOWIDTH", 1.0f}}},
    {"Tremolo", nodeTremolo, {}},
    {"PitchShift", nodePitchShift, {{"PITCHVALUE", 1.0f}}},
    {"CombFilter", nodeCombFilter, {}},
};

// Each test instance is named after its case.
INSTANTIATE_TEST_SUITE_P (Nodes, EffectNodeActs, ::testing::ValuesIn (actCases),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });
} // namespace
