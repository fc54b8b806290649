/*
 * Runs the shared clock. Each tick, when a follower was marked or one is still waiting behind a
 * hidden holder, every follower is offered delivery; then every task counts down its ticks.
 * Followers join when constructed and tasks when started, and each removal calls stopWhenIdle, so
 * the timer runs only while a roster has members. The rosters hold raw pointers, and a member
 * removed during a walk leaves a null slot until the outermost walk ends.
 */
#include "gui/attachments/EditorClock.h"

#include <algorithm>

template <typename Member>
void EditorClock::Roster<Member>::remove (Member& member)
{
    const auto found = std::find (members.begin(), members.end(), &member);
    if (found == members.end())
        return;
    // Erasing during a walk would shift later members under the walker's index and skip one, so
    // the slot is nulled instead.
    if (walks > 0)
    {
        *found = nullptr;
        hasGaps = true;
    }
    else
    {
        members.erase (found);
    }
}

template <typename Member>
bool EditorClock::Roster<Member>::isEmpty() const noexcept
{
    // Null slots count as absent, so a roster emptied during a walk already reads as empty.
    return std::all_of (members.begin(), members.end(), [] (const Member* member) { return member == nullptr; });
}

template <typename Member>
template <typename Visit>
void EditorClock::Roster<Member>::forEach (Visit&& visit)
{
    ++walks;
    for (size_t i = 0; i < members.size(); ++i) // by index: a member added on the way may move the storage
        if (auto* member = members[i])
            visit (*member);
    // Only the outermost walk compacts; a nested walk that erased would move the storage under the
    // walk that encloses it.
    if (--walks == 0 && hasGaps)
    {
        members.erase (std::remove (members.begin(), members.end(), nullptr), members.end());
        hasGaps = false;
    }
}

bool EditorClock::isInShownPart (const juce::Component& component)
{
    const auto* holder = component.getParentComponent();
    if (holder == nullptr)
        return true;
    // Checks every holder below the outermost one; the component's own visibility is never
    // checked.
    for (; holder->getParentComponent() != nullptr; holder = holder->getParentComponent())
        if (!holder->isVisible())
            return false;
    // The outermost holder: a window on the desktop, a window not shown yet, or a tree on no desktop at all.
    if (const auto* peer = holder->getPeer())
        return holder->isVisible() && !peer->isMinimised();
    // With no peer, only a hidden top-level window reads as not shown; any other outermost holder
    // reads as shown.
    return holder->isVisible() || dynamic_cast<const juce::TopLevelWindow*> (holder) == nullptr;
}

void EditorClock::timerCallback()
{
    // Whatever was marked before the flag was read is seen in the scan below; a value marked during the scan
    // sets the flag again and is picked up by the next tick if the scan missed it.
    if (somethingPending.exchange (false, std::memory_order_acquire) || someoneWaits)
    {
        // Cleared before the walk so that only followers still hidden this tick set it again, and
        // the next tick retries them even with no new mark.
        someoneWaits = false;
        followers.forEach (
            [this] (Follower& follower)
            {
                if (!follower.offer())
                    someoneWaits = true;
            });
    }
    tasks.forEach ([] (Task& task) { task.tick(); });
}

void EditorClock::add (Follower& follower)
{
    followers.add (follower);
    if (!isTimerRunning())
        startTimer (tickMs);
}

void EditorClock::remove (Follower& follower)
{
    followers.remove (follower);
    stopWhenIdle();
}

void EditorClock::add (Task& task)
{
    tasks.add (task);
    if (!isTimerRunning())
        startTimer (tickMs);
}

void EditorClock::remove (Task& task)
{
    tasks.remove (task);
    stopWhenIdle();
}

void EditorClock::stopWhenIdle()
{
    if (followers.isEmpty() && tasks.isEmpty())
    {
        stopTimer();
        someoneWaits = false;
    }
}

//==============================================================================
EditorClock::Follower::Follower (juce::Component& controlToServe) : control (controlToServe)
{
    clock->add (*this);
}

EditorClock::Follower::~Follower()
{
    clock->remove (*this);
}

void EditorClock::Follower::markPending() noexcept
{
    pending.store (true, std::memory_order_release);
    clock->somethingPending.store (true, std::memory_order_release);
}

bool EditorClock::Follower::offer()
{
    if (!pending.load (std::memory_order_acquire))
        return true;
    // The flag stays set, so the value is delivered on the first tick that finds the control
    // shown.
    if (!isInShownPart (control))
        return false;
    if (pending.exchange (false, std::memory_order_acquire))
        deliverPending();
    return true;
}

//==============================================================================
EditorClock::Task::Task (juce::Component& componentToWatch, std::function<void()> jobToRun)
    : component (componentToWatch), job (std::move (jobToRun))
{
}

EditorClock::Task::~Task()
{
    stop();
}

void EditorClock::Task::start (int intervalMs)
{
    const bool wasRunning = isRunning();
    // Rounded to whole 25 ms ticks, at least one: start (100) gives 4 ticks and start (10) gives
    // 1.
    ticksPerRun = juce::jmax (1, juce::roundToInt ((double) intervalMs / (double) tickMs));
    ticksLeft = ticksPerRun;
    // A restart only resets the count; adding the task again would make it tick twice on each
    // clock tick.
    if (!wasRunning)
        clock->add (*this);
}

void EditorClock::Task::stop()
{
    if (!isRunning())
        return;
    ticksPerRun = 0;
    clock->remove (*this);
}

void EditorClock::Task::tick()
{
    // The count resets even while the component is hidden, so skipped runs are dropped, not
    // queued.
    if (--ticksLeft > 0)
        return;
    ticksLeft = ticksPerRun;
    if (isInShownPart (component) && job != nullptr)
        job();
}
