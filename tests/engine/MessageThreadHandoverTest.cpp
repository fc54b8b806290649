// Work handed to the message thread runs there exactly once, with the caller waiting for it; when the
// message loop does not take it up in time, it runs on the caller's thread instead, and never twice.

#include "engine/MessageThreadHandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct Outcome
{
    std::atomic<int> runs{0};
    std::atomic<bool> ranOnMessageThread{false};

    void record()
    {
        ranOnMessageThread.store (juce::MessageManager::getInstance()->isThisTheMessageThread());
        runs.fetch_add (1);
    }
};
} // namespace

TEST (MessageThreadHandover, RunsAtOnceOnTheMessageThread)
{
    Outcome outcome;
    runOnMessageThreadAndWait ([&] { outcome.record(); });
    EXPECT_EQ (outcome.runs.load(), 1);
    EXPECT_TRUE (outcome.ranOnMessageThread.load());
}

TEST (MessageThreadHandover, AnotherThreadWaitsForTheMessageLoopToRunIt)
{
    Outcome outcome;
    std::atomic<bool> returned{false};
    std::atomic<int> runsSeenOnReturn{-1};
    std::thread caller (
        [&]
        {
            runOnMessageThreadAndWait ([&] { outcome.record(); }, 10000);
            runsSeenOnReturn.store (outcome.runs.load());
            returned.store (true);
        });
    for (int i = 0; i < 500 && !returned.load(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    caller.join();
    EXPECT_EQ (runsSeenOnReturn.load(), 1) << "the caller returned before the work had run";
    EXPECT_TRUE (outcome.ranOnMessageThread.load());
}

TEST (MessageThreadHandover, RunsOnTheCallerWhenTheMessageLoopStandsStill)
{
    Outcome outcome;
    // Nothing dispatches while the caller waits: after its patience it runs the work itself.
    std::thread caller ([&] { runOnMessageThreadAndWait ([&] { outcome.record(); }, 50); });
    caller.join();
    EXPECT_EQ (outcome.runs.load(), 1);
    EXPECT_FALSE (outcome.ranOnMessageThread.load());

    // The message still queued finds the work taken and leaves it alone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (outcome.runs.load(), 1);
}
