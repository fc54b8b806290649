/*
 * Drives QuvexSynthAudioProcessor through createBank, setAndGetPresetJson, savePresetToBank,
 * deleteProgramFromBank and writePresetToFileJSON against bank files in the fixture's temporary
 * folder, then reads the files back, either as program names or as raw bytes. Each test first
 * builds its own situation on disk: a second instance, several child saver processes, hand-written
 * JSON, a read-only file, symbolic links or a sparse oversized file. An empty string returned by a
 * save or delete means success, and any other string is the message shown to the user, which the
 * tests compare word for word.
 */
#include "PresetTestSupport.h"

#include "presets/BankFiles.h"

#include <sys/stat.h>
#include <unistd.h>

// Banks shared by several instances and processes, protected and linked bank files, and records written
// by another version: no save loses a program or a key that is on disk.

namespace
{
// Fixture on top of the temporary bank folder; its helpers read bank files straight from disk,
// bypassing every processor's in-memory list, so each check sees what a save actually left behind.
class BankSafetyTest : public preset_test::TempBankFolder
{
protected:
    // Path of the named bank inside the temporary bank folder, e.g. "Shared" gives
    // banks/Shared.json, whether or not the file exists yet.
    juce::File bank (const juce::String& name) const { return banks.getChildFile (name + ".json"); }

    // Program names in the order the file stores them, so the list comparisons below also check
    // the order of records.
    static juce::StringArray namesIn (const juce::File& file)
    {
        juce::StringArray names;
        for (const auto& program : bank_files::readBank (file).programs)
            names.add (program.name);
        return names;
    }

    // Raw file contents, used for byte-for-byte comparisons before and after a refused write.
    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
};
} // namespace

TEST_F (BankSafetyTest, TwoInstancesSavingIntoOneBankKeepEachOthersPresets)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    ASSERT_EQ (first->createBank ("Shared"), QuvexSynthAudioProcessor::BankCreation::created);
    // The second instance opens the bank while it is still empty, so its list is out of date as
    // soon as the first one saves.
    second->setAndGetPresetJson ("Shared");

    ASSERT_EQ (first->savePresetToBank ("From A"), "");
    ASSERT_EQ (second->savePresetToBank ("From B"), ""); // B never saw A's preset in its list
    EXPECT_EQ (namesIn (bank ("Shared")), juce::StringArray ({"From A", "From B"}));
    // B's own save refreshes its list from disk and selects the new record: number 2, because
    // number 0 is "Init".
    EXPECT_EQ (second->getProgramsNameString(), juce::StringArray ({"From A", "From B"}));
    EXPECT_EQ (second->getCurrentProgram(), 2);

    // A deletes its own preset from its older list: B's stays.
    ASSERT_EQ (first->savePresetToBank ("A again"), "");
    ASSERT_EQ (second->deleteProgramFromBank (1), ""); // "From A", as B's list shows it
    EXPECT_EQ (namesIn (bank ("Shared")), juce::StringArray ({"From B", "A again"}));
    // The file now holds From B, A again, so position 2 in it would be "A again"; the delete must
    // remove the record A meant, not whatever sits at that index now.
    ASSERT_EQ (first->deleteProgramFromBank (2), ""); // "From B", as A last read it
    EXPECT_EQ (namesIn (bank ("Shared")), juce::StringArray ({"A again"}));
}

TEST_F (BankSafetyTest, SeveralProcessesSavingAtOnceLeaveEveryPresetOnDisk)
{
    auto processor = makeProcessor();
    ASSERT_EQ (processor->createBank ("Busy"), QuvexSynthAudioProcessor::BankCreation::created);
    // 6 × 5 = 30 saves compete for one file at the same time.
    constexpr int processes = 6, savesEach = 5;
    std::vector<std::unique_ptr<juce::ChildProcess>> savers;
    for (int p = 0; p < processes; ++p)
    {
        savers.push_back (std::make_unique<juce::ChildProcess>());
        // Each child gets the bank path, a name prefix such as "P3-" and a save count; the check
        // below expects the names to be the prefix followed by 0 to 4.
        ASSERT_TRUE (savers.back()->start (juce::StringArray{QUVEX_BANK_SAVER, bank ("Busy").getFullPathName(),
                                                             "P" + juce::String (p) + "-", juce::String (savesEach)}));
    }
    for (auto& saver : savers)
    {
        // Each child gets up to 120 s; its output is printed only when it exits with a non-zero
        // code.
        ASSERT_TRUE (saver->waitForProcessToFinish (120000));
        EXPECT_EQ (saver->getExitCode(), 0u) << saver->readAllProcessOutput();
    }
    auto names = namesIn (bank ("Busy"));
    // Exactly 30 names, and each of the 30 expected ones is found below, so no save was lost and
    // none was stored twice.
    EXPECT_EQ (names.size(), processes * savesEach);
    for (int p = 0; p < processes; ++p)
        for (int i = 0; i < savesEach; ++i)
            EXPECT_TRUE (names.contains ("P" + juce::String (p) + "-" + juce::String (i)));
}

TEST_F (BankSafetyTest, UnknownKeysOfRecordsAndDocumentSurviveEverySave)
{
    ASSERT_TRUE (banks.createDirectory());
    // One record with an unknown nested key, plus one unknown top-level key beside the program
    // array.
    const juce::String text = "{\n\"QuvexSynthPresets\": [{\"PresetName\": \"Old\", \"cutoff\": 0.5, "
                              "\"FutureKey\": {\"curve\": [1, 2]}}],\n\"Comment\": \"by hand\"}";
    ASSERT_TRUE (bank ("Kept").replaceWithText (text));
    auto processor = makeProcessor();
    processor->setAndGetPresetJson ("Kept");
    ASSERT_EQ (processor->savePresetToBank ("New"), "");
    // A whole rewrite (as the factory reset does) keeps them too.
    ASSERT_TRUE (processor->writePresetToFileJSON());

    const auto document = juce::JSON::parse (bank ("Kept").loadFileAsString());
    EXPECT_EQ (document["Comment"].toString(), "by hand");
    const auto* records = document["QuvexSynthPresets"].getArray();
    ASSERT_NE (records, nullptr);
    ASSERT_EQ (records->size(), 2);
    // The unknown value must come back with its nested structure intact, not merely be present.
    EXPECT_EQ (juce::JSON::toString ((*records)[0]["FutureKey"], true), "{\"curve\": [1, 2]}");
    EXPECT_EQ ((*records)[1]["PresetName"].toString(), "New");
}

TEST_F (BankSafetyTest, WriteProtectedBankIsRefusedAndLeftAsItIs)
{
    auto processor = makeProcessor();
    ASSERT_EQ (processor->createBank ("Locked"), QuvexSynthAudioProcessor::BankCreation::created);
    ASSERT_EQ (processor->savePresetToBank ("One"), "");
    // Read-only for everyone; from here on, every write path must fail with the same message.
    ASSERT_EQ (::chmod (bank ("Locked").getFullPathName().toRawUTF8(), 0444), 0);
    const auto before = bytesOf (bank ("Locked"));

    EXPECT_EQ (processor->savePresetToBank ("Two"), "the file is write-protected");
    EXPECT_EQ (processor->deleteProgramFromBank (1), "the file is write-protected");
    EXPECT_FALSE (processor->writePresetToFileJSON());
    EXPECT_EQ (bytesOf (bank ("Locked")), before);
    // The refused save must not leave "Two" in the in-memory list either.
    EXPECT_EQ (processor->getProgramsNameString(), juce::StringArray ({"One"}));
}

TEST_F (BankSafetyTest, LinkedBankIsWrittenThroughToItsTargetAndStaysALink)
{
    auto processor = makeProcessor();
    const auto elsewhere = root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto target = elsewhere.getChildFile ("Real.json");
    ASSERT_TRUE (target.replaceWithText ("{\n\"QuvexSynthPresets\": [{\"PresetName\": \"Linked\"}]}"));
    // Link.json in the bank folder points at a file outside it.
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), bank ("Link").getFullPathName().toRawUTF8()), 0);

    processor->setAndGetPresetJson ("Link");
    ASSERT_EQ (processor->savePresetToBank ("Added"), "");
    struct stat info
    {
    };
    // lstat does not follow the link, so this checks that the save wrote through the link rather
    // than replacing it with a regular file.
    ASSERT_EQ (::lstat (bank ("Link").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode));
    EXPECT_EQ (namesIn (target), juce::StringArray ({"Linked", "Added"}));

    // A link to nothing is refused rather than replaced by a file.
    ASSERT_EQ (::symlink (elsewhere.getChildFile ("Gone.json").getFullPathName().toRawUTF8(),
                          bank ("Dangling").getFullPathName().toRawUTF8()),
               0);
    processor->setAndGetPresetJson ("Dangling");
    EXPECT_EQ (processor->savePresetToBank ("Lost"), "it is a link to a file that does not exist");
    ASSERT_EQ (::lstat (bank ("Dangling").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode));
    // Nothing was created at the missing target either.
    EXPECT_FALSE (elsewhere.getChildFile ("Gone.json").exists());
}

TEST_F (BankSafetyTest, WriterAndReaderShareOneSizeLimit)
{
    // A file beyond the limit (sparse, so it costs no disk) cannot be read, and is never written over.
    ASSERT_TRUE (banks.createDirectory());
    {
        juce::FileOutputStream out (bank ("Huge"));
        ASSERT_TRUE (out.openedOk());
        out.writeText ("{\n\"QuvexSynthPresets\": []}", false, false, nullptr);
    }
    // Grows the file to one byte past the limit; the added bytes are a hole, not written data.
    ASSERT_EQ (::truncate (bank ("Huge").getFullPathName().toRawUTF8(), (off_t) bank_files::maxBankFileBytes + 1), 0);
    auto processor = makeProcessor();
    processor->setAndGetPresetJson ("Huge");
    EXPECT_EQ (processor->bankProblem, "it is larger than 64 MB");
    // The save reports the read failure found when the bank was opened, with a prefix, and leaves
    // the file at its size.
    EXPECT_EQ (processor->savePresetToBank ("More"), "it cannot be read: it is larger than 64 MB");
    EXPECT_EQ (bank ("Huge").getSize(), bank_files::maxBankFileBytes + 1);

    // A bank just below the limit takes no program that would carry it past: the writer refuses.
    const auto filler = juce::String::repeatedString ("x", (int) bank_files::maxBankFileBytes - 4000);
    const auto text = "{\n\"QuvexSynthPresets\": [{\"PresetName\": \"Big\", \"Notes\": \"" + filler + "\"}]}";
    ASSERT_TRUE (bank ("Full").replaceWithText (text));
    const auto before = bytesOf (bank ("Full"));
    processor->setAndGetPresetJson ("Full");
    // The oversized Notes value still loads as one ordinary program.
    ASSERT_EQ (processor->programs.size(), 1u);
    const auto refusal = processor->savePresetToBank ("Over");
    EXPECT_TRUE (refusal.startsWith ("the bank would be larger than 64 MB")) << refusal;
    EXPECT_TRUE (bytesOf (bank ("Full")) == before); // (not printed: 64 MB)
}
