// Connection edits reach the network in use whatever path they take: pushes made while no audio runs,
// and switches written by a host alone.

#include "support/RenderHarness.h"
#include "support/TestVoices.h"

#include <gtest/gtest.h>

using namespace test_support;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float voiceLevel = 0.5f;
constexpr float defaultLevel = 0.95f; // "PAREFFECTCONNVOL" default

using Matrix = std::vector<std::vector<int>>;

/** A prepared processor whose voice adds a constant, master gain 1, first block (and rebuild) done. */
struct RoutingEdits : public ::testing::Test
{
    QuvexSynthAudioProcessor processor;

    void SetUp() override
    {
        setParameter (processor, "volumegen", 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);
        installConstantVoice (processor, voiceLevel);
        block ({{0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)}});
        ASSERT_FALSE (processor.matrixChanged.load());
    }

    juce::AudioBuffer<float> block (std::vector<TimedMidi> events = {})
    {
        return render (processor, events, blockSize, blockSize, 2);
    }

    float switchValue (int from, int to) { return processor.getHandle (connectionSwitchId (from, to))->load(); }

    /** Sets one switch the way a host's automation or generic editor does: no rebuild request. */
    void hostSets (int from, int to, float value)
    {
        processor.valueTreeState.getParameter (connectionSwitchId (from, to))->setValueNotifyingHost (value);
    }
};

Matrix defaultMatrixWith (std::initializer_list<std::pair<int, int>> edges)
{
    Matrix matrix (numEffectNodes, std::vector<int> (numEffectNodes, 0));
    matrix[nodeIn][nodeOut] = 1;
    for (const auto& [from, to] : edges)
        matrix[(size_t) from][(size_t) to] = 1;
    return matrix;
}
} // namespace

TEST_F (RoutingEdits, TwoPushesWithoutAudioBetweenThemAreBothKeptAndBothReachTheGraph)
{
    // As in a host that suspends the plug-in, or the Standalone without an audio device.
    auto first = defaultMatrixWith ({{nodeIn, nodeReverb}, {nodeReverb, nodeOut}});
    processor.seyEffectmatrixProcessor (first);
    auto second = defaultMatrixWith ({{nodeIn, nodeReverb}, {nodeReverb, nodeOut}, {nodeIn, nodeChorus}});
    processor.seyEffectmatrixProcessor (second);

    for (const auto& [from, to] : {std::pair{nodeIn, nodeReverb}, {nodeReverb, nodeOut}, {nodeIn, nodeChorus}})
        EXPECT_EQ (switchValue (from, to), 1.0f) << from << "->" << to;
    EXPECT_TRUE (processor.matrixChanged.load());

    block();
    EXPECT_FALSE (processor.matrixChanged.load());
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeReverb], 1);
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeChorus], 1);
    EXPECT_EQ (processor.effectCounts[nodeOut].count, 2); // In and Reverb
    EXPECT_EQ (processor.effectCounts[nodeChorus].count, 1);
    EXPECT_FLOAT_EQ (processor.connectionGains[nodeIn][nodeOut], defaultLevel / 2.0f);
}

TEST_F (RoutingEdits, SwitchChangedByTheHostAloneIsHeardFromTheNextBlock)
{
    auto steady = block();
    EXPECT_NEAR (steady.getSample (0, 100), voiceLevel * defaultLevel, 1e-6f);

    // In -> Out switched off with no request: Out is no longer live, so only the dry part remains,
    // In x (1 - "EFFECTDRYWET") = silence at the default mix of 1.
    hostSets (nodeIn, nodeOut, 0.0f);
    ASSERT_FALSE (processor.matrixChanged.load());
    auto cut = block();
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeOut], 0);
    EXPECT_EQ (processor.effectCounts[nodeOut].count, 0);
    EXPECT_FLOAT_EQ (peak (cut), 0.0f);

    // Switched on again: the connection comes back at its level (its last gain was kept).
    hostSets (nodeIn, nodeOut, 1.0f);
    auto back = block();
    EXPECT_EQ (processor.effectCounts[nodeOut].count, 1);
    EXPECT_NEAR (back.getSample (0, 0), voiceLevel * defaultLevel, 1e-6f);
    EXPECT_NEAR (back.getSample (1, blockSize - 1), voiceLevel * defaultLevel, 1e-6f);
}

TEST_F (RoutingEdits, HostSwitchThatAddsAnInputSplitsTheDestinationsLevel)
{
    // In -> Reverb -> Out added through the host: Out has two live inputs, each at level / 2.
    hostSets (nodeIn, nodeReverb, 1.0f);
    hostSets (nodeReverb, nodeOut, 1.0f);
    block();
    EXPECT_EQ (processor.effectCounts[nodeOut].count, 2);
    EXPECT_EQ (processor.effectCounts[nodeReverb].count, 1);
    EXPECT_FLOAT_EQ (processor.connectionGains[nodeIn][nodeOut], defaultLevel / 2.0f);
    EXPECT_FLOAT_EQ (processor.connectionGains[nodeReverb][nodeOut], defaultLevel / 2.0f);
}

TEST_F (RoutingEdits, PushWritesOnlyTheSwitchesThatChange)
{
    struct Recorder : juce::AudioProcessorListener
    {
        juce::StringArray changed;
        int gestures = 0;
        QuvexSynthAudioProcessor* processor = nullptr;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            changed.add (processor->getParameters()[index]->getName (64));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    } recorder;
    recorder.processor = &processor;
    processor.addListener (&recorder);

    auto matrix = defaultMatrixWith ({{nodeIn, nodeDelay}});
    processor.seyEffectmatrixProcessor (matrix);
    processor.removeListener (&recorder);

    EXPECT_EQ (recorder.changed, juce::StringArray ("EFFECTCONN0-2"));
    EXPECT_EQ (recorder.gestures, 1);
}

TEST_F (RoutingEdits, PushOfAMatrixSmallerThanTwelveByTwelveWritesNothing)
{
    Matrix tooSmall (3, std::vector<int> (3, 1));
    processor.seyEffectmatrixProcessor (tooSmall);
    EXPECT_EQ (switchValue (nodeIn, nodeReverb), 0.0f);
    EXPECT_EQ (switchValue (nodeIn, nodeOut), 1.0f);
    EXPECT_FALSE (processor.matrixChanged.load());
}
