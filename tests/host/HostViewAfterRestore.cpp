// The host's view of every parameter after a state restore or a program change: what a host shows,
// records and sends back must be the plug-in's own value, not whatever it wrote before.
//
// The strictest outside validators set every parameter to a random normalised value (switches, choices
// and stepped parameters to values between their steps), restore a state saved before and read every
// value back. A switch written 0.3 plays "off" either way, so the restore leaves the plug-in's value
// unchanged; the host must still be told that its own copy is stale.

#include "HostSession.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host_validation;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Writes a random normalised value to every catalogue parameter, most of them between two steps. */
void writeRandomValues (Session& session, juce::Random& random)
{
    for (const auto& row : expectedCatalogue())
        if (auto* parameter = session.parameters().byId[row.id])
            parameter->setValue (random.nextFloat());
}

class HostViewTest : public testing::TestWithParam<Format>
{
protected:
    Format format() const { return GetParam(); }
};

// Saved states: the defaults, and random values on every parameter's grid (switches on and off).
TEST_P (HostViewTest, EveryValueReadsAsRestoredAfterRandomWrites)
{
    Session session (format(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    juce::Random random (1707);

    for (const bool defaults : {true, false})
    {
        SCOPED_TRACE (defaults ? "saved state: the defaults" : "saved state: random values on the grid");
        if (!defaults)
        {
            for (const auto& row : expectedCatalogue())
                if (auto* parameter = session.parameters().byId[row.id])
                    parameter->setValue (randomValueFor (row, random, format()));
            settle (session);
        }
        const auto saved = session.saveState();
        const auto savedValues = hostValues (session);

        writeRandomValues (session, random);
        settle (session);
        const auto moved = hostValueDifferences (session, savedValues);
        EXPECT_GT (moved.size(), (int) expectedCatalogue().size() / 2) << "the random values did not reach the host";

        session.restoreState (saved);
        settle (session);
        const auto stale = hostValueDifferences (session, savedValues);
        EXPECT_TRUE (stale.isEmpty()) << describeDifferences (stale);
    }
}

// A program change after random writes: the host reads what the program holds, as a host that applied
// the same program to a fresh instance does.
TEST_P (HostViewTest, EveryValueReadsAsTheProgramAfterRandomWrites)
{
    Session reference (format(), sampleRate, blockSize);
    ASSERT_TRUE (reference.isValid()) << reference.error().toStdString();
    const juce::String programName{"Factory 49"};
    const int program = hostProgramIndex (reference.plugin(), programName);
    if (program < 0)
        GTEST_SKIP() << "the factory bank is not installed in the bank folder";
    reference.plugin().setCurrentProgram (program);
    settle (reference);
    const auto programValues = hostValues (reference);

    Session session (format(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    juce::Random random (4917);
    writeRandomValues (session, random);
    settle (session);
    session.plugin().setCurrentProgram (hostProgramIndex (session.plugin(), programName));
    settle (session);
    const auto stale = hostValueDifferences (session, programValues);
    EXPECT_TRUE (stale.isEmpty()) << describeDifferences (stale);
}

INSTANTIATE_TEST_SUITE_P (Host, HostViewTest, testing::Values (Format::vst3, Format::lv2),
                          [] (const testing::TestParamInfo<Format>& caseInfo)
                          { return formatName (caseInfo.param).toStdString(); });
} // namespace
