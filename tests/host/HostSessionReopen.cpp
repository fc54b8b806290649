// Reopening a saved session in a host: the session was saved with a program chosen and a dozen parameters
// edited after it. On reopen, hosts send the program number they stored around the state (before it,
// after it, or both: VST3 hosts through the program parameter, LV2 hosts by loading the preset again),
// then play. Every one of the 510 values must read as saved, with the plug-in's editor closed (the restore
// is handed to the plug-in's own message thread) and open (the plug-in's loop runs on the host's GUI
// thread, so the restore runs inside the host's call, where JUCE's VST3 wrapper keeps parameter
// notifications from the host until the host reads every value back). A program the user picks afterwards
// still applies in full.

#include "DesktopWindows.h"
#include "HostSession.h"
#include "InstanceLifecycle.h"
#include "support/HeadlessDesktop.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace host_validation;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int smallestEditorWidth = 920;
constexpr int editorTimeoutMs = 5000;
const juce::String sessionProgramName{"Factory 5"};
const juce::String laterProgramName{"Factory 9"};

struct ReopenOrder
{
    const char* name;
    bool programBefore, programAfter;
};

const ReopenOrder reopenOrders[] = {
    {"ProgramStateProgram", true, true}, {"StateProgram", false, true}, {"ProgramState", true, false}};

void PrintTo (const ReopenOrder& order, std::ostream* stream)
{
    *stream << order.name;
}

class HostSessionReopenTest : public testing::TestWithParam<std::tuple<Format, ReopenOrder, bool>>
{
protected:
    Format format() const { return std::get<0> (GetParam()); }
    const ReopenOrder& order() const { return std::get<1> (GetParam()); }
    bool editorOpen() const { return std::get<2> (GetParam()); }
};

/** Host values of a fresh instance after the host chose the program with this name. */
std::vector<float> valuesOfProgram (Format format, const juce::String& name)
{
    Session reference (format, sampleRate, blockSize);
    reference.plugin().setCurrentProgram (hostProgramIndex (reference.plugin(), name));
    settle (reference);
    return hostValues (reference);
}

TEST_P (HostSessionReopenTest, EveryValueReadsAsSavedWhateverProgramNumberTheHostSends)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (editorOpen())
    {
        test_support::tolerateXErrorsLikeAHost();
        if (countOwnTopLevelWindows() < 0)
            GTEST_SKIP() << "no X display: an editor cannot be opened";
    }

    // The session: a program, then twelve edits, each on the parameter's own grid.
    Session source (format(), sampleRate, blockSize);
    ASSERT_TRUE (source.isValid()) << source.error().toStdString();
    const int sessionProgram = hostProgramIndex (source.plugin(), sessionProgramName);
    if (sessionProgram < 0)
        GTEST_SKIP() << "the factory bank is not installed in the bank folder";
    source.plugin().setCurrentProgram (sessionProgram);
    settle (source);
    juce::Random random (4242);
    std::vector<const ExpectedParameter*> continuous;
    for (const auto& row : expectedCatalogue())
        if (row.kind == ParamKind::floating)
            continuous.push_back (&row);
    int edited = 0;
    for (size_t i = 0; i < continuous.size() && edited < 12; i += continuous.size() / 12)
    {
        if (auto* parameter = source.parameters().byId[continuous[i]->id])
        {
            parameter->setValue (randomValueFor (*continuous[i], random, format()));
            ++edited;
        }
    }
    ASSERT_EQ (edited, 12);
    settle (source);
    const auto saved = source.saveState();
    const auto savedValues = hostValues (source);
    const int storedProgram = source.plugin().getCurrentProgram();
    ASSERT_EQ (storedProgram, sessionProgram);
    const auto programValues = valuesOfProgram (format(), sessionProgramName);
    ASSERT_GE (hostValueDifferences (source, programValues).size(), 6)
        << "the edits must differ from the program, or losing them would go unnoticed";

    // Reopen.
    Session reopened (format(), sampleRate, blockSize);
    ASSERT_TRUE (reopened.isValid()) << reopened.error().toStdString();
    if (editorOpen())
    {
        editor = showEditor (reopened.plugin(), smallestEditorWidth, editorTimeoutMs);
        ASSERT_NE (editor, nullptr);
        ASSERT_GE (editor->getWidth(), smallestEditorWidth) << "the plug-in's editor did not show";
    }
    // A VST3 host stores the program's number; an LV2 host the preset itself (JUCE's lists the presets in an
    // order that can differ between two instances, so the number is looked up again by name).
    const int echoedProgram = hostProgramIndex (reopened.plugin(), sessionProgramName);
    if (format() == Format::vst3)
    {
        EXPECT_EQ (echoedProgram, storedProgram);
    }
    if (order().programBefore)
        reopened.plugin().setCurrentProgram (echoedProgram);
    reopened.restoreState (saved);
    if (order().programAfter)
        reopened.plugin().setCurrentProgram (echoedProgram);
    settle (reopened);
    settle (reopened);

    const auto lost = hostValueDifferences (reopened, savedValues);
    EXPECT_TRUE (lost.isEmpty()) << describeDifferences (lost);

    // The user picks another program: every value is that program's.
    reopened.plugin().setCurrentProgram (hostProgramIndex (reopened.plugin(), laterProgramName));
    settle (reopened);
    const auto stale = hostValueDifferences (reopened, valuesOfProgram (format(), laterProgramName));
    EXPECT_TRUE (stale.isEmpty()) << describeDifferences (stale);

    if (editor != nullptr)
        deleteEditorAfterPendingMessages (std::move (editor));
}

INSTANTIATE_TEST_SUITE_P (Host, HostSessionReopenTest,
                          testing::Combine (testing::Values (Format::vst3, Format::lv2),
                                            testing::ValuesIn (reopenOrders), testing::Bool()),
                          [] (const testing::TestParamInfo<std::tuple<Format, ReopenOrder, bool>>& caseInfo)
                          {
                              return (formatName (std::get<0> (caseInfo.param)) + std::get<1> (caseInfo.param).name +
                                      (std::get<2> (caseInfo.param) ? "EditorOpen" : "EditorClosed"))
                                  .toStdString();
                          });
} // namespace
