#include "DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace host_validation
{
namespace
{
/** The window's _NET_WM_PID, or 0 when it has none (or vanished while being asked). */
unsigned long processOf (Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                            &data) == Success &&
        data != nullptr)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<unsigned long*> (data); // Xlib hands 32-bit items over as longs
        XFree (data);
    }
    return pid;
}

/** The default display, or null when none opens. A connection to Xvfb now and then fails at the first try
    (about one in fifty here when connections come in quick succession) and succeeds at the next, which is
    why JUCE tries twice as well; a display that is really missing fails every try. */
Display* openDisplay()
{
    constexpr int attempts = 5;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (auto* display = XOpenDisplay (nullptr))
            return display;
        usleep (20000);
    }
    return nullptr;
}
} // namespace

int countOwnTopLevelWindows()
{
    Display* display = openDisplay();
    if (display == nullptr)
        return -1;
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) != 0)
    {
        const auto self = (unsigned long) getpid();
        for (unsigned int i = 0; i < numChildren; ++i)
            if (processOf (display, children[i], pidAtom) == self)
                ++count;
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return count;
}
} // namespace host_validation
