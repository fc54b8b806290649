// Loading, restoring and releasing the shipped plug-ins as hosts do, on their GUI thread: with their
// message loop running or not, and with an editor of another instance open (the plug-in's message loop
// then runs on the host's GUI thread). No step may wait for a message loop that cannot run: the best of
// three rounds of each has to finish within a second (a hang detector, not a speed test: the steps take
// milliseconds to a few hundred, and the fault was a wait of 5 s in every round).

#include "DesktopWindows.h"
#include "HostSession.h"
#include "InstanceLifecycle.h"
#include "support/HeadlessDesktop.h"

#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

using namespace host_validation;

namespace
{
constexpr double stallSeconds = 1.0; // a step this long waited for something: the steps take milliseconds

class HostLifecycleTest : public testing::TestWithParam<std::tuple<Format, HostLoop>>
{
protected:
    Format format() const { return std::get<0> (GetParam()); }
    HostLoop loop() const { return std::get<1> (GetParam()); }
};

/** A state with the program and a few parameters changed, as a session saves it. */
juce::MemoryBlock savedSessionState (Format format)
{
    Session source (format, 48000.0, 512);
    if (!source.isValid())
        return {};
    for (const auto* id : {"cutoff", "volumegen", "attackEnvAmp", "EFFECTCONN0-3"})
        if (auto* parameter = source.parameters().byId[id])
            parameter->setValue (0.7f);
    source.idle (0.02);
    pumpMessages();
    return source.saveState();
}

TEST_P (HostLifecycleTest, LoadsRestoresAndReleasesWithoutWaitingForAMessageLoop)
{
    if (loop() == HostLoop::editorOpen)
    {
        test_support::tolerateXErrorsLikeAHost();
        if (countOwnTopLevelWindows() < 0)
            GTEST_SKIP() << "no X display: an editor cannot be opened";
    }
    const auto state = savedSessionState (format());
    ASSERT_GT (state.getSize(), 0u);
    juce::String error;
    const auto* description = Host::get().description (format(), error);
    ASSERT_NE (description, nullptr) << error.toStdString();

    // Three rounds, and each step's best of them counts: a step that waits for a loop that cannot run
    // waits in every round, while a machine busy with other work slows a round only now and then.
    LifecycleTimes best{1.0e9, 1.0e9, 1.0e9};
    double bestCompanionRelease = 1.0e9;
    for (int round = 0; round < 3; ++round)
    {
        LifecycleTimes times;
        double companionRelease = 0.0;
        ASSERT_TRUE (timeLifecycle (Host::get().formats(), *description, loop(), state, times, companionRelease, error))
            << error.toStdString();
        std::cout << "[ lifecycle ] " << formatName (format()) << " " << hostLoopName (loop()) << ": load "
                  << times.load << " s, restore " << times.restore << " s, release " << times.release << " s";
        if (loop() == HostLoop::editorOpen)
            std::cout << ", release of the instance whose editor was open " << companionRelease << " s";
        std::cout << std::endl;
        best.load = juce::jmin (best.load, times.load);
        best.restore = juce::jmin (best.restore, times.restore);
        best.release = juce::jmin (best.release, times.release);
        bestCompanionRelease = juce::jmin (bestCompanionRelease, companionRelease);
    }
    EXPECT_LT (best.load, stallSeconds);
    EXPECT_LT (best.restore, stallSeconds);
    EXPECT_LT (best.release, stallSeconds);
    EXPECT_LT (bestCompanionRelease, stallSeconds);
}

INSTANTIATE_TEST_SUITE_P (
    Host, HostLifecycleTest,
    testing::Combine (testing::Values (Format::vst3, Format::lv2),
                      testing::Values (HostLoop::notRunning, HostLoop::running, HostLoop::editorOpen)),
    [] (const testing::TestParamInfo<std::tuple<Format, HostLoop>>& caseInfo) {
        return (formatName (std::get<0> (caseInfo.param)) + hostLoopName (std::get<1> (caseInfo.param))).toStdString();
    });
} // namespace
