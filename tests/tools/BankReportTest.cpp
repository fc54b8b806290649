// The bank report tool, run as a user runs it: on a small bank in a temporary bank folder.

#include "presets/BankFiles.h"
#include "presets/PresetTestSupport.h"
#include "support/RenderHarness.h"

#include <cmath>
#include <map>

namespace
{
/** Exit code and captured stream of one run of the tool. */
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs bank-report with the arguments, capturing stdout or stderr. */
ToolRun runBankReport (const juce::StringArray& arguments, bool captureErrors)
{
    juce::StringArray command{QUVEX_BANK_REPORT};
    command.addArray (arguments);
    juce::ChildProcess process;
    ToolRun run;
    if (!process.start (command, captureErrors ? juce::ChildProcess::wantStdErr : juce::ChildProcess::wantStdOut))
        return run;
    run.output = process.readAllProcessOutput();
    constexpr int generousMilliseconds = 240000; // a sanitizer build renders slowly
    if (process.waitForProcessToFinish (generousMilliseconds))
        run.exitCode = (int) process.getExitCode();
    return run;
}

/** The rows of CSV text as maps from column title to cell (the tool's cells hold no commas here). */
std::vector<std::map<juce::String, juce::String>> parseCsv (const juce::String& text)
{
    std::vector<std::map<juce::String, juce::String>> rows;
    auto lines = juce::StringArray::fromLines (text.trim());
    if (lines.isEmpty())
        return rows;
    const auto header = juce::StringArray::fromTokens (lines[0], ",", "");
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto cells = juce::StringArray::fromTokens (lines[i], ",", "");
        std::map<juce::String, juce::String> row;
        for (int c = 0; c < header.size() && c < cells.size(); ++c)
            row[header[c]] = cells[c];
        rows.push_back (row);
    }
    return rows;
}

class BankReportTest : public preset_test::TempBankFolder
{
protected:
    static constexpr double toneHz = 1000.0;
    static constexpr double toneSeconds = 10.0;
    static constexpr double toneDbfs = -23.0; // EBU Tech 3341, case 1: both channels at this peak level

    /** One A4 (MIDI note 69) at velocity 127 held for ten seconds at 120 BPM. */
    juce::File writeTonePhrase()
    {
        juce::MidiFile file;
        constexpr int ticksPerQuarter = 960;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 69), toneSeconds * 2.0 * ticksPerQuarter);
        file.addTrack (track);
        const auto target = root.getChildFile ("tone.mid");
        juce::FileOutputStream stream (target);
        EXPECT_TRUE (stream.openedOk() && file.writeTo (stream));
        return target;
    }

    /** A program playing a clean sine at toneHz from set 1 only, through In -> Out at unit level, whose
        per-channel peak is toneDbfs; pan -1 puts it on the left channel alone at the same peak.
        The level follows the voice: amplitude = env^2 x gain x (1 + velocity amount x velocity)
        x volume x 0.1 x pan share (0.5 each side in the centre, 1 on one side) x master volume. */
    QuvexSynthProgram makeSineProgram (QuvexSynthAudioProcessor& processor, const juce::String& name, float pan)
    {
        using test_support::setParameter;
        setParameter (processor, "waveselect", 0.0f);                            // sine
        setParameter (processor, "ocatave", (float) std::log2 (toneHz / 440.0)); // A4 -> 1 kHz
        setParameter (processor, "volumeosc1", 1.0f);
        setParameter (processor, "volumeosc2", 0.0f); // set 2 silent
        setParameter (processor, "oscpan", pan);
        setParameter (processor, "sustainEnvAmp", 1.0f);
        setParameter (processor, "envGainEnvAmp", 1.0f);
        constexpr float velocityAmount = 0.01f; // the smallest: x 1.01 at velocity 127
        setParameter (processor, "envVelEnvAmp", velocityAmount);
        // High-pass at the lowest cutoff (a closed filter envelope leaves 0.01): -89 dB of the 1 kHz tone
        // is taken away, which is nothing.
        setParameter (processor, "ftype", 1.0f);
        setParameter (processor, "cutoff", 0.001f);
        setParameter (processor, "q", 0.01f);
        setParameter (processor, "envGainEnvFilter", 0.01f);
        setParameter (processor, "PAREFFECTCONNVOL0-11", 1.0f);

        const double amplitude = std::pow (10.0, toneDbfs / 20.0);
        const double panShare = pan == 0.0f ? 0.5 : 1.0;
        const double voiceAmplitude = 1.0 * (1.0 + velocityAmount) * 1.0 * 0.1 * panShare;
        setParameter (processor, "volumegen", (float) (amplitude / voiceAmplitude));
        return processor.makeProgramFromCurrentState (name);
    }

    /** Writes the two-program bank "Tech3341" into the temporary bank folder. */
    void writeTestBank()
    {
        auto processor = makeProcessor();
        ProgramList programs;
        programs.push_back (std::make_unique<QuvexSynthProgram> (makeSineProgram (*processor, "Both", 0.0f)));
        programs.push_back (std::make_unique<QuvexSynthProgram> (makeSineProgram (*processor, "Left", -1.0f)));
        const auto file = bank_files::bankFileFor ("Tech3341");
        ASSERT_TRUE (bank_files::writeTextWithZeroByte (file, bank_files::bankDocumentText (programs, file)));
    }
};
} // namespace

TEST_F (BankReportTest, ReadsTheEbuSineAtItsLevelInBothChannelsAndThreeDecibelsLessInOne)
{
    writeTestBank();
    const auto phrase = writeTonePhrase();
    const auto before = treeListing();

    const auto run = runBankReport (
        {"--bank", "Tech3341", "--phrase", phrase.getFullPathName(), "--tail", "0", "--format", "csv"}, false);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto rows = parseCsv (run.output);
    ASSERT_EQ (rows.size(), 2u) << run.output;

    // Case 1 of EBU Tech 3341: a 1 kHz sine at -23 dBFS in both channels reads -23.0 LUFS (+-0.1 LU).
    // The same sine in one channel carries half the power: 10 log10 (1/2) = -3.01 LU.
    struct Expected
    {
        const char* name;
        double lufs;
    };
    const Expected expected[] = {{"Both", toneDbfs}, {"Left", toneDbfs + 10.0 * std::log10 (0.5)}};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto row = rows[i];
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (row["program"], expected[i].name);
        EXPECT_NEAR (row["tone_i_lufs"].getDoubleValue(), expected[i].lufs, 0.1);
        EXPECT_NEAR (row["tone_sp_dbfs"].getDoubleValue(), toneDbfs, 0.1);
        EXPECT_NEAR (row["tone_tp_dbtp"].getDoubleValue(), toneDbfs, 0.1);
        EXPECT_NEAR (row["tone_lra_lu"].getDoubleValue(), 0.0, 0.1); // a steady tone has no loudness range
        EXPECT_EQ (row["tone_clip"], "0");
        EXPECT_EQ (row["nearest"], juce::String (2 - (int) i)); // each other's only neighbour
    }
    EXPECT_EQ (treeListing(), before) << "the report changed the bank folder";
}

TEST_F (BankReportTest, RefusesWhatItCannotReportWithAClearMessageAndTouchesNothing)
{
    writeTestBank();
    ASSERT_TRUE (banks.getChildFile ("Empty.json").create()); // the placeholder a missing bank leaves
    const auto phrase = writeTonePhrase();
    const auto before = treeListing();

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        juce::StringArray messageParts; // all must appear on stderr
    };
    const Case cases[] = {
        {{"--bank", "NoSuchBank"}, 2, {"no bank \"NoSuchBank\"", "Tech3341"}},
        {{"--bank", "sub/Tech3341"}, 2, {"refused the bank name", "path separator", "Tech3341"}},
        {{"--bank", "Empty"}, 2, {"the bank \"Empty\" is empty"}},
        {{"--bank-file", root.getChildFile ("missing.json").getFullPathName()}, 2, {"missing.json", "does not exist"}},
        {{"--bank-file", phrase.getFullPathName()}, 1, {"cannot be read"}},
        {{"--bank", "Tech3341", "--phrase", root.getChildFile ("none.mid").getFullPathName()}, 2, {"phrase not found"}},
        {{"--bank", "Tech3341", "--programs", "3"}, 2, {"outside the bank's programs 1-2"}},
        {{"--bank", "Tech3341", "--bogus"}, 2, {"unknown option --bogus"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runBankReport (c.arguments, true);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        for (const auto& part : c.messageParts)
            EXPECT_TRUE (run.output.contains (part)) << run.output;
    }

    const auto help = runBankReport ({"--help"}, false);
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.startsWith ("usage: bank-report")) << help.output;

    EXPECT_EQ (treeListing(), before) << "a refused report changed the bank folder";
}

TEST_F (BankReportTest, ABankThatCannotBeReadIsNamedWithItsReasonNotAsMissing)
{
    // One Latin-1 byte, as an editor using another encoding writes a name: the file is there but unreadable.
    writeTestBank();
    const char latin1[] = "{\n\"QuvexSynthPresets\": [ { \"PresetName\": \"caf\xe9\" } ]\n}";
    ASSERT_TRUE (banks.getChildFile ("Latin.json").replaceWithData (latin1, sizeof (latin1) - 1));
    const auto phrase = writeTonePhrase();
    const auto before = treeListing();

    const auto report = runBankReport ({"--bank", "Latin", "--phrase", phrase.getFullPathName()}, true);
    EXPECT_EQ (report.exitCode, 1) << report.output;
    EXPECT_TRUE (report.output.contains ("cannot be read (it is not UTF-8 text")) << report.output;

    juce::ChildProcess render;
    ASSERT_TRUE (
        render.start (juce::StringArray{juce::String (QUVEX_TOOLS_DIR) + "/synth-render", "--bank", "Latin", "--out",
                                        banks.getSiblingFile ("out.wav").getFullPathName(), phrase.getFullPathName()},
                      juce::ChildProcess::wantStdErr));
    const auto said = render.readAllProcessOutput();
    ASSERT_TRUE (render.waitForProcessToFinish (240000));
    EXPECT_EQ (render.getExitCode(), 1u) << said;
    EXPECT_TRUE (said.contains ("Latin.json cannot be read (it is not UTF-8 text")) << said;
    EXPECT_FALSE (said.contains ("no such bank")) << said;

    EXPECT_EQ (treeListing(), before) << "a refused bank was changed";
}

TEST_F (BankReportTest, CreatesNoBankFolderWhenNoneExists)
{
    ASSERT_FALSE (banks.exists());
    const auto phrase = writeTonePhrase();
    const auto run = runBankReport (
        {"--factory", "--programs", "1", "--phrase", phrase.getFullPathName(), "--tail", "0", "--format", "csv"},
        false);
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (parseCsv (run.output).size(), 1u) << run.output;
    EXPECT_FALSE (banks.exists()) << "the report created the bank folder";
}

TEST_F (BankReportTest, ShippedPhrasesAreWhatTheGeneratorWrites)
{
    const auto written = root.getChildFile ("phrases");
    const auto run = runBankReport ({"--write-phrases", written.getFullPathName()}, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    for (const char* name : {"dense.mid", "line.mid", "chord.mid"})
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock shipped, generated;
        ASSERT_TRUE (juce::File (QUVEX_PHRASE_DIR).getChildFile (name).loadFileAsData (shipped));
        ASSERT_TRUE (written.getChildFile (name).loadFileAsData (generated));
        EXPECT_TRUE (shipped == generated) << "regenerate with bank-report --write-phrases tools/bank-report/phrases";
    }
}

TEST_F (BankReportTest, NamesReachTheTerminalAndMarkdownEscapedAndCsvAsTheyAre)
{
    // A phrase's file name becomes its column title: here one with an escape sequence, a '|' and a newline.
    const juce::String hostileName = "red\x1b[31m|cell\nrow";
    const auto phrase = root.getChildFile (hostileName + ".mid");
    ASSERT_TRUE (writeTonePhrase().moveFileTo (phrase));

    const auto runWith = [&] (const char* format)
    {
        return runBankReport (
            {"--factory", "--programs", "1-2", "--phrase", phrase.getFullPathName(), "--tail", "0", "--format", format},
            false);
    };

    const auto text = runWith ("text");
    ASSERT_EQ (text.exitCode, 0) << text.output;
    EXPECT_FALSE (text.output.containsChar ('\x1b')) << "an escape sequence reached the terminal";
    EXPECT_TRUE (text.output.contains ("red\\x1b[31m|cell\\nrow")) << text.output;

    const auto markdown = runWith ("markdown");
    ASSERT_EQ (markdown.exitCode, 0) << markdown.output;
    EXPECT_FALSE (markdown.output.containsChar ('\x1b'));
    // Every row of the table has as many cell borders as the header: an unescaped '|' counts as one.
    const auto borders = [] (const juce::String& line)
    {
        int count = 0;
        for (int i = 0; i < line.length(); ++i)
            if (line[i] == '|' && (i == 0 || line[i - 1] != '\\'))
                ++count;
        return count;
    };
    juce::StringArray tableLines;
    for (const auto& line : juce::StringArray::fromLines (markdown.output))
        if (line.startsWith ("|"))
            tableLines.add (line);
    ASSERT_EQ (tableLines.size(), 4) << markdown.output; // header, rule, two programs
    for (const auto& line : tableLines)
        EXPECT_EQ (borders (line), borders (tableLines[0])) << line;
    EXPECT_TRUE (tableLines[0].contains ("red\\x1b[31m\\|cell\\nrow")) << tableLines[0];

    const auto csv = runWith ("csv");
    ASSERT_EQ (csv.exitCode, 0) << csv.output;
    EXPECT_TRUE (csv.output.contains (hostileName)) << "CSV keeps names as they are";
}
