// The program list a VST3 host shows follows the plug-in's: a preset that another instance saved into the
// bank, read again by this one, appears in the host's program menu and can be chosen through the program
// parameter. (LV2 hosts list the bundle's presets, fixed when it is built.)

#include "HostSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace host_validation;

namespace
{
struct ProgramChangeListener : juce::AudioProcessorListener
{
    std::atomic<int> programChanges{0};
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programChanges;
    }
};

/** Appends a copy of the bank's first record under a new name, as another instance saving would. */
bool appendRecord (const juce::File& bank, const juce::String& name)
{
    auto document = juce::JSON::parse (bank.loadFileAsString());
    auto* root = document.getDynamicObject();
    if (root == nullptr || root->getProperties().size() != 1)
        return false;
    auto* records = root->getProperties().getValueAt (0).getArray();
    if (records == nullptr || records->isEmpty() || records->getFirst().getDynamicObject() == nullptr)
        return false;
    auto copy = records->getFirst().getDynamicObject()->clone();
    copy->setProperty ("PresetName", name);
    records->add (juce::var (copy.get()));
    return bank.replaceWithText (juce::JSON::toString (document));
}

/** Points the plug-in at a bank folder of the test's own for the test's lifetime. */
struct OwnBankFolder
{
    OwnBankFolder() : folder (test_support::makeUniqueTempFolder ("quvex-host-programs"))
    {
        const char* previous = std::getenv ("QUVEX_BANK_DIR");
        saved = previous != nullptr ? previous : "";
        ::setenv ("QUVEX_BANK_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~OwnBankFolder()
    {
        ::setenv ("QUVEX_BANK_DIR", saved.c_str(), 1);
        folder.deleteRecursively();
    }
    juce::File folder;
    std::string saved;
};
} // namespace

TEST (HostProgramList, Vst3HostReadsTheListAgainWhenItChangesAndReachesEveryProgram)
{
    OwnBankFolder banks;
    Session session (Format::vst3, 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    const int before = plugin.getNumPrograms(); // "Init" and the factory bank the new instance installed
    ASSERT_GT (before, 1);
    ProgramChangeListener listener;
    plugin.addListener (&listener);

    ASSERT_TRUE (appendRecord (banks.folder.getChildFile ("Factory.json"), "Added Later"));
    session.restoreState (session.saveState()); // the restore reads the bank again
    settle (session);
    settle (session);

    EXPECT_GT (listener.programChanges.load(), 0);
    ASSERT_EQ (plugin.getNumPrograms(), before + 1);
    EXPECT_EQ (plugin.getProgramName (before), "Added Later");
    plugin.setCurrentProgram (before);
    settle (session);
    EXPECT_EQ (plugin.getCurrentProgram(), before);
    plugin.removeListener (&listener);
}
