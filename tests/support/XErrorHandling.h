#pragma once

// Putting an editor in a real window under a bare X server (Xvfb), as a host would.

#include <dlfcn.h>

namespace test_support
{
/** Hosts install an X error handler that carries on after an error; JUCE installs its own only in a
    standalone application. Without one, Xlib's default handler ends the process on the first harmless
    error (a window-manager property that a bare X server without a window manager does not know). */
inline void ignoreXErrorsAsHostsDo()
{
    using ErrorHandler = int (*) (void*, void*); // (Display*, XErrorEvent*)
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = dlsym (x11, "XSetErrorHandler"))
            reinterpret_cast<SetErrorHandler> (set) ([] (void*, void*) { return 0; });
}
} // namespace test_support
