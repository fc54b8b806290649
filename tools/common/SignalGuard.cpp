/*
 * Keeps a fixed table of paths for the signal handler to remove. add() fills a free slot with the
 * signals blocked, and remove() clears the slot's used flag. On a signal, the handler unlinks
 * registered files, then removes registered folders, then exits. The table is a static array, so
 * the handler needs no allocation.
 */
#include "common/SignalGuard.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace signal_guard
{
namespace
{
constexpr int numSlots = 16;
constexpr size_t maxPathBytes = 4096;

struct Slot
{
    // Set last in add(), so a slot counts only once its path and kind are written.
    volatile std::sig_atomic_t used = 0;
    PathKind kind = PathKind::file;
    char path[maxPathBytes] = {};
};

Slot slots[numSlots];
std::atomic<bool> installed{false};

extern "C" void removeRegisteredAndExit (int signalNumber)
{
    // Files first, so that a folder registered before the files in it is empty when its turn comes.
    for (auto& slot : slots)
        if (slot.used != 0 && slot.kind == PathKind::file)
            ::unlink (slot.path);
    for (auto& slot : slots)
        if (slot.used != 0 && slot.kind == PathKind::emptyFolder)
            ::rmdir (slot.path);
    ::_exit (128 + signalNumber);
}

sigset_t guardedSignals()
{
    sigset_t set;
    sigemptyset (&set);
    for (int signalNumber : {SIGINT, SIGHUP, SIGTERM})
        sigaddset (&set, signalNumber);
    return set;
}
} // namespace

void install()
{
    // Only the first call installs the handler; exchange makes every later call return at once.
    if (installed.exchange (true))
        return;
    struct sigaction action
    {
    };
    action.sa_handler = removeRegisteredAndExit;
    // While the handler runs, the other two wait: it removes each path once and exits with the first signal.
    action.sa_mask = guardedSignals();
    for (int signalNumber : {SIGINT, SIGHUP, SIGTERM})
        ::sigaction (signalNumber, &action, nullptr);
}

ScopedBlock::ScopedBlock()
{
    const auto set = guardedSignals();
    ::sigprocmask (SIG_BLOCK, &set, &saved);
}

ScopedBlock::~ScopedBlock()
{
    ::sigprocmask (SIG_SETMASK, &saved, nullptr);
}

int add (const char* path, PathKind kind)
{
    install();
    const size_t length = std::strlen (path);
    // A path of 4096 bytes or more would not fit together with its terminator, so it is not
    // registered.
    if (length >= maxPathBytes)
        return -1;
    const ScopedBlock block;
    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = slots[i];
        if (slot.used != 0)
            continue;
        // Copies the terminating zero too.
        std::memcpy (slot.path, path, length + 1);
        slot.kind = kind;
        slot.used = 1;
        return i;
    }
    return -1;
}

void remove (int slot)
{
    // Also covers the -1 returned by a failed add().
    if (slot < 0 || slot >= numSlots)
        return;
    const ScopedBlock block;
    slots[slot].used = 0;
}
} // namespace signal_guard
