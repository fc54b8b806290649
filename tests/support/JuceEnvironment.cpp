#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// JUCE's message manager must exist before processors, value trees with listeners or editors are built.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Every processor loads its bank at construction: without a bank folder from the caller, the tests
        // use a temporary one rather than the user's own.
        if (std::getenv ("QUVEX_BANK_DIR") == nullptr)
        {
            temporaryBanks = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("quvex-test-banks", "");
            ::setenv ("QUVEX_BANK_DIR", temporaryBanks.getFullPathName().toRawUTF8(), 1);
        }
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
