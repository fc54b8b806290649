#pragma once

// The editor's one clock: a message-thread timer shared by all the editors of the process, ticking only
// while some editor part needs it. Each tick hands the values that other threads wrote (host automation
// arrives inside the audio callback) to the controls that show them, and runs the editor's periodic checks.
// Work is done only for what can be seen: a control inside a hidden page, a hidden window or a minimised
// one keeps its value waiting and gets it on the first tick after it is shown. A tick that finds nothing
// waiting reads one atomic flag.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <vector>

class EditorClock : private juce::Timer
{
public:
    /** The clock's period (ms): a value written off the message thread reaches a shown control within it. */
    static constexpr int tickMs = 25;

    EditorClock() = default;
    ~EditorClock() override = default;

    /** True unless a component that holds this one is hidden, or the window holding them is hidden or
        minimised. The component's own visibility does not count (a control hidden on its own stays current
        and comes back without a wait). The outermost component of a tree that is on no desktop and is no
        window (an editor before its host shows it, drawn into a picture or driven by a test, a control made
        on its own) counts as shown whatever its flag: no screen decides what it shows. */
    static bool isInShownPart (const juce::Component& component);

    /** True while the timer runs, which it does while any follower or running task exists. */
    bool isTicking() const noexcept { return isTimerRunning(); }

    /** A control that follows a value written on any thread. The deriving class stores the value in its own
        atomics, then calls markPending(); the clock calls deliverPending() on the message thread on the first
        tick that finds the control in a shown part. Create and destroy on the message thread. */
    class Follower
    {
    public:
        explicit Follower (juce::Component& controlToServe);
        virtual ~Follower();

        /** Any thread, the audio thread included: two atomic stores, nothing else. */
        void markPending() noexcept;
        /** Message thread: the waiting value is stale (a newer one was handed to the control directly). */
        void clearPending() noexcept { pending.store (false, std::memory_order_relaxed); }

    protected:
        /** Message thread: hand the latest value to the control. */
        virtual void deliverPending() = 0;

    private:
        friend class EditorClock;
        /** Delivers a waiting value if the control is in a shown part; false when a value still waits. */
        bool offer();

        juce::Component& control;
        juce::SharedResourcePointer<EditorClock> clock;
        std::atomic<bool> pending{false};

        JUCE_DECLARE_NON_COPYABLE (Follower)
    };

    /** A periodic check of the editor, run from the clock every intervalMs (rounded to whole ticks) while its
        component is in a shown part, like a juce::Timer that rests while nobody can see its result. */
    class Task
    {
    public:
        Task (juce::Component& componentToWatch, std::function<void()> jobToRun);
        ~Task();

        void start (int intervalMs);
        void stop();
        bool isRunning() const noexcept { return ticksPerRun > 0; }

    private:
        friend class EditorClock;
        void tick();

        juce::Component& component;
        std::function<void()> job;
        juce::SharedResourcePointer<EditorClock> clock;
        int ticksPerRun = 0; // 0 while stopped
        int ticksLeft = 0;

        JUCE_DECLARE_NON_COPYABLE (Task)
    };

private:
    void timerCallback() override;
    void add (Follower&);
    void remove (Follower&);
    void add (Task&);
    void remove (Task&);
    void stopWhenIdle();

    /** The followers or tasks of the clock. A walk over them tolerates additions and removals made from inside
        it (a control's callback may create or delete others): a removed one leaves a gap until the walk ends. */
    template <typename Member>
    struct Roster
    {
        void add (Member& member) { members.push_back (&member); }
        void remove (Member& member);
        bool isEmpty() const noexcept;
        template <typename Visit>
        void forEach (Visit&& visit);

    private:
        std::vector<Member*> members;
        int walks = 0; // walks under way (one inside another is possible)
        bool hasGaps = false;
    };

    Roster<Follower> followers;
    Roster<Task> tasks;
    std::atomic<bool> somethingPending{false}; // set by any thread after it marks a follower
    bool someoneWaits = false;                 // message thread: a follower's control was hidden at the last look

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorClock)
};
