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
constexpr float tolerance = 2.0e-6f; // a normalised value passes through one float conversion each way

/** Lets the plug-in take the host's writes and the host take the plug-in's answers: a few blocks (LV2
    hosts hear of new values through the plug-in's output port) and the message loops of both sides. */
void settle (Session& session)
{
    for (int i = 0; i < 3; ++i)
    {
        session.idle (0.01);
        pumpMessages (20);
    }
}

/** The normalised value the host holds for every catalogue parameter, in catalogue order. */
std::vector<float> hostValues (Session& session)
{
    std::vector<float> values;
    for (const auto& row : expectedCatalogue())
    {
        auto* parameter = session.parameters().byId[row.id];
        values.push_back (parameter != nullptr ? parameter->getValue() : -1.0f);
    }
    return values;
}

/** Writes a random normalised value to every catalogue parameter, most of them between two steps. */
void writeRandomValues (Session& session, juce::Random& random)
{
    for (const auto& row : expectedCatalogue())
        if (auto* parameter = session.parameters().byId[row.id])
            parameter->setValue (random.nextFloat());
}

/** Every catalogue parameter the host reads differently from `expected`, as "id: host value (expected)". */
juce::StringArray differences (Session& session, const std::vector<float>& expected)
{
    juce::StringArray found;
    const auto actual = hostValues (session);
    const auto& catalogue = expectedCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > tolerance)
            found.add (catalogue[i].id + ": " + juce::String (actual[i]) + " (" + juce::String (expected[i]) + ")");
    return found;
}

std::string report (const juce::StringArray& found)
{
    return (juce::String (found.size()) + " parameters differ:\n  " + found.joinIntoString ("\n  ")).toStdString();
}

class HostViewTest : public testing::TestWithParam<Format>
{
protected:
    Format format() const { return GetParam(); }
};

/** The host's index of the program with this name, or -1 (LV2 hosts order the presets their own way). */
int hostProgramIndex (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;
    return -1;
}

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
        const auto moved = differences (session, savedValues);
        EXPECT_GT (moved.size(), (int) expectedCatalogue().size() / 2) << "the random values did not reach the host";

        session.restoreState (saved);
        settle (session);
        const auto stale = differences (session, savedValues);
        EXPECT_TRUE (stale.isEmpty()) << report (stale);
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
    const auto stale = differences (session, programValues);
    EXPECT_TRUE (stale.isEmpty()) << report (stale);
}

INSTANTIATE_TEST_SUITE_P (Host, HostViewTest, testing::Values (Format::vst3, Format::lv2),
                          [] (const testing::TestParamInfo<Format>& caseInfo)
                          { return formatName (caseInfo.param).toStdString(); });
} // namespace
