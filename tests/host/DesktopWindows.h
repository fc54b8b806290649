#pragma once

// The X server's view of this process's windows: what a user sees on the desktop, whichever copy of JUCE
// (the validator's or the plug-in's own) made them.

namespace host_validation
{
/** Top-level windows of the display (children of the root window, mapped or not) that belong to this
    process by their _NET_WM_PID, which JUCE sets on each window it creates. -1 when no display opens. */
int countOwnTopLevelWindows();
} // namespace host_validation
