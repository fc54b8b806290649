#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TempFolder.h"

#include <cstdlib>

namespace
{
// JUCE's message manager must exist before processors, value trees with listeners or editors are built.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Every processor loads its bank at construction: each test process gets a bank folder of its own,
        // so parallel test processes never share files and the user's own banks are never touched.
        temporaryBanks = test_support::makeUniqueTempFolder ("quvex-test-banks");
        ::setenv ("QUVEX_BANK_DIR", temporaryBanks.getFullPathName().toRawUTF8(), 1);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser.reset();
        if (temporaryBanks != juce::File())
            temporaryBanks.deleteRecursively();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    juce::File temporaryBanks;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace
