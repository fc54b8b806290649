#pragma once

// Ctrl-C, a terminal closing or a kill must not leave a tool's half-written files behind: a temporary file or
// folder is registered here while it exists, and on SIGINT, SIGHUP or SIGTERM the handler removes every
// registered path and ends the process with 128 + the signal's number (130, 129, 143), as a shell reports a
// process stopped by that signal. The handler only calls unlink, rmdir and _exit (async-signal-safe).

#include <csignal>

namespace signal_guard
{
/** Installs the handler for SIGINT, SIGHUP and SIGTERM (once; later calls do nothing). */
void install();

/** A path the handler removes: a file with unlink, a folder (empty once the registered files are removed) with
    rmdir. Files go first. */
enum class PathKind
{
    file,
    emptyFolder
};

/** Blocks the three signals while alive, so that creating a file and registering it (or renaming it and
    unregistering it) happen as one step for the handler. */
class ScopedBlock
{
public:
    ScopedBlock();
    ~ScopedBlock();
    ScopedBlock (const ScopedBlock&) = delete;
    ScopedBlock& operator= (const ScopedBlock&) = delete;

private:
    sigset_t saved; // the mask before
};

/** Registers a path (installing the handler if needed); returns its slot, or -1 when all slots are taken or the
    path is too long (the path is then simply not removed on a signal). */
int add (const char* path, PathKind kind);

/** Forgets a registered path (slot from add; -1 is ignored). */
void remove (int slot);

/** A path registered while this object lives (it is not removed by the object itself). */
class ScopedPath
{
public:
    ScopedPath (const char* path, PathKind kind) : slot (add (path, kind)) {}
    ~ScopedPath() { remove (slot); }
    ScopedPath (const ScopedPath&) = delete;
    ScopedPath& operator= (const ScopedPath&) = delete;

private:
    int slot;
};
} // namespace signal_guard
