/*
 * Checks the processor's audio and MIDI frame around the voices: accepted bus layouts, voice
 * count, the effect network's routing and gains, clipping and non-finite guards, parameter ramps,
 * pedal latching, host tempo, the analysis taps and odd host block shapes. FrameFixture sets the
 * routing level and master gain before prepareToPlay, which builds the synth's voices. It then
 * installs a ConstantVoice, so every expected sample is a product of known levels. block() renders
 * one host block through render, with optional timed MIDI.
 */
#include "support/RenderHarness.h"
#include "support/TestVoices.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace test_support;

namespace
{
// Ramp expectations below depend on these: a 0.1 s smoother is 4800 steps at 48 kHz, and each
// block is 256 of them.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::MidiMessage noteOn (int note = 60)
{
    // Channel 1, velocity 100; the cast picks the byte-velocity overload.
    return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100);
}
juce::MidiMessage noteOff (int note = 60)
{
    return juce::MidiMessage::noteOff (1, note);
}

/** A prepared processor whose voice adds a known constant, with unity routing level and master gain. */
struct FrameFixture : public ::testing::Test
{
    QuvexSynthAudioProcessor processor;
    ConstantVoice* voice = nullptr;

    // The parameters are set before prepareToPlay so preparation starts from them; the voice is
    // installed afterwards, once prepareToPlay has built the voices.
    void prepare (float voiceLevel, float connectionLevel = 1.0f, float masterGain = 1.0f)
    {
        setParameter (processor, "PAREFFECTCONNVOL0-11", connectionLevel);
        setParameter (processor, "volumegen", masterGain);
        processor.prepareToPlay (sampleRate, blockSize);
        voice = installConstantVoice (processor, voiceLevel);
    }

    // Block size and total length are both n, so each call is exactly one processBlock of n
    // samples.
    juce::AudioBuffer<float> block (std::vector<TimedMidi> events = {}, int n = blockSize, int channels = 2)
    {
        return render (processor, events, n, n, channels);
    }
};
} // namespace

TEST (ProcessorFrame, AcceptsMonoAndStereoOutputOnly)
{
    QuvexSynthAudioProcessor processor;
    auto layoutWith = [] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };
    EXPECT_TRUE (processor.isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (processor.isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::createLCR())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layoutWith (juce::AudioChannelSet::quadraphonic())));
    EXPECT_EQ (processor.getName(), "QuvexSynthV-3-1");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

// The mono switch is only read when voices are built: it takes effect at the next prepareToPlay,
// and rebuildVoicesForMonoSwitch (false) restores six voices without preparing again.
TEST (ProcessorFrame, PreparationBuildsSixVoicesOrOneInMonoMode)
{
    QuvexSynthAudioProcessor processor;
    EXPECT_EQ (processor.synth.getNumVoices(), 0);
    processor.prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (processor.synth.getNumVoices(), 6);
    setParameter (processor, "syhthMono", 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (processor.synth.getNumVoices(), 1);
    processor.rebuildVoicesForMonoSwitch (false);
    EXPECT_EQ (processor.synth.getNumVoices(), 6);
}

TEST_F (FrameFixture, FirstBlockFadesInTheDefaultRouteThenPassesAtItsLevel)
{
    // Voice 0.5, In -> Out 0.95, master 0.5; at n = 128 the ramp gives 0.5 * 0.95 * 0.5 * 0.5 =
    // 0.11875, and the second block is flat at 0.2375.
    prepare (0.5f, 0.95f, 0.5f);
    auto first = block ({{0, noteOn()}});
    // In -> Out ramps from 0 to 0.95 across the first block; the default master volume is 0.5.
    for (int n : {0, 64, 128, 255})
        EXPECT_NEAR (first.getSample (0, n), 0.5f * 0.95f * (float) n / blockSize * 0.5f, 1e-6f) << n;
    auto second = block();
    EXPECT_NEAR (second.getSample (1, 100), 0.5f * 0.95f * 0.5f, 1e-6f);
}

TEST_F (FrameFixture, HardClipWritesOneAndRecordsTheOvershoot)
{
    prepare (1.7f);
    block ({{0, noteOn()}});
    // Resetting after the first block means the overshoot read below comes only from the second
    // block.
    processor.setClipOvershoot (0.0f);
    auto out = block();
    EXPECT_FLOAT_EQ (out.getSample (0, 10), 1.0f);
    EXPECT_FLOAT_EQ (out.getSample (1, 200), 1.0f);
    // A constant 1.7 is written as 1.0, and 1.7 - 1 = 0.7 is recorded.
    EXPECT_NEAR (processor.getClipOvershoot(), 0.7f, 1e-5f);

    installConstantVoice (processor, -3.0f)->startNote (60, 1.0f, nullptr, 8192);
    processor.synth.noteOn (1, 61, 1.0f);
    out = block();
    EXPECT_FLOAT_EQ (out.getSample (0, 10), -1.0f);
    // A -3 sample is written as -1 and recorded as 3 - 1 = 2.
    EXPECT_NEAR (processor.getClipOvershoot(), 2.0f, 1e-5f);
}

TEST_F (FrameFixture, NonFiniteSamplesNeverReachTheHost)
{
    prepare (std::numeric_limits<float>::quiet_NaN());
    block ({{0, noteOn()}});
    auto out = block();
    EXPECT_TRUE (allFinite (out));
    // The voice's level is changed in place, so the next block renders infinity without a new
    // note.
    voice->level = std::numeric_limits<float>::infinity();
    out = block();
    EXPECT_TRUE (allFinite (out));
    EXPECT_LE (peak (out), 1.0f);
}

TEST_F (FrameFixture, MasterVolumeChangeRampsLinearlyAcrossTheNextBlock)
{
    prepare (0.5f, 1.0f, 0.5f);
    block ({{0, noteOn()}});
    // A second block lets the first block's routing fade-in finish, so only the master change
    // ramps next.
    block();
    setParameter (processor, "volumegen", 1.0f);
    auto out = block();
    for (int n : {0, 1, 100, 255})
        EXPECT_NEAR (out.getSample (0, n), 0.5f * (0.5f + (float) n * 0.5f / blockSize), 1e-5f) << n;
    out = block();
    EXPECT_NEAR (out.getSample (0, 0), 0.5f, 1e-6f);
}

TEST_F (FrameFixture, DryWetZeroGivesTheInputAtFullGain)
{
    // Set before prepare; the output is the voice's 0.25 whatever the 0.3 connection level, so a
    // dry/wet of 0 bypasses the network's gains.
    setParameter (processor, "EFFECTDRYWET", 0.0f);
    prepare (0.25f, 0.3f);
    block ({{0, noteOn()}});
    auto out = block();
    EXPECT_NEAR (out.getSample (0, 17), 0.25f, 1e-6f);
}

TEST_F (FrameFixture, CycleFromHostAutomationNeverHangsAndIsNotHeard)
{
    prepare (0.5f);
    // In -> Reverb, Reverb <-> Delay, Delay -> Out: the cycle means neither node ever fires.
    for (auto id : {"EFFECTCONN0-1", "EFFECTCONN1-2", "EFFECTCONN2-1", "EFFECTCONN2-11"})
        setParameter (processor, id, 1.0f);
    // Raising the flag asks the next block to rebuild the network from the switches; the test
    // expects that block to clear it.
    processor.matrixChanged = true;
    block ({{0, noteOn()}});
    auto out = block();
    EXPECT_FALSE (processor.matrixChanged.load());
    EXPECT_EQ (processor.effectCounts[1].count, 2); // In and Delay both feed Reverb
    // Out hears only In (one of its two inputs), at level / 2.
    EXPECT_NEAR (out.getSample (0, 50), 0.5f * 0.5f, 1e-6f);
}

TEST_F (FrameFixture, MergingPathsSplitTheLevelBetweenInputs)
{
    prepare (0.4f);
    // In -> Out and In -> Reverb -> Out: Out has two live inputs; the first block ramps every gain from 0.
    setParameter (processor, "EFFECTCONN0-1", 1.0f);
    setParameter (processor, "EFFECTCONN1-11", 1.0f);
    std::vector<std::vector<int>> matrix (12, std::vector<int> (12, 0));
    matrix[0][11] = matrix[0][1] = matrix[1][11] = 1;
    // The matrix is pushed as well, so the rebuild in the next block uses exactly these three
    // connections.
    processor.seyEffectmatrixProcessor (matrix);
    block ({{0, noteOn()}});
    EXPECT_EQ (processor.effectCounts[11].count, 2);
    // In -> Out at level 1.0 is halved for Out's two inputs; the second value is 0.95 halved.
    EXPECT_FLOAT_EQ (processor.connectionGains[0][11], 0.5f);
    EXPECT_FLOAT_EQ (processor.connectionGains[1][11], 0.95f / 2.0f);
}

TEST_F (FrameFixture, PushWhileARebuildIsPendingIsKeptAndRebuiltByTheNextBlock)
{
    prepare (0.5f);
    std::vector<std::vector<int>> matrix (12, std::vector<int> (12, 0));
    matrix[0][1] = 1;
    processor.matrixChanged = true;
    // Pushing while a rebuild is pending writes the connection switch parameters but leaves the
    // flag set; only the next block copies them into effectMatrix.
    processor.seyEffectmatrixProcessor (matrix);
    EXPECT_EQ (processor.getHandle ("EFFECTCONN0-1")->load(), 1.0f);
    EXPECT_EQ (processor.getHandle ("EFFECTCONN0-11")->load(), 0.0f);
    EXPECT_TRUE (processor.matrixChanged.load());
    block();
    EXPECT_FALSE (processor.matrixChanged.load());
    EXPECT_EQ (processor.effectMatrix[0][1], 1);
    EXPECT_EQ (processor.effectMatrix[0][11], 0);
}

TEST_F (FrameFixture, PedalSwitchOffSendsNoteOffsForEveryNoteAndChannel)
{
    prepare (0.5f);
    block ({{0, noteOn (64)}});
    ASSERT_TRUE (voice->isVoiceActive());
    // Mode 2 means switch off. processBlock is called directly with its own MidiBuffer so the
    // note-offs it adds can be counted.
    processor.pedalMode = 2;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    int noteOffsAtZero = 0;
    for (const auto metadata : midi)
        if (metadata.getMessage().isNoteOff() && metadata.samplePosition == 0)
            ++noteOffsAtZero;
    // One note-off for each of 16 channels times 128 notes, all at sample 0; the mode then returns
    // to 0.
    EXPECT_EQ (noteOffsAtZero, 16 * 128);
    EXPECT_FALSE (voice->isVoiceActive());
    EXPECT_EQ (processor.pedalMode.load(), 0);
}

TEST_F (FrameFixture, PedalOnHoldsReleasedNotesUntilSwitchedOff)
{
    prepare (0.5f);
    // Mode 1 latches: the note-off at sample 100 leaves the voice sounding until mode 2 is set.
    processor.pedalMode = 1;
    block ({{0, noteOn (60)}, {100, noteOff (60)}});
    EXPECT_TRUE (voice->isVoiceActive());
    block ({{10, juce::MidiMessage::controllerEvent (1, 64, 0)}}); // a host pedal-up cannot cancel the latch
    block();
    EXPECT_TRUE (voice->isVoiceActive());
    processor.pedalMode = 2;
    block();
    EXPECT_FALSE (voice->isVoiceActive());
}

TEST_F (FrameFixture, TempoComesFromThePlayHeadOr120)
{
    prepare (0.0f);
    block();
    EXPECT_DOUBLE_EQ (processor.hostBpm, 120.0);

    FixedPlayHead playHead;
    playHead.bpm = 140.0;
    processor.setPlayHead (&playHead);
    block();
    EXPECT_DOUBLE_EQ (processor.hostBpm, 140.0);
    // 140 bpm gives 140 / 60 * 0.25, about 0.583 per second.
    EXPECT_FLOAT_EQ (processor.synthParameters.quarterBeatRate, 140.0f / 60.0f * 0.25f);

    playHead.bpm = 0.0; // a zero tempo changes nothing
    block();
    EXPECT_DOUBLE_EQ (processor.hostBpm, 140.0);

    // An empty tempo from a play head falls back to 120, unlike a zero tempo.
    playHead.bpm = {};
    block();
    EXPECT_DOUBLE_EQ (processor.hostBpm, 120.0);

    playHead.bpm = 90.0;
    block();
    processor.setPlayHead (nullptr); // no play head: the previous tempo stays
    block();
    EXPECT_DOUBLE_EQ (processor.hostBpm, 90.0);
}

TEST_F (FrameFixture, BlockRateValuesRampOverATenthOfASecond)
{
    prepare (0.0f);
    block();
    EXPECT_FLOAT_EQ (processor.synthParameters.smoothedVolume[0], 1.0f);
    // volumeosc1 feeds smoothedVolume[0]; the change restarts its 4800-step ramp from 1 toward 0.
    setParameter (processor, "volumeosc1", 0.0f);
    block();
    // One step of a 4800-step ramp from 1 to 0 has been taken after the new target was set.
    EXPECT_NEAR (processor.synthParameters.smoothedVolume[0], 1.0f - 1.0f / 4800.0f, 1e-6f);
    block();
    // The next block advances the ramp by 256 steps, then takes the published step.
    EXPECT_NEAR (processor.synthParameters.smoothedVolume[0], 1.0f - 258.0f / 4800.0f, 1e-5f);
    // Twenty more blocks are 5120 samples, past the 4800-step ramp, so the value lands exactly on
    // 0.
    for (int i = 0; i < 20; ++i)
        block();
    EXPECT_FLOAT_EQ (processor.synthParameters.smoothedVolume[0], 0.0f);
    // smoothedSync[1] was never changed, so it stays at 1.0.
    EXPECT_FLOAT_EQ (processor.synthParameters.smoothedSync[1], 1.0f);
}

TEST_F (FrameFixture, AnalysisTapsAndMetersFollowTheOutput)
{
    prepare (0.5f);
    block ({{0, noteOn()}});
    // Nine blocks in all, 2304 samples, fill the 1024-sample scope and FFT buffers after the first
    // block's fade-in.
    for (int i = 0; i < 8; ++i)
        block();
    // Steady 0.5 on both channels: scope holds sum * 3 / channels, the FFT block the channel mean.
    std::array<float, 1024> scope{};
    processor.copyScopeSnapshot (scope.data(), 1024);
    // (0.5 + 0.5) * 3 / 2 = 1.5.
    EXPECT_NEAR (scope[1023], 1.5f, 1e-6f);
    ASSERT_TRUE (processor.fftBlockReady.load());
    EXPECT_NEAR (processor.fftData[1023], 0.5f, 1e-6f);
    // The FFT block holds 1024 samples; the next entry stays 0.
    EXPECT_EQ (processor.fftData[1024], 0.0f);
    // 20 * log10 (0.5) is about -6.02 dB.
    EXPECT_NEAR (processor.getMeterLevel (0), 20.0f * std::log10 (0.5f), 1e-3f);

    // Falling levels ramp down over half a second instead of jumping.
    voice->level = 0.0f;
    block();
    EXPECT_GT (processor.getMeterLevel (1), -10.0f);
    for (int i = 0; i < 200; ++i)
        block();
    // 200 blocks are about 1.07 s, past the half-second fall, so the meter rests at its -100 dB
    // floor.
    EXPECT_FLOAT_EQ (processor.getMeterLevel (1), -100.0f);
}

TEST_F (FrameFixture, MonoHostGetsChannelZeroOnly)
{
    // One output channel is declared before prepare, so preparation and rendering see a mono host.
    processor.setPlayConfigDetails (0, 1, sampleRate, blockSize);
    prepare (0.5f);
    block ({{0, noteOn()}}, blockSize, 1);
    auto out = block ({}, blockSize, 1);
    EXPECT_NEAR (out.getSample (0, 5), 0.5f, 1e-6f);
    EXPECT_EQ (processor.activeChannels, 1);
}

TEST_F (FrameFixture, OversizedHostBlockIsProcessedSafely)
{
    prepare (0.5f);
    block ({{0, noteOn()}});
    // 785 samples, more than the 256 prepared; sample 778 lies in the last 17-sample stretch and
    // still carries the voice's 0.5.
    auto out = block ({}, blockSize * 3 + 17);
    EXPECT_TRUE (allFinite (out));
    EXPECT_NEAR (out.getSample (0, blockSize * 3 + 10), 0.5f, 1e-6f);
}
