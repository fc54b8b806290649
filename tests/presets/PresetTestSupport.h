#pragma once

// Shared fixture of the preset tests: every test gets its own temporary bank folder (through
// QUVEX_BANK_DIR), so no test ever touches a user's real banks.

#include "engine/PluginProcessor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace preset_test
{
class TempBankFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv ("QUVEX_BANK_DIR");
        hadPrevious = previous != nullptr;
        if (hadPrevious)
            previousValue = previous;
        root = test_support::makeUniqueTempFolder ("quvex-presets");
        ASSERT_TRUE (root.isDirectory());
        banks = root.getChildFile ("banks");
        ::setenv ("QUVEX_BANK_DIR", banks.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (hadPrevious)
            ::setenv ("QUVEX_BANK_DIR", previousValue.toRawUTF8(), 1);
        else
            ::unsetenv ("QUVEX_BANK_DIR");
        root.deleteRecursively();
    }

    std::unique_ptr<QuvexSynthAudioProcessor> makeProcessor() { return std::make_unique<QuvexSynthAudioProcessor>(); }

    /** Every file and folder below the temporary root with its size, sorted: a fingerprint of the tree. */
    juce::StringArray treeListing() const
    {
        juce::StringArray entries;
        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
            entries.add (entry.getFile().getRelativePathFrom (root) + " " + juce::String (entry.getFile().getSize()));
        entries.sort (false);
        return entries;
    }

    juce::File root;  // temporary folder of the test
    juce::File banks; // the bank folder inside it
    bool hadPrevious = false;
    juce::String previousValue;
};

/** Real value a parameter ends up with after being given `value` (its range, steps and clamping). */
inline float settled (juce::RangedAudioParameter& parameter, float value)
{
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
}

inline float valueOf (QuvexSynthAudioProcessor& processor, const juce::String& id)
{
    return processor.getHandle (id)->load();
}
} // namespace preset_test
