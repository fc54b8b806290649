#pragma once

// Windows on a headless X server (Xvfb) from a program that is not a JUCE application.
//
// JUCE installs a forgiving X error handler only in standalone applications; a plug-in relies on its
// host's. Without one, Xlib's default handler ends the process on the first error, and a bare Xvfb without
// a window manager lacks atoms (WM_PROTOCOLS) that JUCE names on every new window. Tests and tools that open
// dialogs or dialog windows install what a host has.

#include <dlfcn.h>

namespace test_support
{
/** Makes X errors non-fatal for this process, as hosts and JUCE applications do. */
inline void tolerateXErrorsLikeAHost()
{
    using ErrorHandler = int (*) (void* display, void* event);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    // The library stays loaded for the life of the process (JUCE opens the same one).
    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}
} // namespace test_support
