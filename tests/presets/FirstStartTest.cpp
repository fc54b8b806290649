// The first start of the plug-in writes the factory bank into a bank folder that has none, and never touches
// a "Factory.json" that holds anything.

#include "PresetTestSupport.h"

#include "presets/BankFiles.h"
#include "presets/FactoryPresets.h"
#include "presets/ProgramColumns.h"

#include <cstdlib>
#include <ostream>
#include <string>

namespace
{
class FirstStartTest : public preset_test::TempBankFolder
{
protected:
    juce::File factoryFile() const { return banks.getChildFile ("Factory.json"); }
};

TEST_F (FirstStartTest, EmptyBankFolderGetsTheFactoryBankWithTheFortyNinePrograms)
{
    ASSERT_FALSE (banks.exists());
    auto processor = makeProcessor();

    ASSERT_TRUE (factoryFile().existsAsFile());
    EXPECT_TRUE (bank_files::isBankFile (factoryFile()));
    EXPECT_EQ (bank_files::listBankNames(), juce::StringArray ("Factory"));
    // Only the bank itself: the atomic write leaves no temporary file behind.
    EXPECT_EQ (
        banks.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(),
        1);

    const auto stored = bank_files::readBankPrograms (factoryFile());
    ASSERT_EQ (stored.size(), (size_t) numFactoryPresets);
    for (int r = 0; r < numFactoryPresets; ++r)
    {
        const auto& program = stored[(size_t) r];
        EXPECT_EQ (program.name, "Factory " + juce::String (r + 1));
        // Every column of the compiled-in row, the mono column as a switch.
        auto expected = std::vector<float> (param[r], param[r] + numProgramColumns);
        expected[monoColumn] = expected[monoColumn] != 0.0f ? 1.0f : 0.0f;
        const auto columns = programToColumns (program);
        EXPECT_EQ (std::vector<float> (columns.begin(), columns.end()), expected) << program.name;
        // In -> Chorus -> Delay -> Reverb -> Out.
        EXPECT_EQ (program.connections[0][3] + program.connections[3][2] + program.connections[2][1] +
                       program.connections[1][11],
                   4);
    }

    // The new instance holds them as its current bank, and a second one reads the same.
    EXPECT_EQ (processor->currentBank, "Factory");
    ASSERT_EQ (processor->programs.size(), (size_t) numFactoryPresets);
    auto second = makeProcessor();
    ASSERT_EQ (second->programs.size(), (size_t) numFactoryPresets);
    for (size_t p = 0; p < processor->programs.size(); ++p)
    {
        EXPECT_EQ (programToColumns (*second->programs[p]), programToColumns (*processor->programs[p]));
        EXPECT_EQ (second->programs[p]->effectValues, processor->programs[p]->effectValues);
        EXPECT_EQ (second->programs[p]->connectionLevels, processor->programs[p]->connectionLevels);
    }
}

TEST_F (FirstStartTest, EmptyPlaceholderOfAnEarlierFirstStartIsReplaced)
{
    ASSERT_TRUE (banks.createDirectory());
    ASSERT_TRUE (factoryFile().create());
    ASSERT_EQ (factoryFile().getSize(), 0);
    auto processor = makeProcessor();
    EXPECT_EQ (processor->programs.size(), (size_t) numFactoryPresets);
    EXPECT_EQ (bank_files::readBankPrograms (factoryFile()).size(), (size_t) numFactoryPresets);
}

//==============================================================================
enum class KeptFile
{
    editedBank,
    emptyBankDocument,
    notJson,
    linkToAnEmptyFile
};

struct KeptCase
{
    const char* name;
    KeptFile file;
};

void PrintTo (const KeptCase& c, std::ostream* os)
{
    *os << c.name;
}

/** A factory bank that the user has edited: two programs, one renamed and retuned. */
juce::String editedFactoryBank (const juce::File& target)
{
    ProgramList programs;
    for (int row : {0, 1})
    {
        auto program = std::make_unique<QuvexSynthProgram> ("Factory " + juce::String (row + 1));
        appendColumnsToProgram (*program, param[row]);
        programs.push_back (std::move (program));
    }
    programs[0]->name = "My Pad";
    programs[0]->filterValues[0][0] = 0.123f;
    return bank_files::bankDocumentText (programs, target);
}

const KeptCase keptCases[] = {
    {"EditedBank", KeptFile::editedBank},
    {"EmptyBankDocument", KeptFile::emptyBankDocument},
    {"NotJson", KeptFile::notJson},
    {"LinkToAnEmptyFile", KeptFile::linkToAnEmptyFile},
};

class FactoryFileKept : public FirstStartTest, public ::testing::WithParamInterface<KeptCase>
{
};

TEST_P (FactoryFileKept, IsLeftByteIdentical)
{
    ASSERT_TRUE (banks.createDirectory());
    const auto& c = GetParam();
    switch (c.file)
    {
        case KeptFile::editedBank:
            ASSERT_TRUE (bank_files::writeTextWithZeroByte (factoryFile(), editedFactoryBank (factoryFile())));
            break;
        case KeptFile::emptyBankDocument:
            ASSERT_TRUE (factoryFile().replaceWithText ("{\n  \"QuvexSynthPresets\": []\n}"));
            break;
        case KeptFile::notJson:
            ASSERT_TRUE (factoryFile().replaceWithText ("these are my notes, not a bank"));
            break;
        case KeptFile::linkToAnEmptyFile:
        {
            const auto target = root.getChildFile ("empty-elsewhere");
            ASSERT_TRUE (target.create());
            ASSERT_TRUE (target.createSymbolicLink (factoryFile(), true));
            break;
        }
    }
    const auto before = treeListing();
    // Compared as strings of bytes: the linked file is empty, and juce::MemoryBlock compares empty blocks
    // through memcmp on null pointers.
    const auto readBytes = [this]
    {
        juce::MemoryBlock bytes;
        factoryFile().loadFileAsData (bytes);
        return bytes.isEmpty() ? std::string()
                               : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    };
    const auto bytesBefore = readBytes();

    auto processor = makeProcessor();
    EXPECT_FALSE (processor->installFactoryBank());

    EXPECT_EQ (readBytes(), bytesBefore);
    EXPECT_EQ (treeListing(), before);
    EXPECT_EQ (factoryFile().isSymbolicLink(), c.file == KeptFile::linkToAnEmptyFile);
    if (c.file == KeptFile::editedBank)
    {
        ASSERT_EQ (processor->programs.size(), 2u); // and it is what the instance plays
        EXPECT_EQ (processor->programs[0]->name, "My Pad");
    }
}

INSTANTIATE_TEST_SUITE_P (Files, FactoryFileKept, ::testing::ValuesIn (keptCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (FirstStartTest, BankFolderThatCannotBeCreatedGetsNothingWritten)
{
    // The folder would lie below a regular file: it can never be created, not even by root.
    const auto blocker = root.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    ::setenv ("QUVEX_BANK_DIR", blocker.getChildFile ("Banks").getFullPathName().toRawUTF8(), 1);
    const auto before = treeListing();

    auto processor = makeProcessor();
    EXPECT_TRUE (processor->programs.empty());
    EXPECT_EQ (processor->getNumPrograms(), 1); // "Init" only
    EXPECT_EQ (treeListing(), before);
}
} // namespace
