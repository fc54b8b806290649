#pragma once

// What a plug-in host's process gives the windows it shows, for tests that put components on the desktop.

namespace test_support
{
/** Makes X errors non-fatal for this process, as GUI hosts do (GTK and Qt install such a handler; JUCE
    installs one in its own applications only). Without it Xlib ends the process at the first error, and
    JUCE 7 raises one under a bare X server: it sets window properties through atoms that a window manager
    creates, which do not exist when none runs. Call before the first window is shown; harmless twice. */
void tolerateXErrors();
} // namespace test_support
