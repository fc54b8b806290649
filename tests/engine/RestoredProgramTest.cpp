// Reopening a session: hosts send the program number they stored with it before the state, after it, or
// both, from their GUI thread or from another one (a program change made off the message thread is applied
// there later). Whatever the order, every parameter keeps the value the session saved; the restored
// program is the current one; and a program the user picks afterwards still applies in full.

#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <thread>

using namespace test_support;

namespace
{
constexpr int sessionProgram = 5; // the program the session was saved with
constexpr int otherProgram = 9;

std::vector<float> allValues (QuvexSynthAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** The identifiers of the parameters whose values differ, as "id (value, expected)". */
juce::StringArray differences (QuvexSynthAudioProcessor& processor, const std::vector<float>& expected)
{
    juce::StringArray found;
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const float value = parameters[i]->getValue();
        if (std::abs (value - expected[(size_t) i]) > 1.0e-6f)
            found.add (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->paramID + " (" +
                       juce::String (value) + ", " + juce::String (expected[(size_t) i]) + ")");
    }
    return found;
}

void letMessagesRun()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

/** The values a fresh instance holds after applying `program`. */
std::vector<float> valuesOfProgram (int program)
{
    QuvexSynthAudioProcessor reference;
    reference.setCurrentProgram (program);
    return allValues (reference);
}

/** A session: a program chosen, then a dozen parameters edited away from it. */
juce::MemoryBlock savedSession (std::vector<float>& savedValues)
{
    QuvexSynthAudioProcessor session;
    session.setCurrentProgram (sessionProgram);
    const std::pair<const char*, float> edits[] = {
        {"cutoff", 0.31f},   {"q", 0.77f},         {"attackEnvAmp", 1.9f}, {"releaseEnvAmp", 3.3f},
        {"volumegen", 0.9f}, {"fm", 2.5f},         {"ring", 0.4f},         {"lforate", 4.2f},
        {"oscpan2", -0.6f},  {"CHORUSRATE", 7.0f}, {"DISTDRIVE", 40.0f},   {"EFFECTCONN0-4", 1.0f}};
    for (const auto& [id, value] : edits)
        setParameter (session, id, value);
    savedValues = allValues (session);
    juce::MemoryBlock state;
    session.getStateInformation (state);
    return state;
}

struct EchoCase
{
    const char* name;
    bool before, after;  // where the host sends the stored program number
    bool fromHostThread; // from a thread of the host's own (deferred to the message thread)
};

const EchoCase echoCases[] = {
    {"BeforeOnTheMessageThread", true, false, false},        {"BeforeFromAHostThread", true, false, true},
    {"AfterOnTheMessageThread", false, true, false},         {"AfterFromAHostThread", false, true, true},
    {"BeforeAndAfterOnTheMessageThread", true, true, false}, {"BeforeAndAfterFromAHostThread", true, true, true}};

void PrintTo (const EchoCase& echoCase, std::ostream* stream)
{
    *stream << echoCase.name;
}

class RestoredProgram : public testing::TestWithParam<EchoCase>
{
};

void sendProgram (QuvexSynthAudioProcessor& processor, int program, bool fromHostThread)
{
    if (!fromHostThread)
    {
        processor.setCurrentProgram (program);
        return;
    }
    std::thread host ([&] { processor.setCurrentProgram (program); });
    host.join(); // the change now waits for the message thread
}

TEST_P (RestoredProgram, EchoOfTheStoredProgramLeavesTheSessionValuesAndALaterChoiceAppliesInFull)
{
    const auto& c = GetParam();
    std::vector<float> saved;
    const auto state = savedSession (saved);
    {
        QuvexSynthAudioProcessor fresh;
        ASSERT_GT (differences (fresh, saved).size(), 10) << "the session must differ from a fresh instance";
    }

    QuvexSynthAudioProcessor reopened;
    reopened.prepareToPlay (48000.0, 256);
    if (c.before)
        sendProgram (reopened, sessionProgram, c.fromHostThread);
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    if (c.after)
        sendProgram (reopened, sessionProgram, c.fromHostThread);
    letMessagesRun();
    render (reopened, {}, 2048, 256);
    letMessagesRun();

    const auto lost = differences (reopened, saved);
    EXPECT_TRUE (lost.isEmpty()) << lost.size() << " session values lost: " << lost.joinIntoString (", ");
    EXPECT_EQ (reopened.getCurrentProgram(), sessionProgram);

    // The user's next choices apply in full: another program, then the session's program again.
    for (const int program : {otherProgram, sessionProgram})
    {
        sendProgram (reopened, program, c.fromHostThread);
        letMessagesRun();
        const auto stale = differences (reopened, valuesOfProgram (program));
        EXPECT_TRUE (stale.isEmpty()) << "program " << program << ": " << stale.joinIntoString (", ");
        EXPECT_EQ (reopened.getCurrentProgram(), program);
    }
}

INSTANTIATE_TEST_SUITE_P (Reopen, RestoredProgram, testing::ValuesIn (echoCases),
                          [] (const testing::TestParamInfo<EchoCase>& caseInfo)
                          { return std::string (caseInfo.param.name); });

TEST (RestoredProgramState, AStateWithoutAProgramLeavesNoneCurrentAndAListChangeEndsTheEcho)
{
    // Saved before any program was chosen: nothing is current after the restore, and every program applies.
    QuvexSynthAudioProcessor fresh;
    juce::MemoryBlock state;
    fresh.getStateInformation (state);
    QuvexSynthAudioProcessor reopened;
    reopened.setCurrentProgram (3);
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getCurrentProgram(), 0);
    reopened.setCurrentProgram (3);
    EXPECT_TRUE (differences (reopened, valuesOfProgram (3)).isEmpty());

    // The session's program deleted from the list: the program now at its number is another one and applies.
    std::vector<float> saved;
    const auto session = savedSession (saved);
    QuvexSynthAudioProcessor edited;
    edited.setStateInformation (session.getData(), (int) session.getSize());
    ASSERT_EQ (edited.getCurrentProgram(), sessionProgram);
    const auto nextName = edited.programs[(size_t) sessionProgram]->name;
    edited.programs.erase (edited.programs.begin() + (sessionProgram - 1));
    edited.setCurrentProgram (sessionProgram);
    EXPECT_EQ (edited.getProgramName (sessionProgram), nextName);
    const auto stale = differences (edited, valuesOfProgram (sessionProgram + 1));
    EXPECT_TRUE (stale.isEmpty()) << "the program that moved up was not applied: " << stale.joinIntoString (", ");
}
} // namespace
