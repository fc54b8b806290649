/*
 * Replaces Xlib's error handler with one that ignores every error.
 */
#include "support/HostDesktop.h"

#include <X11/Xlib.h>

namespace test_support
{
void tolerateXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) -> int { return 0; });
}
} // namespace test_support
