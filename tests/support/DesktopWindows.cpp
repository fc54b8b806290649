// JUCE's X11 declarations are only visible when asked for before its first header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/DesktopWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui_test
{
namespace
{
int ignoreXError (::Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void allowDesktopWindowsWithoutWindowManager()
{
#if JUCE_LINUX
    static const bool installed = []
    {
        if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
            return false;
        juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreXError);
        return true;
    }();
    juce::ignoreUnused (installed);
#endif
}
} // namespace gui_test
