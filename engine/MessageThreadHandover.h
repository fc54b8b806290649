#pragma once

// Some plug-in wrappers run JUCE's message loop on a thread of their own (the LV2 and VST3 clients on
// Linux do, unless the host drives the loop), while the host creates and destroys the instance on its
// own threads. Timer and async callbacks of the instance then run beside its destruction: a callback in
// flight when the destructor frees what it uses crashes the host. Handing the parts that those callbacks
// touch over to the message thread for their teardown makes the callbacks and the teardown take turns.

#include <juce_events/juce_events.h>

#include <functional>

/** Runs `work` on the message thread and returns once it has run. Called on the message thread, by a thread
    that holds the MessageManagerLock (the message thread is then parked in the lock, between two of its
    callbacks, so none of them can be running; JUCE's VST3 wrapper releases the instance this way) or with no
    message manager at all, it runs at once on the caller. When the message loop does not take it up within
    `patienceMs` (a loop that is not running, or one blocked on the caller), it runs on the calling thread
    instead: exactly once either way. The patience is generous because a loop that is only busy (with one
    of the callbacks this hand-over is there to wait for) must not be taken for a stalled one. Never call
    it from the audio thread. */
void runOnMessageThreadAndWait (std::function<void()> work, int patienceMs = 5000);
