/*
 * Exercises the bank files through the processor. It writes banks and reads them back, and checks
 * the on-disk layout: JSON text ended by a single zero byte, with keys in a fixed order. It also
 * checks how malformed, special and hostile-named files are handled, that a write cut short by a
 * size limit leaves the old file intact, and deletion, factory bank installation and reloading a
 * bank from host state. Each test runs on the BankFileTest fixture or a parameterised subclass of
 * it. The two parameterised suites run one test per malformed file content and one per hostile
 * bank name.
 */
#include "PresetTestSupport.h"

#include "presets/BankFiles.h"
#include "presets/FactoryPresets.h"
#include "support/RenderHarness.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using preset_test::valueOf;

namespace
{
class BankFileTest : public preset_test::TempBankFolder
{
protected:
    // Maps a bank name to its file in the banks folder, so "Round" becomes Round.json.
    juce::File bank (const juce::String& name) const { return banks.getChildFile (name + ".json"); }

    // ASSERT_* inside a void helper returns only from the helper, so the calling test carries on
    // even after a failed write.
    void writeBytes (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
};

/** The 511 keys of a program object, in file order, spelled out from the parameter tables. */
juce::StringArray expectedKeys()
{
    // Count check: 1 name + 24 envelope + 6 filter + 12 oscillator + 70 LFO + 21 fixed + 288
    // connection + 24 coordinate keys makes 446. The total of 511 asserted in the test therefore
    // leaves 65 entries for effectParameterInfo.
    juce::StringArray keys{"PresetName"};
    for (auto* table : {&envAmpParData, &envFilterParData})
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 6; ++r)
                keys.add ((*table)[s][r].parameterID);
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 3; ++r)
            keys.add (fiterParData[s][r].parameterID);
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 6; ++r)
            keys.add (oscGenParData[s][r].parameterID);
    for (int s = 0; s < 2; ++s)
        for (int l = 1; l <= 5; ++l)
        {
            // The first LFO set has no prefix and the second takes "_2"; LFO 1 has no number
            // suffix, so s = 1, l = 3 gives "_2lforate3".
            const juce::String p = s == 0 ? "" : "_2", n = l == 1 ? "" : juce::String (l);
            keys.addArray ({p + "lforate" + n, p + "lforate" + n + "sync", p + "lfodept" + n, p + "lfotypr" + n,
                            p + "lfooffset" + n, p + "lfosync" + n, p + "lforetrigger" + n});
        }
    // These strings must match the file's keys character for character, as they stand.
    keys.addArray ({"dreywetdelay", "timedelay",  "timedelaysync",     "feedbackdelay",  "delaysync",
                    "drywetreverb", "roomSize",   "damping",           "width",          "drywetchorusfla",
                    "depthchorus",  "ratechorus", "phaseoffsetchorus", "feedbackchorus", "cftype",
                    "ring",         "fm",         "wvefront",          "gliss",          "volumegen",
                    "syhthMono"});
    for (const auto& info : effectParameterInfo)
        keys.add (info.id);
    // All 144 PAREFFECTCONNVOL keys come before the 144 EFFECTCONN keys, row by row:
    // "EFFECTCONN4-7" is row 4, column 7.
    for (auto* prefix : {"PAREFFECTCONNVOL", "EFFECTCONN"})
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j)
                keys.add (prefix + juce::String (i) + "-" + juce::String (j));
    for (int n = 0; n < 12; ++n)
        keys.addArray ({"XCOORD" + juce::String (n), "YCOORD" + juce::String (n)});
    return keys;
}

// Every column gets a different, non-round value, so a round trip that drops, reorders or rounds
// anything shows up. Column c holds 0.1c - 3.3, so column 0 is -3.3; effect value i is 0.7i +
// 0.01. The name contains quotes and non-ASCII bytes to test escaping, and the matrix entries sit
// at corners and off-diagonal.
QuvexSynthProgram oddProgram()
{
    QuvexSynthProgram program (juce::String::fromUTF8 ("Odd \"quoted\" n\xc3\xa4me"));
    std::array<float, numProgramColumns> columns{};
    for (int c = 0; c < numProgramColumns; ++c)
        columns[(size_t) c] = 0.1f * (float) c - 3.3f;
    appendColumnsToProgram (program, columns.data());
    for (int i = 0; i < 65; ++i)
        program.effectValues[(size_t) i] = 0.7f * (float) i + 0.01f;
    program.connections[4][7] = 1;
    program.connections[11][0] = -1;
    program.connectionLevels[2][3] = 0.123456f;
    program.nodeX[9] = 9999;
    program.nodeY[3] = 17;
    return program;
}

// Floats are compared exactly, not approximately, so the file must keep full float precision.
void expectSameProgram (const QuvexSynthProgram& a, const QuvexSynthProgram& b)
{
    EXPECT_EQ (a.name, b.name);
    EXPECT_EQ (programToColumns (a), programToColumns (b));
    EXPECT_EQ (a.effectValues, b.effectValues);
    EXPECT_EQ (a.connections, b.connections);
    EXPECT_EQ (a.connectionLevels, b.connectionLevels);
    EXPECT_EQ (a.nodeX, b.nodeX);
    EXPECT_EQ (a.nodeY, b.nodeY);
    EXPECT_EQ (a.mono, b.mono);
}
} // namespace

// The writer's bank gets every factory program plus oddProgram. A fresh processor loading "Round"
// must then hold the same count, each program equal field by field and in the same order.
TEST_F (BankFileTest, WrittenBankReadsBackExactly)
{
    auto writer = makeProcessor();
    ASSERT_EQ (writer->createBank ("Round"), QuvexSynthAudioProcessor::BankCreation::created);
    for (int r = 0; r < numFactoryPresets; ++r)
        writer->addFactoryProgram (r);
    writer->programs.push_back (std::make_unique<QuvexSynthProgram> (oddProgram()));
    ASSERT_TRUE (writer->writePresetToFileJSON());

    auto reader = makeProcessor();
    reader->setAndGetPresetJson ("Round");
    ASSERT_EQ (reader->programs.size(), writer->programs.size());
    for (size_t p = 0; p < writer->programs.size(); ++p)
        expectSameProgram (*reader->programs[p], *writer->programs[p]);
}

// createBank writes the file at once: even an empty bank is a non-empty file ending in the zero
// byte, and it is already recognised as a bank.
TEST_F (BankFileTest, FileIsJsonTextThenOneZeroByteWithKeysInOrder)
{
    auto processor = makeProcessor();
    ASSERT_EQ (processor->createBank ("Layout"), QuvexSynthAudioProcessor::BankCreation::created);
    juce::MemoryBlock empty;
    ASSERT_TRUE (bank ("Layout").loadFileAsData (empty));
    ASSERT_GT (empty.getSize(), 0u);
    EXPECT_EQ (static_cast<const char*> (empty.getData())[empty.getSize() - 1], 0);
    EXPECT_TRUE (processor->programs.empty());
    EXPECT_TRUE (bank_files::isBankFile (bank ("Layout")));

    processor->addFactoryProgram (1);
    ASSERT_TRUE (processor->writePresetToFileJSON());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (bank ("Layout").loadFileAsData (bytes));
    const auto* data = static_cast<const char*> (bytes.getData());
    ASSERT_EQ (data[bytes.getSize() - 1], 0);
    // The terminator is the only zero byte, so the JSON text itself contains none.
    EXPECT_EQ (std::count (data, data + bytes.getSize(), 0), 1);

    // The terminator is dropped before parsing.
    const auto text = juce::String::fromUTF8 (data, (int) bytes.getSize() - 1);
    juce::StringArray lines;
    lines.addLines (text);
    EXPECT_EQ (lines[0].trim(), "{");
    // The list key must sit on the second line, because listing recognises banks by that line (see
    // BanksAreRecognisedByTheirSecondLine).
    EXPECT_TRUE (lines[1].contains ("\"QuvexSynthPresets\""));

    const auto document = juce::JSON::parse (text);
    auto* array = document["QuvexSynthPresets"].getArray();
    ASSERT_NE (array, nullptr);
    ASSERT_EQ (array->size(), 1);
    auto* object = (*array)[0].getDynamicObject();
    ASSERT_NE (object, nullptr);
    juce::StringArray keys;
    // Keys are collected in the order the object lists them, so the comparison checks both the set
    // of keys and their order.
    for (const auto& property : object->getProperties())
        keys.add (property.name.toString());
    EXPECT_EQ (keys, expectedKeys());
    EXPECT_EQ (keys.size(), 511);
    EXPECT_EQ ((*array)[0]["syhthMono"], juce::var (1.0));
}

TEST_F (BankFileTest, ReaderStopsAtTheZeroByteAndHonoursTheLegacyBankName)
{
    auto processor = makeProcessor();
    processor->programs.clear(); // one program of our own, whatever the factory bank holds
    processor->addFactoryProgram (0);
    const auto document = bank_files::bankDocumentText (processor->programs, bank ("Stale"));
    // This write is replaced just below by a MemoryBlock with an explicit zero byte.
    writeBytes (bank ("Stale"), document + juce::String::charToString (0) + "garbage left by a longer version ]]]");
    // Only the first zero byte counts; the tail must not matter.
    juce::MemoryBlock raw;
    raw.append (document.toRawUTF8(), document.getNumBytesAsUTF8());
    // The explicit length 5 copies the zero byte plus "tail"; a plain string would stop at the
    // zero.
    raw.append ("\0tail", 5);
    ASSERT_TRUE (bank ("Stale").replaceWithData (raw.getData(), raw.getSize()));
    processor->setAndGetPresetJson ("Stale");
    EXPECT_EQ (processor->programs.size(), 1u);

    // The legacy key is accepted only for the bank named QuvexSynthPresetsV3: OtherV3, with
    // identical text, loads no programs.
    const auto legacy = document.replace ("\"QuvexSynthPresets\"", "\"Presets\"");
    writeBytes (bank ("QuvexSynthPresetsV3"), legacy);
    writeBytes (bank ("OtherV3"), legacy);
    processor->setAndGetPresetJson ("QuvexSynthPresetsV3");
    EXPECT_EQ (processor->programs.size(), 1u);
    // Writing that bank keeps it readable.
    processor->addFactoryProgram (1);
    ASSERT_TRUE (processor->writePresetToFileJSON());
    processor->setAndGetPresetJson ("QuvexSynthPresetsV3");
    EXPECT_EQ (processor->programs.size(), 2u);
    processor->setAndGetPresetJson ("OtherV3");
    EXPECT_TRUE (processor->programs.empty());
}

TEST_F (BankFileTest, BanksAreRecognisedByTheirSecondLine)
{
    auto processor = makeProcessor(); // installs "Factory.json" with the factory programs
    processor->programs.clear();
    processor->addFactoryProgram (0);
    const auto document = bank_files::bankDocumentText (processor->programs, bank ("Listed"));
    writeBytes (bank ("Listed"), document);
    // The same document on one line has no key line second, so it is not listed.
    writeBytes (bank ("OneLine"), juce::JSON::toString (juce::JSON::parse (document), true));
    // Listed by its legacy name, even though its content sits on one line.
    writeBytes (bank ("QuvexSynthPresetsV3"), "{\"Presets\": []}");
    // Neither a nameless ".json", a file without the .json extension, nor the zero-byte "Empty"
    // may appear in the list.
    writeBytes (banks.getChildFile (".json"), document);
    writeBytes (banks.getChildFile ("notes.txt"), document);
    writeBytes (bank ("Empty"), ""); // the zero-byte placeholder that loading a missing bank leaves

    auto names = bank_files::listBankNames();
    // Case-sensitive sort so the comparison does not depend on directory order.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({"Factory", "Listed", "QuvexSynthPresetsV3"}));
}

namespace
{
struct MalformedCase
{
    const char* name;
    std::string content;
    // The number of programs the processor holds right after loading the file.
    int expectedPrograms;
    const char* problem; // part of the reason shown; empty for a bank that can be read
};

// About 200000 nested arrays, far past the depth the reader reports as "nests deeper than".
std::string deepNesting()
{
    return "{\"QuvexSynthPresets\": " + std::string (200000, '[') + std::string (200000, ']') + "}";
}

// Put in front of a readable document in the ByteOrderMark case, which must still give both
// programs.
const std::string byteOrderMark = "\xef\xbb\xbf";

/** Each bad bank file with what the user sees: the programs listed, or why the bank cannot be read (a part
    of the reason shown). A bank that cannot be read refuses a save and stays byte-identical. */
const MalformedCase malformedCases[] = {
    {"EmptyFile", "", 0, ""},
    {"OnlyWhiteSpace", " \n\t\n", 0, "holds no text"},
    {"LongInteger", "{\"QuvexSynthPresets\": [{\"XCOORD0\": 2222222222222222222222}]}", 0, "more than 18 digits"},
    {"NineteenDigits", "{\"QuvexSynthPresets\": [{\"XCOORD0\": 1234567890123456789}]}", 0, "more than 18 digits"},
    {"AbsurdExponent", "{\"QuvexSynthPresets\": [{\"XCOORD0\": 1e300000094901161}]}", 0, "exponent"},
    {"NaNLiteral", "{\"QuvexSynthPresets\": [{\"cutoff\": NaN}]}", 0, "not valid JSON"},
    {"InvalidUtf8", "{\"QuvexSynthPresets\": [{\"PresetName\": \"\xff\xff\xff\xff\xff\xff\xff\xff\"}]}", 0,
     "not UTF-8"},
    {"Latin1Name", "{\n\"QuvexSynthPresets\": [{\"PresetName\": \"Caf\xe9\"}]}", 0, "not UTF-8"},
    // C0 A2 is an overlong '"': a lenient decoder would end the string early.
    {"OverlongUtf8", "{\"QuvexSynthPresets\": [{\"PresetName\": \"a\xc0\xa2}]}", 0, "not UTF-8"},
    {"NotJson", "this is not a bank", 0, "not valid JSON"},
    {"TruncatedJson", "{\"QuvexSynthPresets\": [{\"PresetName\": \"a\", \"cutoff\": 0.5", 0, "not valid JSON"},
    {"RootNotObject", "[1, 2, 3]", 0, "not a bank document"},
    {"ArrayUnderAnotherKey", "{\"Programs\": [{}]}", 0, "holds no \"QuvexSynthPresets\" list"},
    {"RootKeyNotArray", "{\"QuvexSynthPresets\": 5}", 0, "holds no \"QuvexSynthPresets\" list"},
    {"DeepNesting", deepNesting(), 0, "nests deeper than"},
    {"ByteOrderMark", byteOrderMark + "{\n\"QuvexSynthPresets\": [{\"PresetName\": \"a\"}, {\"PresetName\": \"b\"}]}",
     2, ""},
    {"ElementNotObject", "{\"QuvexSynthPresets\": [7, \"text\", null]}", 3, ""},
    {"NameNotText",
     "{\"QuvexSynthPresets\": [{\"PresetName\": 12}, {\"PresetName\": {\"x\": 1}}, {\"PresetName\": \"kept\"}]}", 1,
     ""},
    {"WrongTypes",
     "{\"QuvexSynthPresets\": [{\"PresetName\": \"12\", \"cutoff\": \"abc\", \"q\": [1, 2], \"fm\": {\"x\": 1},"
     " \"EFFECTCONN0-11\": 0.9, \"EFFECTCONN0-1\": -1.5, \"syhthMono\": 0.5}]}",
     1, ""},
    {"HugeNumbers",
     "{\"QuvexSynthPresets\": [{\"cutoff\": 1e300, \"q\": -1e400, \"XCOORD0\": 1e30, \"EFFECTCONN1-2\": -1e30,"
     " \"PAREFFECTCONNVOL0-1\": 1e39, \"CHORUSRATE\": 1e400, \"volumegen\": 123456789}]}",
     1, ""},
};

// Gives each malformed case the fixture's bank helpers.
class MalformedBankTest : public BankFileTest, public ::testing::WithParamInterface<MalformedCase>
{
};
} // namespace

TEST_P (MalformedBankTest, LoadsWhatItCanSaysWhyItCannotAndNeverWritesOverIt)
{
    const auto& c = GetParam();
    // The bad file is written before any processor exists, so the first load meets it as it
    // stands.
    ASSERT_TRUE (banks.createDirectory());
    ASSERT_TRUE (bank ("Bad").replaceWithData (c.content.data(), c.content.size()));
    auto processor = makeProcessor();
    processor->setAndGetPresetJson ("Bad");
    ASSERT_EQ ((int) processor->programs.size(), c.expectedPrograms);

    const juce::String problem (c.problem);
    if (problem.isNotEmpty())
    {
        // An empty `problem` marks a readable case. EmptyFile is one, with 0 programs, while
        // OnlyWhiteSpace is refused.
        EXPECT_TRUE (processor->bankProblem.contains (problem)) << processor->bankProblem;
        // Neither a save, a deletion, nor a whole rewrite touches it; each says why.
        const auto refusal = processor->savePresetToBank ("New");
        EXPECT_TRUE (refusal.contains ("cannot be read") && refusal.contains (problem)) << refusal;
        processor->addFactoryProgram (0);
        // A program is added first, so a write that went through would have changed the file.
        EXPECT_FALSE (processor->writePresetToFileJSON());
        juce::MemoryBlock after;
        ASSERT_TRUE (bank ("Bad").loadFileAsData (after));
        // Byte for byte, the refused file must be exactly as written.
        EXPECT_EQ (after, juce::MemoryBlock (c.content.data(), c.content.size()));
        return;
    }
    EXPECT_TRUE (processor->bankProblem.isEmpty()) << processor->bankProblem;

    // Even HugeNumbers' 1e400, beyond double range, must not load as infinity or NaN.
    for (const auto& program : processor->programs)
    {
        for (auto value : programToColumns (*program))
            EXPECT_TRUE (std::isfinite (value));
        for (auto value : program->effectValues)
            EXPECT_TRUE (std::isfinite (value));
    }

    // A save adds to what the file holds; records left out on reading stay in the file.
    ASSERT_EQ (processor->savePresetToBank ("Added"), "");
    const auto reread = bank_files::readBank (bank ("Bad"));
    ASSERT_EQ ((int) reread.programs.size(), c.expectedPrograms + 1);
    EXPECT_EQ (reread.programs.back().name, "Added");
    // The processor reports the same refused records as a direct read of the file.
    EXPECT_EQ (reread.refusedRecords, processor->refusedRecords);
    if (juce::String (c.name) == "NameNotText")
    {
        // In NameNotText, records 1 and 2 are refused and the third, "kept", becomes program 0.
        EXPECT_EQ (processor->refusedRecords,
                   juce::StringArray ({"record 1: its name is not text", "record 2: its name is not text"}));
        EXPECT_EQ (processor->programs[0]->name, "kept");
    }
    processor->setAndGetPresetJson ("Bad");
    // Cases with no programs of their own stop here.
    if (c.expectedPrograms == 0)
        return;

    // Index 1 exists because the reload holds at least expectedPrograms + 1 programs. Applying it
    // must leave every parameter finite and inside its range.
    processor->setCurrentProgram (1);
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const float value = valueOf (*processor, ranged->getParameterID());
        ASSERT_TRUE (std::isfinite (value)) << ranged->getParameterID();
        EXPECT_GE (value, ranged->getNormalisableRange().start) << ranged->getParameterID();
        EXPECT_LE (value, ranged->getNormalisableRange().end) << ranged->getParameterID();
    }

    const auto& first = *processor->programs[0];
    if (juce::String (c.name) == "ElementNotObject")
    {
        // Non-object elements still become programs, with an empty name and zeroed values.
        EXPECT_TRUE (first.name.isEmpty());
        EXPECT_EQ (first.connectionLevels[0][11], 0.0f);
        EXPECT_EQ (first.nodeX[0], 0);
    }
    if (juce::String (c.name) == "WrongTypes")
    {
        EXPECT_EQ (first.name, "12");
        // Wrong-typed values are read as 0 rather than refusing the record.
        EXPECT_EQ (first.filterValues[0][0], 0.0f);
        EXPECT_EQ (first.filterValues[0][1], 0.0f);
        EXPECT_EQ (first.connections[0][11], 0); // 0.9 truncates to 0
        EXPECT_EQ (first.connections[0][1], -1); // -1.5 truncates toward zero
        EXPECT_TRUE (first.mono);                // any non-zero value is on
    }
}

// Each test name ends with the case name.
INSTANTIATE_TEST_SUITE_P (Cases, MalformedBankTest, ::testing::ValuesIn (malformedCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

namespace
{
// `label` serves as the test name because `name` itself may hold characters a test name cannot
// contain.
struct HostileName
{
    const char* label;
    juce::String name;
};

// Each name either leads out of the banks folder, is hidden, holds control or separator
// characters, is empty, or is 5000 characters long.
const HostileName hostileNames[] = {
    {"ParentTraversal", "../outside"},
    {"DeepTraversal", "../../../../../../tmp/quvex-escape"},
    {"DotDot", ".."},
    {"Dot", "."},
    {"Hidden", ".hidden"},
    {"Subfolder", "sub/bank"},
    {"AbsolutePath", "/tmp/quvex-absolute"},
    {"Backslash", "..\\..\\outside"},
    {"EmbeddedDotDot", "a..b"},
    {"Newline", "new\nline"},
    {"Tab", "tab\tname"},
    {"Escape", juce::String ("esc") + juce::String::charToString (0x1b)},
    {"LeadingSpace", " padded"},
    {"Empty", ""},
    {"AbsurdLength", juce::String::repeatedString ("x", 5000)},
};

class HostileBankNameTest : public BankFileTest, public ::testing::WithParamInterface<HostileName>
{
};
} // namespace

TEST_P (HostileBankNameTest, IsRefusedAndWritesNothingAnywhere)
{
    const auto& name = GetParam().name;
    auto processor = makeProcessor();
    // The file "../outside" would reach, one folder up from the banks.
    writeBytes (root.getChildFile ("outside.json"), "keep me");
    processor->setAndGetPresetJson ("Factory");
    // A program is loaded, so any write that slipped through would have content to write.
    processor->addFactoryProgram (0);
    const auto before = treeListing();
    // The traversal and absolute names aim at these places in /tmp (other test processes may be creating
    // their own temporary folders there at the same time, so only these names are watched).
    const auto escapesInTmp = []
    {
        const juce::File tmp ("/tmp");
        return tmp.findChildFiles (juce::File::findFilesAndDirectories, false, "quvex-escape*").size() +
               tmp.findChildFiles (juce::File::findFilesAndDirectories, false, "quvex-absolute*").size();
    };
    const auto tmpBefore = escapesInTmp();

    EXPECT_EQ (processor->createBank (name), QuvexSynthAudioProcessor::BankCreation::invalidName);
    EXPECT_FALSE (processor->deleteBank (name));
    // Loading a hostile name leaves no current bank, so the write that follows has no target.
    processor->setAndGetPresetJson (name);
    EXPECT_TRUE (processor->currentBank.isEmpty());
    EXPECT_TRUE (processor->programs.empty());
    processor->addFactoryProgram (1);
    EXPECT_FALSE (processor->writePresetToFileJSON());

    // The same name arriving in a host state.
    juce::ValueTree state ("DekkSynth");
    // The same child and property the processor stores its bank under (see
    // HostStateReloadsTheStoredBankWithoutApplyingAProgram).
    state.getOrCreateChildWithName ("lastSizeEffectWindow", nullptr).setProperty ("BankString", name, nullptr);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), blob);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (processor->writePresetToFileJSON());

    // Nothing in the temporary tree changed, and the outside file keeps its text.
    EXPECT_EQ (treeListing(), before);
    EXPECT_EQ (root.getChildFile ("outside.json").loadFileAsString(), "keep me");
    EXPECT_EQ (escapesInTmp(), tmpBefore);
}

INSTANTIATE_TEST_SUITE_P (Names, HostileBankNameTest, ::testing::ValuesIn (hostileNames),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST_F (BankFileTest, OrdinaryNamesWithSpacesAndAccentsBecomeBanks)
{
    auto processor = makeProcessor();
    // Spaces, parentheses, '#' and non-ASCII letters are all allowed in a bank name.
    const auto name = juce::String::fromUTF8 ("B\xc3\xa4nk 1 (live) #2");
    ASSERT_EQ (processor->createBank (name), QuvexSynthAudioProcessor::BankCreation::created);
    EXPECT_EQ (processor->currentBank, name);
    EXPECT_TRUE (bank (name).existsAsFile());
    EXPECT_TRUE (bank_files::listBankNames().contains (name));
}

TEST_F (BankFileTest, CreatingNeverOverwritesAnExistingBank)
{
    auto processor = makeProcessor();
    ASSERT_EQ (processor->createBank ("Mine"), QuvexSynthAudioProcessor::BankCreation::created);
    processor->addFactoryProgram (3);
    ASSERT_TRUE (processor->writePresetToFileJSON());
    const auto before = bank ("Mine").loadFileAsString();

    EXPECT_EQ (processor->createBank ("Mine"), QuvexSynthAudioProcessor::BankCreation::alreadyExists);
    EXPECT_EQ (bank ("Mine").loadFileAsString(), before);
    // A folder with the bank's file name also blocks creation.
    ASSERT_TRUE (banks.getChildFile ("Folder.json").createDirectory());
    EXPECT_EQ (processor->createBank ("Folder"), QuvexSynthAudioProcessor::BankCreation::alreadyExists);
}

TEST_F (BankFileTest, FailedWriteLeavesThePreviousBankIntact)
{
    auto processor = makeProcessor();
    ASSERT_EQ (processor->createBank ("Safe"), QuvexSynthAudioProcessor::BankCreation::created);
    for (int r = 0; r < 3; ++r)
        processor->addFactoryProgram (r);
    ASSERT_TRUE (processor->writePresetToFileJSON());
    juce::MemoryBlock before;
    ASSERT_TRUE (bank ("Safe").loadFileAsData (before));
    // The old bank is kept below the coming limit, so only the larger write hits it.
    ASSERT_LT (before.getSize(), 200000u);

    // A full disk, imitated by a file-size limit below the size of the new content.
    for (int r = 3; r < numFactoryPresets; ++r)
        processor->addFactoryProgram (r);
    rlimit original{};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &original), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
    // makes the write fail with an error instead.
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    limited.rlim_cur = 200000;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
    const bool written = processor->writePresetToFileJSON();
    ::setrlimit (RLIMIT_FSIZE, &original);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    juce::MemoryBlock after;
    ASSERT_TRUE (bank ("Safe").loadFileAsData (after));
    EXPECT_EQ (after, before);
    auto remaining = banks.findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_EQ (remaining.size(), 2); // Safe.json and Factory.json: no temporary file left behind

    ASSERT_TRUE (processor->writePresetToFileJSON());
    processor->setAndGetPresetJson ("Safe");
    // After the limit is lifted the same programs write, all 49 factory programs.
    EXPECT_EQ (processor->programs.size(), 49u);
}

TEST_F (BankFileTest, DeletingRemovesOnlyThatBanksFile)
{
    auto processor = makeProcessor();
    ASSERT_EQ (processor->createBank ("Keep"), QuvexSynthAudioProcessor::BankCreation::created);
    ASSERT_EQ (processor->createBank ("Gone"), QuvexSynthAudioProcessor::BankCreation::created);
    // A file with the same name outside the banks folder must survive deleteBank.
    writeBytes (root.getChildFile ("Gone.json"), "outside the bank folder");
    const auto outsideBefore = root.getChildFile ("Gone.json").loadFileAsString();

    EXPECT_FALSE (processor->deleteBank ("Missing"));
    ASSERT_TRUE (processor->deleteBank ("Gone"));
    EXPECT_FALSE (bank ("Gone").exists());
    EXPECT_TRUE (bank ("Keep").existsAsFile());
    EXPECT_TRUE (bank ("Factory").existsAsFile());
    EXPECT_EQ (root.getChildFile ("Gone.json").loadFileAsString(), outsideBefore);

    // The deleted bank was current: no bank is current, and no write brings the file back.
    EXPECT_TRUE (processor->currentBank.isEmpty());
    processor->addFactoryProgram (0);
    EXPECT_FALSE (processor->writePresetToFileJSON());
    EXPECT_FALSE (bank ("Gone").exists());
}

TEST_F (BankFileTest, FactoryBankIsInstalledOnlyWhenMissingOrEmpty)
{
    auto processor = makeProcessor();
    ASSERT_GT (bank ("Factory").getSize(), 0); // installed by the first start
    // False when the factory bank is present and non-empty.
    EXPECT_FALSE (processor->installFactoryBank());

    writeBytes (bank ("Factory"), ""); // the placeholder that earlier versions left at their first start
    processor->setAndGetPresetJson ("Factory");
    ASSERT_TRUE (processor->programs.empty());
    ASSERT_TRUE (processor->installFactoryBank());
    // Once installed the factory bank stays put: a second call returns false.
    EXPECT_EQ (processor->programs.size(), 49u); // "Factory" is current, so it holds the new programs
    EXPECT_FALSE (processor->installFactoryBank());

    // Keeps only the first two programs; the written, shorter bank is still not replaced.
    processor->programs.resize (2);
    ASSERT_TRUE (processor->writePresetToFileJSON());
    EXPECT_FALSE (processor->installFactoryBank()); // a user's edited factory bank is kept
    processor->setAndGetPresetJson ("Factory");
    EXPECT_EQ (processor->programs.size(), 2u);
}

TEST_F (BankFileTest, SpecialFilesAreNeitherReadNorListed)
{
    auto processor = makeProcessor();
    // A FIFO and a link to an endless device are not regular files: each must be skipped without
    // opening and left out of the list.
    ASSERT_EQ (::mkfifo (bank ("Pipe").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (bank ("Endless"), true));
    processor->setAndGetPresetJson ("Pipe"); // would block on open if it were read
    EXPECT_TRUE (processor->programs.empty());
    processor->setAndGetPresetJson ("Endless"); // would never reach its end
    EXPECT_TRUE (processor->programs.empty());
    EXPECT_FALSE (bank_files::listBankNames().contains ("Pipe"));
    EXPECT_FALSE (bank_files::listBankNames().contains ("Endless"));
}

TEST_F (BankFileTest, HostStateReloadsTheStoredBankWithoutApplyingAProgram)
{
    auto writer = makeProcessor();
    ASSERT_EQ (writer->createBank ("Stored"), QuvexSynthAudioProcessor::BankCreation::created);
    writer->addFactoryProgram (4);
    writer->addFactoryProgram (5);
    ASSERT_TRUE (writer->writePresetToFileJSON());
    // The stored bank name travels in the host state under this child.
    writer->valueTreeState.state.getOrCreateChildWithName ("lastSizeEffectWindow", nullptr)
        .setProperty ("BankString", "Stored", nullptr);
    test_support::setParameter (*writer, "cutoff", 0.123f);
    juce::MemoryBlock blob;
    writer->getStateInformation (blob);

    auto reader = makeProcessor();
    reader->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (reader->currentBank, "Stored");
    EXPECT_EQ (reader->getProgramsNameString(), juce::StringArray ({"Factory 1", "Factory 2"}));
    EXPECT_EQ (reader->getCurrentProgram(), 0);
    // `cutoff` keeps its stored value instead of taking program 0's, so the restore loads the bank
    // and selects program 0 without applying its values.
    EXPECT_NEAR (valueOf (*reader, "cutoff"), 0.123f, 1.0e-5f);
}
