// Controllers learned in the shipped plug-ins: a new instance starts from the default map of assignments, a bound
// controller in the host's MIDI moves its parameter across the whole range and the host's copy of the value
// follows, a MIDI program change selects the bank's record as the host's program would, and the audio callback
// allocates nothing while controllers move.

#include "HostSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace host_validation;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct BoundCase
{
    const char* id;
    int controller;
    float atZero, atTop; // normalised values the host holds for controller values 0 and 127
};
// A continuous knob, a stepped knob and a list: each end of its range, whatever its steps.
constexpr BoundCase boundCases[] = {
    {"cutoff", 21, 0.0f, 1.0f}, {"BITDECIMATOR", 22, 0.0f, 1.0f}, {"RINGMUSICALNOTE", 23, 0.0f, 1.0f}};

/** The default map that new instances start from, in a bank folder of the test's own (the plug-in installs its
    factory bank there), with every bound case on any channel. */
class MidiLearnHostTest : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        previousFolder = juce::SystemStats::getEnvironmentVariable ("QUVEX_BANK_DIR", {});
        folder.getFile().createDirectory();
        setenv ("QUVEX_BANK_DIR", folder.getFile().getFullPathName().toRawUTF8(), 1);
        juce::XmlElement map ("midiLearn");
        for (const auto& bound : boundCases)
        {
            auto* assignment = map.createNewChildElement ("assignment");
            assignment->setAttribute ("controller", bound.controller);
            assignment->setAttribute ("channel", 0);
            assignment->setAttribute ("target", bound.id);
        }
        ASSERT_TRUE (map.writeTo (folder.getFile().getChildFile ("MidiLearn.xml")));
    }
    void TearDown() override
    {
        if (previousFolder.isEmpty())
            unsetenv ("QUVEX_BANK_DIR");
        else
            setenv ("QUVEX_BANK_DIR", previousFolder.toRawUTF8(), 1);
    }
    void forgetDefaultMap() { folder.getFile().getChildFile ("MidiLearn.xml").deleteFile(); }

private:
    juce::TemporaryFile folder;
    juce::String previousFolder;
};

void sendControllers (Session& session, std::initializer_list<std::pair<int, int>> controllerValues, RenderStats& stats)
{
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    for (const auto& [controller, value] : controllerValues)
        midi.addEvent (juce::MidiMessage::controllerEvent (5, controller, value), 0);
    session.processBlock (blockSize, midi, stats);
}

std::string caseName (const testing::TestParamInfo<Format>& param)
{
    return formatName (param.param).toStdString();
}
} // namespace

TEST_P (MidiLearnHostTest, ABoundControllerMovesItsParameterAndTheHostHearsIt)
{
    Session session (GetParam(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    settle (session);

    auto& byId = session.parameters().byId;
    RenderStats stats;
    for (const auto& bound : boundCases)
    {
        ASSERT_NE (byId[bound.id], nullptr) << bound.id;
        for (const auto& [value, expected] : {std::pair{127, bound.atTop}, {0, bound.atZero}, {127, bound.atTop}})
        {
            sendControllers (session, {{bound.controller, value}}, stats);
            settle (session);
            EXPECT_NEAR (byId[bound.id]->getValue(), expected, 1.0e-6f)
                << bound.id << ": the host's copy after controller value " << value;
        }
    }

    // The assignments are part of what the host saves: a fresh instance restored from it answers the same way.
    forgetDefaultMap();
    Session reopened (GetParam(), sampleRate, blockSize);
    ASSERT_TRUE (reopened.isValid());
    reopened.restoreState (session.saveState());
    settle (reopened);
    sendControllers (reopened, {{21, 0}}, stats);
    settle (reopened);
    EXPECT_NEAR (reopened.parameters().byId["cutoff"]->getValue(), 0.0f, 1.0e-6f);
}

TEST_P (MidiLearnHostTest, ProgramChangeSelectsTheRecordOfHostProgramOneHigher)
{
    Session session (GetParam(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    const int factory1 = hostProgramIndex (plugin, "Factory 1");
    if (factory1 < 0)
        GTEST_SKIP() << "the factory bank is not installed in the bank folder";

    // Program change 0 is the bank's first record, "Factory 1": it wires In -> Chorus, unlike a new instance.
    auto& byId = session.parameters().byId;
    EXPECT_NEAR (byId["EFFECTCONN0-3"]->getValue(), 0.0f, 1.0e-6f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
    RenderStats stats;
    session.processBlock (blockSize, midi, stats);
    settle (session);
    EXPECT_NEAR (byId["EFFECTCONN0-3"]->getValue(), 1.0f, 1.0e-6f);
    EXPECT_NEAR (byId["EFFECTCONN0-11"]->getValue(), 0.0f, 1.0e-6f);
}

TEST_P (MidiLearnHostTest, MovingControllersAllocatesNothingInProcessBlock)
{
    if (!allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    Session session (GetParam(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    settle (session);

    const auto run = [&session] (int blocks)
    {
        RenderStats stats;
        for (int b = 0; b < blocks; ++b)
        {
            const int value = (b * 7) % 128;
            sendControllers (session, {{21, value}, {22, 127 - value}, {23, value}, {1, value}}, stats);
            if (b % 8 == 7)
                pumpMessages (10);
        }
        return stats;
    };
    run (200);
    const auto measured = run (400);
    EXPECT_EQ (measured.allocations, 0u);
    EXPECT_EQ (measured.deallocations, 0u);
    EXPECT_TRUE (measured.finite);
}

INSTANTIATE_TEST_SUITE_P (Host, MidiLearnHostTest, testing::Values (Format::vst3, Format::lv2), caseName);
