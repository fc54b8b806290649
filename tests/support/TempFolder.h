#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace test_support
{
/** Creates a new, empty folder under the temporary directory, atomically: parallel test processes never
    share one (mkdtemp picks and creates the name in one step). */
inline juce::File makeUniqueTempFolder (const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    base.createDirectory();
    std::string pattern = base.getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (juce::String (pattern));
}
} // namespace test_support
