// The instrument sleeps through silence (no voice, every node below -120 dBFS) and wakes on the next
// note as if it had rendered the silence in full.

#include "engine/EffectGraph.h"
#include "engine/SynthVoice.h"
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
using test_support::TimedMidi;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int samplesPerSecond = (int) sampleRate;

/** A network and its settings, applied to a fresh processor before preparation. */
struct Patch
{
    const char* name;
    std::vector<std::pair<int, int>> chain; // connections; empty: the default In -> Out
    std::vector<std::pair<const char*, float>> settings;
};

void applyPatch (QuvexSynthAudioProcessor& processor, const Patch& patch)
{
    if (!patch.chain.empty())
    {
        for (int i = 0; i < numEffectNodes; ++i)
            for (int j = 0; j < numEffectNodes; ++j)
                setParameter (processor, connectionSwitchId (i, j), 0.0f);
        for (const auto& [from, to] : patch.chain)
            setParameter (processor, connectionSwitchId (from, to), 1.0f);
        processor.matrixChanged.store (true);
    }
    for (const auto& [id, value] : patch.settings)
        setParameter (processor, id, value);
}

/** Largest difference between two renders, over both channels. */
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
            largest = std::max (largest, std::abs (a.getSample (c, n) - b.getSample (c, n)));
    return largest;
}

std::uint64_t voiceRenderCalls (QuvexSynthAudioProcessor& processor)
{
    std::uint64_t calls = 0;
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<SynthVoice*> (processor.synth.getVoice (i)))
            calls += voice->getRenderCalls();
    return calls;
}

const Patch defaultNetwork{"DefaultNetwork", {}, {}};
// Tails: a reverb into a delay whose repeats are 0.3 s apart; both fall below -120 dBFS some five
// seconds after the notes end. (At larger rooms the reverb's denormal guard keeps a rounding pattern
// circulating for good, above -120 dBFS; the sleep path clears it with the tail.)
const Patch reverbAndDelay{"ReverbAndDelay",
                           {{nodeIn, nodeReverb}, {nodeReverb, nodeDelay}, {nodeDelay, nodeOut}},
                           {{"REVERBROOMSIZE", 0.3f},
                            {"REVERBWETLEVEL", 0.4f},
                            {"DELAYTIMEDELAY", 0.3f},
                            {"DELAYFEEDBACKDELAY", 0.4f},
                            {"DELAYDREYWETDELAY", 0.5f}}};
// Every effect that moves with time while silent: LFOs, glides, tap phases.
const Patch modulatedChain{"ModulatedChain",
                           {{nodeIn, nodeChorus},
                            {nodeChorus, nodePhaser},
                            {nodePhaser, nodeDistortion},
                            {nodeDistortion, nodeDecimator},
                            {nodeDecimator, nodeVibrato},
                            {nodeVibrato, nodeTremolo},
                            {nodeTremolo, nodePitchShift},
                            {nodePitchShift, nodeCombFilter},
                            {nodeCombFilter, nodeOut}},
                           {{"CHORUSRATE", 0.7f},
                            {"PHASERRATE", 0.3f},
                            {"DISTMODE", 1.0f},
                            {"VIBRATOLFOFREQ", 1.3f},
                            {"VIBRATOWIDTH", 0.5f},
                            {"TREMOLOFREQ", 2.1f},
                            {"TREMOLODEPTH", 0.6f},
                            {"PITCHVALUE", 0.5f},
                            {"COMBFILTERLFOFREQ", 0.9f},
                            {"COMBFILTERDELAY", 4.0f},
                            {"COMBFILTERDEPTH", 0.5f}}};

class SleepPath : public ::testing::TestWithParam<Patch>
{
protected:
    /** Renders events over numSamples with the sleep path on or off; sleptAt tells whether the processor
        was asleep after the block before sample `checkAt`. */
    static juce::AudioBuffer<float> renderPatch (const Patch& patch, bool sleepAllowed,
                                                 const std::vector<TimedMidi>& events, int numSamples, int checkAt = 0,
                                                 bool* sleptAt = nullptr)
    {
        QuvexSynthAudioProcessor processor;
        applyPatch (processor, patch);
        processor.setSleepAllowed (sleepAllowed);
        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> output (2, numSamples);
        // In two parts, to see whether it slept on the way.
        const int half = (checkAt / blockSize) * blockSize;
        const auto first = render (processor, events, half, blockSize);
        if (sleptAt != nullptr)
            *sleptAt = processor.isAsleep();
        std::vector<TimedMidi> later;
        for (const auto& event : events)
            if (event.samplePosition >= half)
                later.push_back ({event.samplePosition - half, event.message});
        const auto second = render (processor, later, numSamples - half, blockSize);
        for (int c = 0; c < 2; ++c)
        {
            output.copyFrom (c, 0, first, c, 0, half);
            output.copyFrom (c, half, second, c, 0, numSamples - half);
        }
        return output;
    }
};

TEST_P (SleepPath, NoteAfterTenSecondsOfSilenceSoundsAsWithoutSleep)
{
    // A chord with a release, ten seconds of silence with a pitch-wheel move in it, then a note that
    // starts in the middle of a block.
    const int wakeAt = 12 * samplesPerSecond + 77;
    const std::vector<TimedMidi> events{{0, juce::MidiMessage::noteOn (1, 60, 0.9f)},
                                        {0, juce::MidiMessage::noteOn (1, 67, 0.7f)},
                                        {samplesPerSecond / 2, juce::MidiMessage::noteOff (1, 60)},
                                        {samplesPerSecond / 2, juce::MidiMessage::noteOff (1, 67)},
                                        {9 * samplesPerSecond, juce::MidiMessage::pitchWheel (1, 9000)},
                                        {wakeAt, juce::MidiMessage::noteOn (1, 64, 0.8f)},
                                        {wakeAt + samplesPerSecond / 2, juce::MidiMessage::noteOff (1, 64)}};
    const int length = wakeAt + 2 * samplesPerSecond;
    bool slept = false;
    const auto withSleep = renderPatch (GetParam(), true, events, length, wakeAt, &slept);
    const auto withoutSleep = renderPatch (GetParam(), false, events, length);
    EXPECT_TRUE (slept);
    EXPECT_GT (test_support::peak (withSleep, wakeAt, samplesPerSecond), 0.01f); // the note sounds
    EXPECT_LE (largestDifference (withSleep, withoutSleep), SleepState::restLevel);
}

TEST_P (SleepPath, NoteDuringAnAudibleTailIsSampleIdentical)
{
    // The second note comes 0.3 s after the first one's release: nothing has had time to fall silent.
    const int secondAt = samplesPerSecond + 123;
    const std::vector<TimedMidi> events{{0, juce::MidiMessage::noteOn (1, 60, 0.9f)},
                                        {secondAt - samplesPerSecond * 3 / 10, juce::MidiMessage::noteOff (1, 60)},
                                        {secondAt, juce::MidiMessage::noteOn (1, 72, 0.8f)},
                                        {secondAt + samplesPerSecond / 4, juce::MidiMessage::noteOff (1, 72)}};
    const int length = secondAt + samplesPerSecond;
    const auto withSleep = renderPatch (GetParam(), true, events, length);
    const auto withoutSleep = renderPatch (GetParam(), false, events, length);
    EXPECT_EQ (largestDifference (withSleep, withoutSleep), 0.0f);
}

TEST_P (SleepPath, AfterTheTailsEndOutputIsExactZerosAndNoVoiceOrEffectRuns)
{
    QuvexSynthAudioProcessor processor;
    applyPatch (processor, GetParam());
    processor.prepareToPlay (sampleRate, blockSize);
    render (processor,
            {{0, juce::MidiMessage::noteOn (1, 60, 0.9f)}, {samplesPerSecond / 4, juce::MidiMessage::noteOff (1, 60)}},
            20 * samplesPerSecond, blockSize);
    ASSERT_TRUE (processor.isAsleep());

    const auto voiceCalls = voiceRenderCalls (processor);
    const auto effectBlocks = processor.getEffectBlocksProcessed();
    processor.fftBlockReady.store (false); // as the spectrum view does after taking a block
    const auto silence = render (processor, {}, samplesPerSecond, blockSize);
    EXPECT_EQ (test_support::peak (silence), 0.0f);
    EXPECT_EQ (voiceRenderCalls (processor), voiceCalls);
    EXPECT_EQ (processor.getEffectBlocksProcessed(), effectBlocks);

    // The editor's views show silence: meters at their floor, an empty scope trace, a silent spectrum.
    EXPECT_EQ (processor.getMeterLevel (0), QuvexSynthAudioProcessor::meterFloorDb);
    EXPECT_EQ (processor.getMeterLevel (1), QuvexSynthAudioProcessor::meterFloorDb);
    std::vector<float> trace (QuvexSynthAudioProcessor::scopeSize, 1.0f);
    processor.copyScopeSnapshot (trace.data(), (int) trace.size());
    for (float sample : trace)
        ASSERT_EQ (sample, 0.0f);
    ASSERT_TRUE (processor.fftBlockReady.load());
    for (float value : processor.fftData)
        ASSERT_EQ (value, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Networks, SleepPath, ::testing::Values (defaultNetwork, reverbAndDelay, modulatedChain),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST (SleepPathWaking, NetworkChangedWhileAsleepIsHeardAtTheNextNote)
{
    // The reverb is switched in while the instrument sleeps, with a rebuild request (a program change, the
    // routing window) or by the switches alone (host automation); the next note is heard through it,
    // exactly as without sleep.
    const Patch reverb{"Reverb", {{nodeIn, nodeReverb}, {nodeReverb, nodeOut}}, {{"REVERBWETLEVEL", 0.8f}}};
    for (const bool withRequest : {true, false})
    {
        SCOPED_TRACE (withRequest ? "rebuild requested" : "switches alone");
        const auto run = [&] (bool sleepAllowed, bool& wasAsleep)
        {
            QuvexSynthAudioProcessor processor;
            processor.setSleepAllowed (sleepAllowed);
            processor.prepareToPlay (sampleRate, blockSize);
            render (processor, {}, samplesPerSecond, blockSize);
            wasAsleep = processor.isAsleep();
            applyPatch (processor, reverb);
            if (!withRequest)
                processor.matrixChanged.store (false);
            render (processor, {}, blockSize * 3, blockSize);
            return render (processor, {{100, juce::MidiMessage::noteOn (1, 57, 1.0f)}}, samplesPerSecond, blockSize);
        };
        bool slept = false, unused = false;
        const auto withSleep = run (true, slept);
        const auto withoutSleep = run (false, unused);
        EXPECT_TRUE (slept);
        EXPECT_EQ (largestDifference (withSleep, withoutSleep), 0.0f);
    }
}

TEST (SleepPathWaking, ControllersReachTheSynthesiserAndTheOnScreenKeyboardWakesIt)
{
    QuvexSynthAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    render (processor, {}, samplesPerSecond, blockSize);
    ASSERT_TRUE (processor.isAsleep());

    // The sustain pedal goes down while asleep: it stays asleep, but the pedal is held.
    render (processor, {{10, juce::MidiMessage::controllerEvent (1, 64, 127)}}, blockSize, blockSize);
    EXPECT_TRUE (processor.isAsleep());

    processor.keyboardState.noteOn (1, 60, 0.8f);
    const auto played = render (processor, {}, samplesPerSecond / 2, blockSize);
    EXPECT_FALSE (processor.isAsleep());
    EXPECT_GT (test_support::peak (played), 0.01f);

    // Released on the keyboard, the note goes on under the pedal long after its 0.8 s release.
    processor.keyboardState.noteOff (1, 60, 0.0f);
    const auto held = render (processor, {}, 3 * samplesPerSecond, blockSize);
    EXPECT_GT (test_support::peak (held, 5 * samplesPerSecond / 2, samplesPerSecond / 2), 0.01f);
}
} // namespace

TEST (SleepPathReverb, ARoundingPatternThatNeverDecaysDoesNotKeepItAwake)
{
    // A large room: the reverb's denormal guard keeps a few rounding steps circulating in its combs for
    // good, some -110 dBFS at the output. That is no tail; the instrument still falls asleep.
    QuvexSynthAudioProcessor processor;
    applyPatch (processor, {"BigRoom",
                            {{nodeIn, nodeReverb}, {nodeReverb, nodeOut}},
                            {{"REVERBROOMSIZE", 0.95f}, {"REVERBWETLEVEL", 1.0f}}});
    processor.prepareToPlay (sampleRate, blockSize);
    const auto tail = render (
        processor, {{0, juce::MidiMessage::noteOn (1, 60, 1.0f)}, {blockSize, juce::MidiMessage::noteOff (1, 60)}},
        25 * samplesPerSecond, blockSize);
    EXPECT_GT (test_support::peak (tail, samplesPerSecond, samplesPerSecond), 0.001f); // a long tail
    EXPECT_TRUE (processor.isAsleep());
}
