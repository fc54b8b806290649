// The mono switch in the shipped plug-ins, with no editor open: host automation of "syhthMono", a restored
// state and a program chosen through the host's program interface each take effect within a block, and the
// audio callback allocates nothing across the switches.

#include "../engine/PitchMeasure.h"
#include "HostSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

using namespace host_validation;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double listenSeconds = 0.25; // window in which the sounding notes are measured
constexpr double leakage = 0.05;       // a silent note's fundamental, relative to the sounding one's, in that window
constexpr double releaseSeconds = 1.5; // the default release is 0.8 s

double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** Drives one instance block by block and keeps what it plays. */
class MonoRig
{
public:
    explicit MonoRig (Format format) : session (format, sampleRate, blockSize) { midi.ensureSize (1024); }

    bool isValid() const { return session.isValid(); }
    Session& get() { return session; }

    /** One block, with these notes starting at its first sample. */
    void block (std::initializer_list<int> notesOn = {})
    {
        midi.clear();
        for (int note : notesOn)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        session.processBlock (blockSize, midi, stats);
        const auto& out = session.lastOutput();
        for (int n = 0; n < blockSize; ++n)
            recorded.push_back (out.getSample (0, n));
    }

    /** All notes off, then the release tails (in whole blocks: JUCE's LV2 client reallocates its audio
        buffer in run() whenever a block is longer than the one before, which is not the plug-in's doing). */
    void releaseAll()
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        session.processBlock (blockSize, midi, stats);
        const int tailBlocks = (int) std::ceil (releaseSeconds * sampleRate / blockSize);
        for (int b = 0; b < tailBlocks; ++b)
            block();
    }

    /** Level of each note's fundamental over the next quarter second (the held notes go on sounding). */
    std::vector<double> listen (std::initializer_list<int> notes)
    {
        recorded.clear();
        const int blocks = (int) std::ceil (listenSeconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
            block();
        std::vector<double> levels;
        for (int note : notes)
            levels.push_back (
                pitch_measure::magnitudeAt (recorded.data(), 0, (int) recorded.size(), noteHz (note), sampleRate));
        return levels;
    }

    RenderStats stats;

private:
    Session session;
    juce::MidiBuffer midi;
    std::vector<float> recorded;
};

class MonoSwitchHostTest : public testing::TestWithParam<Format>
{
};

/** Three notes held in poly mode, the switch, three more notes, the switch back; the levels are checked
    when `check` is set (the run without it warms the instance up). */
void playAcrossTheSwitch (MonoRig& rig, const std::function<void (bool)>& switchMono, bool check)
{
    rig.block ({60});
    rig.block ({64});
    rig.block ({67});
    auto levels = rig.listen ({60, 64, 67});
    if (check)
    {
        EXPECT_GT (levels[0], levels[2] * 0.3) << "poly: every held note sounds";
    }

    switchMono (true);
    levels = rig.listen ({60, 64, 67});
    if (check)
    {
        EXPECT_GT (levels[2], 1.0e-3);
        EXPECT_LT (levels[0], levels[2] * leakage) << "mono: only the latest note sounds";
        EXPECT_LT (levels[1], levels[2] * leakage) << "mono: only the latest note sounds";
    }
    rig.block ({72});
    rig.block ({76});
    rig.block ({79});
    levels = rig.listen ({72, 76, 79});
    if (check)
    {
        EXPECT_LT (levels[0], levels[2] * leakage) << "three notes held in mono: only the last sounds";
        EXPECT_LT (levels[1], levels[2] * leakage) << "three notes held in mono: only the last sounds";
    }

    switchMono (false);
    rig.block ({48});
    rig.block ({55});
    levels = rig.listen ({48, 55, 79});
    if (check)
    {
        EXPECT_GT (levels[0], levels[2] * 0.3) << "poly again";
        EXPECT_GT (levels[1], levels[2] * 0.3) << "poly again";
    }
    rig.releaseAll();
}
} // namespace

TEST_P (MonoSwitchHostTest, FollowsAutomationAndRestoredStateWithinABlockWithoutAllocating)
{
    MonoRig rig (GetParam());
    ASSERT_TRUE (rig.isValid()) << rig.get().error().toStdString();
    auto* mono = rig.get().parameters().byId["syhthMono"];
    ASSERT_NE (mono, nullptr);

    // States that differ from the present one only in the mono switch.
    mono->setValue (1.0f);
    rig.block();
    const auto monoState = rig.get().saveState();
    mono->setValue (0.0f);
    rig.block();
    const auto polyState = rig.get().saveState();

    const auto byAutomation = [mono] (bool on) { mono->setValue (on ? 1.0f : 0.0f); };
    const auto byState = [&] (bool on)
    {
        rig.get().restoreState (on ? monoState : polyState);
        // A host's message loop runs between blocks: JUCE's LV2 host empties there the queue of parameter
        // notifications that the plug-in's audio callback fills, which would otherwise grow (in the host).
        pumpMessages (50);
    };

    playAcrossTheSwitch (rig, byAutomation, false); // warm-up
    // JUCE's LV2 host queues the plug-in's parameter notifications for its message loop and grows that
    // queue (in the host) when the loop falls behind, as it may on a loaded machine. Restores with no
    // message loop between them size it for that once, before anything is counted.
    for (int restore = 0; restore < 8; ++restore)
    {
        rig.get().restoreState ((restore % 2) == 0 ? monoState : polyState); // ends in poly
        rig.block();
    }
    pumpMessages (50);
    rig.stats = {};
    // QUVEX_HOST_TRAP_ALLOCATIONS=1 stops a debugger at the first allocation after the warm-up.
    rig.get().trapAllocations (std::getenv ("QUVEX_HOST_TRAP_ALLOCATIONS") != nullptr);
    playAcrossTheSwitch (rig, byAutomation, true);
    playAcrossTheSwitch (rig, byState, true);

    EXPECT_TRUE (rig.stats.finite);
    if (allocationCountingAvailable())
    {
        EXPECT_EQ (rig.stats.allocations, 0u) << "processBlock allocated across a mono switch";
        EXPECT_EQ (rig.stats.deallocations, 0u);
    }
}

TEST_P (MonoSwitchHostTest, ProgramWithMonoChosenByTheHostSwitchesWithoutAllocating)
{
    MonoRig rig (GetParam());
    ASSERT_TRUE (rig.isValid()) << rig.get().error().toStdString();
    auto& plugin = rig.get().plugin();
    int monoProgram = -1, polyProgram = -1;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
    {
        // "Factory 2" is a mono bass; "Factory 1" plays polyphonically.
        if (plugin.getProgramName (i) == "Factory 2")
            monoProgram = i;
        if (plugin.getProgramName (i) == "Factory 1")
            polyProgram = i;
    }
    if (monoProgram < 0 || polyProgram < 0)
        GTEST_SKIP() << "the factory programs are not listed";

    auto* mono = rig.get().parameters().byId["syhthMono"];
    ASSERT_NE (mono, nullptr);
    const auto choose = [&] (int program)
    {
        plugin.setCurrentProgram (program);
        pumpMessages (50); // JUCE's VST3 host passes the program switch on from a timer
    };

    for (int round = 0; round < 2; ++round)
    {
        rig.stats = {};
        rig.block ({48});
        rig.block ({55});
        rig.block ({60});
        choose (monoProgram);
        rig.block();
        EXPECT_NEAR (mono->getValue(), 1.0f, 1.0e-6f);
        rig.block ({62});
        rig.block ({67});
        choose (polyProgram);
        rig.block();
        EXPECT_NEAR (mono->getValue(), 0.0f, 1.0e-6f);
        rig.block ({64});
        rig.releaseAll();
        EXPECT_TRUE (rig.stats.finite);
    }
    // The second round is measured: the first one has met every program and routing once.
    if (allocationCountingAvailable())
    {
        EXPECT_EQ (rig.stats.allocations, 0u) << "processBlock allocated across a program's mono switch";
    }
}

INSTANTIATE_TEST_SUITE_P (Host, MonoSwitchHostTest, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return formatName (testInfo.param).toStdString(); });
