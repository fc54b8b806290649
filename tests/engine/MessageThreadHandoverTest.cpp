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

TEST (MessageThreadHandover, RunsAtOnceOnAThreadThatHoldsTheMessageManagerLock)
{
    // JUCE's VST3 wrapper releases the instance while it holds the message manager's lock: the message
    // thread is parked in the lock then, so the work must not be posted to it (it would only run after the
    // patience) but run at once, while no message-thread callback can run beside it.
    Outcome outcome;
    std::atomic<bool> messageThreadRanDuringWork{false};
    std::atomic<bool> working{false};
    std::atomic<bool> returned{false};
    std::atomic<double> waitedSeconds{-1.0};
    std::thread caller (
        [&]
        {
            const juce::MessageManagerLock lock;
            // A message queued now could only run once the lock is released.
            juce::MessageManager::callAsync ([&] { messageThreadRanDuringWork.store (working.load()); });
            const auto start = juce::Time::getMillisecondCounterHiRes();
            runOnMessageThreadAndWait (
                [&]
                {
                    working.store (true);
                    outcome.record();
                    juce::Thread::sleep (20);
                    working.store (false);
                },
                10000);
            waitedSeconds.store ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
            returned.store (true);
        });
    for (int i = 0; i < 500 && !returned.load(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    caller.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (outcome.runs.load(), 1);
    EXPECT_FALSE (outcome.ranOnMessageThread.load());
    EXPECT_FALSE (messageThreadRanDuringWork.load());
    EXPECT_LT (waitedSeconds.load(), 1.0) << "the caller waited for the message thread it had locked";
}
