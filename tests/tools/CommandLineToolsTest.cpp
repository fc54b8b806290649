// The command-line tools, run as a user runs them: the built programs in a child process, with a bank
// folder of the test's own. A bad invocation fails with exit status 2 and says why; --help prints the
// usage and does nothing else; and no invocation of the renderer creates or changes a bank.

#include "presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int exitUsage = 2;
constexpr int toolTimeoutMs = 120000; // a render of a fraction of a second; generous for sanitizer builds

struct ToolResult
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

juce::File toolFile (const juce::String& name)
{
    return juce::File (QUVEX_TOOLS_DIR).getChildFile (name);
}

ToolResult runTool (const juce::String& name, const juce::StringArray& arguments)
{
    juce::StringArray command (toolFile (name).getFullPathName());
    command.addArray (arguments);
    juce::ChildProcess process;
    ToolResult result;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    result.output = process.readAllProcessOutput();
    if (process.waitForProcessToFinish (toolTimeoutMs))
        result.exitCode = (int) process.getExitCode();
    else
        process.kill();
    return result;
}

/** A short standard MIDI file: one note of a tenth of a second. */
void writeShortMidiFile (const juce::File& file)
{
    constexpr int ticksPerQuarter = 960;
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), ticksPerQuarter / 5.0);
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (midi.writeTo (stream));
}

class CommandLineTools : public preset_test::TempBankFolder
{
protected:
    void SetUp() override
    {
        TempBankFolder::SetUp();
        for (const auto* tool :
             {"synth-render", "install-factory-bank", "filmstrip-gen", "editor-snapshot", "render-compare"})
            ASSERT_TRUE (toolFile (tool).existsAsFile()) << "not built: " << toolFile (tool).getFullPathName();
        midiFile = root.getChildFile ("song.mid");
        writeShortMidiFile (midiFile);
    }

    /** Every entry below the bank folder with its size and a hash of its content, sorted. */
    juce::StringArray bankFolderListing() const
    {
        juce::StringArray entries;
        for (const auto& entry : juce::RangedDirectoryIterator (banks, true, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            entries.add (file.getRelativePathFrom (banks) + " " + juce::String (file.getSize()) + " " +
                         juce::String (file.loadFileAsString().hashCode64()));
        }
        entries.sort (false);
        return entries;
    }

    juce::File midiFile;
};

struct BadInvocation
{
    const char* tool;
    std::vector<const char*> arguments; // "@midi" and "@out" stand for the test's MIDI file and output file
    const char* says;                   // part of the message
    bool listsTheBanks = false;         // a bank that cannot be used comes with the list of those that can
};

const std::vector<BadInvocation> badInvocations{
    {"synth-render", {"@midi", "--out", "@out", "--program", "99"}, "holds programs 1 to 49 (0 is Init)"},
    {"synth-render", {"@midi", "--out", "@out", "--program", "50"}, "holds programs 1 to 49 (0 is Init)"},
    {"synth-render", {"@midi", "--out", "@out", "--program", "-1"}, "--program needs a whole number"},
    {"synth-render", {"@midi", "--out", "@out", "--program", "2.5"}, "--program needs a whole number"},
    {"synth-render", {"@midi", "--out", "@out", "--bank", "sub/Factory"}, "it contains a path separator", true},
    {"synth-render", {"@midi", "--out", "@out", "--bank", "../Factory"}, "\"../Factory\"", true},
    {"synth-render", {"@midi", "--out", "@out", "--bank", "Factroy", "--program", "3"}, "no such bank", true},
    {"synth-render", {"@midi", "--out", "@out", "--bank", " Factory"}, "it starts or ends with a space", true},
    {"synth-render", {"@midi", "--out", "@out", "--frobnicate"}, "unknown option --frobnicate"},
    {"synth-render", {"@midi", "--out", "@out", "--block"}, "--block needs a value"},
    {"synth-render", {}, "usage: synth-render"},
    {"install-factory-bank", {"--force"}, "unknown option --force"},
    {"install-factory-bank", {"Factory"}, "unexpected argument \"Factory\""},
    {"filmstrip-gen", {"--frobnicate"}, "unknown option --frobnicate"},
    {"filmstrip-gen", {}, "usage: filmstrip-gen"},
    {"editor-snapshot", {"@out", "--frobnicate"}, "unknown option --frobnicate"},
    {"editor-snapshot", {"@out", "1150by600"}, "is not a size"},
    {"render-compare", {}, "both --before and --after are needed"},
    {"render-compare", {"--before"}, "--before needs a value"},
    {"render-compare", {"--frobnicate"}, "unknown option --frobnicate"},
    {"render-compare", {"--before", "@midi", "--after", "@midi", "--programs", "3-1"}, "the range 3-1 is empty"},
};
} // namespace

TEST_F (CommandLineTools, BadInvocationsFailWithStatusTwoAndChangeNothing)
{
    ASSERT_EQ (runTool ("install-factory-bank", {}).exitCode, 0);
    const auto output = root.getChildFile ("out.wav");
    ASSERT_TRUE (output.replaceWithText ("an earlier render"));
    const auto bankListing = bankFolderListing();
    const auto rootListing = treeListing();
    ASSERT_EQ (bankListing.size(), 1);

    for (const auto& invocation : badInvocations)
    {
        juce::StringArray arguments;
        for (const auto* argument : invocation.arguments)
        {
            const juce::String text (argument);
            arguments.add (text == "@midi" ? midiFile.getFullPathName()
                                           : (text == "@out" ? output.getFullPathName() : text));
        }
        const auto commandText = juce::String (invocation.tool) + " " + arguments.joinIntoString (" ");
        SCOPED_TRACE (commandText.toStdString());

        const auto result = runTool (invocation.tool, arguments);
        EXPECT_EQ (result.exitCode, exitUsage) << result.output;
        EXPECT_TRUE (result.output.contains (invocation.says)) << result.output;
        if (invocation.listsTheBanks)
        {
            EXPECT_TRUE (result.output.contains ("banks in " + banks.getFullPathName() + ": Factory")) << result.output;
        }
        EXPECT_EQ (bankFolderListing(), bankListing);
        EXPECT_EQ (treeListing(), rootListing) << "the tool created, changed or removed a file";
    }
}

TEST_F (CommandLineTools, HelpPrintsTheUsageAndDoesNothingElse)
{
    const auto before = treeListing();
    for (const auto* tool :
         {"synth-render", "install-factory-bank", "filmstrip-gen", "editor-snapshot", "render-compare"})
    {
        SCOPED_TRACE (tool);
        for (const auto* help : {"--help", "-h"})
        {
            const auto result = runTool (tool, {help});
            EXPECT_EQ (result.exitCode, 0) << result.output;
            EXPECT_TRUE (result.output.startsWith ("usage: " + juce::String (tool))) << result.output;
        }
    }
    // Nothing installed, no folder created.
    EXPECT_FALSE (banks.exists());
    EXPECT_EQ (treeListing(), before);
}

TEST_F (CommandLineTools, RendererReadsBanksButNeverCreatesOrChangesOne)
{
    const auto output = root.getChildFile ("out.wav");
    const auto render = [&] (juce::StringArray extra)
    {
        juce::StringArray arguments{midiFile.getFullPathName(), "--out", output.getFullPathName(), "--tail", "0.1"};
        arguments.addArray (extra);
        return runTool ("synth-render", arguments);
    };

    // No bank folder at all: the renderer plays the defaults and creates neither the folder nor a bank.
    const auto withoutBanks = render ({});
    EXPECT_EQ (withoutBanks.exitCode, 0) << withoutBanks.output;
    EXPECT_FALSE (banks.exists());
    const auto program1 = render ({"--program", "1"});
    EXPECT_EQ (program1.exitCode, exitUsage) << program1.output;
    EXPECT_TRUE (program1.output.contains ("\"Factory\" does not exist")) << program1.output;
    EXPECT_FALSE (banks.exists());

    ASSERT_EQ (runTool ("install-factory-bank", {}).exitCode, 0);
    const auto before = bankFolderListing();
    for (const auto& extra :
         {juce::StringArray{"--bank", "Factory", "--program", "49"}, juce::StringArray{"--program", "0"}})
    {
        output.deleteFile();
        const auto result = render (extra);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_GT (output.getSize(), 44) << "no WAV data written";
        EXPECT_EQ (bankFolderListing(), before);
    }
}
