#pragma once

namespace gui_test
{
/** Lets a test put real windows on a bare X server (Xvfb without a window manager). JUCE 7.0.5 sets the
    WM_PROTOCOLS property of every new window without checking that the atom exists; on a server where no
    window manager has created it the request fails, and outside a JUCE application Xlib's default error
    handler then ends the process. This installs a handler that ignores X errors, once per process. */
void allowDesktopWindowsWithoutWindowManager();
} // namespace gui_test
