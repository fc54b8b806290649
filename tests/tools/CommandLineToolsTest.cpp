// The command-line tools, run as a user runs them: the built programs in a child process, with a bank
// folder of the test's own. A bad invocation fails with exit status 2 and says why; --help prints the
// usage and does nothing else; no invocation of the renderer creates or changes a bank; an output or input
// that is not a regular file is refused before any work and leaves every file as it was; and a render
// stopped by a signal leaves nothing behind.

#include "presets/BankFiles.h"
#include "presets/PresetTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX requires the program to declare environ itself; SpawnedTool hands it to posix_spawn so
// each child gets the test's environment as it is at that moment, including a TMPDIR set just
// before.
extern char** environ;

namespace
{
// The exit status every table case of a misused command line expects; exitFailure below is the
// other refusal status.
constexpr int exitUsage = 2;
constexpr int toolTimeoutMs = 120000; // a render of a fraction of a second; generous for sanitizer builds

// What runTool reports for one run; the test case compares both fields against a table or a
// literal.
struct ToolResult
{
    // Stays -1 when the tool could not be started or did not finish within toolTimeoutMs, so such
    // a run never matches an expected 0, 1 or 2.
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

// Every tool is looked up by bare name in the folder the build passes in as QUVEX_TOOLS_DIR, so a
// test never runs a tool found on the PATH.
juce::File toolFile (const juce::String& name)
{
    return juce::File (QUVEX_TOOLS_DIR).getChildFile (name);
}

// Runs one tool to completion in a child process and collects its combined output and exit code.
ToolResult runTool (const juce::String& name, const juce::StringArray& arguments)
{
    juce::StringArray command (toolFile (name).getFullPathName());
    command.addArray (arguments);
    juce::ChildProcess process;
    ToolResult result;
    // A tool that cannot be started leaves the default result: empty output and exit code -1.
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    // The output is read to its end before waiting, so the child is never stuck on a full pipe
    // that nobody drains.
    result.output = process.readAllProcessOutput();
    // On timeout the child is killed and exitCode keeps -1, which fails the caller's expectation
    // instead of hanging the suite.
    if (process.waitForProcessToFinish (toolTimeoutMs))
        result.exitCode = (int) process.getExitCode();
    else
        process.kill();
    return result;
}

/** A short standard MIDI file: one note of a tenth of a second. */
void writeShortMidiFile (const juce::File& file)
{
    // With 960 ticks per quarter, the note-off at 960 / 5 = 192 ticks is a fifth of a quarter
    // note; at the standard default tempo of 120 beats per minute that is 0.1 s.
    constexpr int ticksPerQuarter = 960;
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), ticksPerQuarter / 5.0);
    // Links the note-on to its note-off before the sequence is written.
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);
    juce::FileOutputStream stream (file);
    // An ASSERT in a void helper only returns from the helper; the calling test goes on, but the
    // failure is recorded.
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (midi.writeTo (stream));
}

// Adds to the temporary bank folder fixture the check that each tool is built and a short MIDI
// file, song.mid, in the test's root.
class CommandLineTools : public preset_test::TempBankFolder
{
protected:
    // The base SetUp runs first, so root and banks exist before anything is written below root.
    void SetUp() override
    {
        TempBankFolder::SetUp();
        // A missing tool stops the fixture here with its full path in the message, rather than
        // failing later as a mysterious exit code of -1.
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
        // Recursive, so banks in subfolders count too; folders come out with size 0 and the hash
        // of empty text.
        for (const auto& entry : juce::RangedDirectoryIterator (banks, true, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            // Size and content hash together make a rewrite that keeps the size still show up as a
            // change.
            entries.add (file.getRelativePathFrom (banks) + " " + juce::String (file.getSize()) + " " +
                         juce::String (file.loadFileAsString().hashCode64()));
        }
        // Sorting makes the listing independent of the order the file system returns entries in,
        // so two listings can be compared for equality.
        entries.sort (false);
        return entries;
    }

    juce::File midiFile;
};

// One row of the table of command lines that must be refused before the tool does any work.
struct BadInvocation
{
    const char* tool;
    std::vector<const char*> arguments; // "@midi" and "@out" stand for the test's MIDI file and output file
    const char* says;                   // part of the message
    // When set, the test also expects the line naming the bank folder and its banks, here just
    // Factory.
    bool listsTheBanks = false;         // a bank that cannot be used comes with the list of those that can
};

// Rows run in order against the same folder; since each must leave every file as it was, a row
// that wrote something would also make the later rows fail their listing checks.
const std::vector<BadInvocation> badInvocations{
    {"synth-render", {"@midi", "--out", "@out", "--program", "99"}, "holds programs 1 to 49 (0 is Init)"},
    {"synth-render", {"@midi", "--out", "@out", "--quality", "ultra"}, "--quality must be standard or high"},
    {"synth-render", {"--aliasing", "saw"}, "--aliasing needs WAVE:NOTE"},
    {"synth-render", {"--aliasing", "saw:96", "--set", "nosuch=1"}, "there is no parameter \"nosuch\""},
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
    {"synth-render", {"@midi", "--out", "@out", "--scl", "@midi"}, "song.mid, line 2: expected the number of pitches"},
    {"synth-render", {"@midi", "--out", "@out", "--kbm", "@midi"}, "song.mid, line 1: expected the size of the map"},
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

// Runs each row of badInvocations and checks the status, the message, and that neither the bank
// folder nor the test's tree changed.
TEST_F (CommandLineTools, BadInvocationsFailWithStatusTwoAndChangeNothing)
{
    // The Factory bank is installed first so that the --bank and --program rows meet a real bank
    // and the bank list names it.
    ASSERT_EQ (runTool ("install-factory-bank", {}).exitCode, 0);
    const auto output = root.getChildFile ("out.wav");
    // An existing output file with known text lets a tool that wrongly overwrites, truncates or
    // removes it show up in the tree listing.
    ASSERT_TRUE (output.replaceWithText ("an earlier render"));
    const auto bankListing = bankFolderListing();
    const auto rootListing = treeListing();
    // Exactly one entry, the installed Factory bank, which the listsTheBanks rows expect to see
    // named.
    ASSERT_EQ (bankListing.size(), 1);

    for (const auto& invocation : badInvocations)
    {
        juce::StringArray arguments;
        for (const auto* argument : invocation.arguments)
        {
            const juce::String text (argument);
            // Only the whole words "@midi" and "@out" are replaced; every other argument is passed
            // through as written.
            arguments.add (text == "@midi" ? midiFile.getFullPathName()
                                           : (text == "@out" ? output.getFullPathName() : text));
        }
        const auto commandText = juce::String (invocation.tool) + " " + arguments.joinIntoString (" ");
        // Puts the full command line into any failure message of this iteration, so a failing row
        // can be told apart.
        SCOPED_TRACE (commandText.toStdString());

        const auto result = runTool (invocation.tool, arguments);
        EXPECT_EQ (result.exitCode, exitUsage) << result.output;
        EXPECT_TRUE (result.output.contains (invocation.says)) << result.output;
        if (invocation.listsTheBanks)
        {
            // The folder is given as the full path of the fixture's bank folder, which shows the
            // tool looked where the test pointed it.
            EXPECT_TRUE (result.output.contains ("banks in " + banks.getFullPathName() + ": Factory")) << result.output;
        }
        EXPECT_EQ (bankFolderListing(), bankListing);
        EXPECT_EQ (treeListing(), rootListing) << "the tool created, changed or removed a file";
    }
}

// Runs both help spellings of every tool and checks for exit status 0 and output that opens with
// the usage line.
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
            // startsWith rather than contains: the usage must be the first thing printed, not a
            // line after some other output.
            EXPECT_TRUE (result.output.startsWith ("usage: " + juce::String (tool))) << result.output;
        }
    }
    // Nothing installed, no folder created.
    EXPECT_FALSE (banks.exists());
    EXPECT_EQ (treeListing(), before);
}

// Checks that synth-render reads the bank folder, whether it is absent or installed, without
// writing to it.
TEST_F (CommandLineTools, RendererReadsBanksButNeverCreatesOrChangesOne)
{
    const auto output = root.getChildFile ("out.wav");
    // Every render shares the MIDI input, the output file and a tail of 0.1 s; each call appends
    // its own options.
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
    // Asking for a numbered program with no folder is a usage error that names the missing Factory
    // bank, and it still must not create the folder.
    const auto program1 = render ({"--program", "1"});
    EXPECT_EQ (program1.exitCode, exitUsage) << program1.output;
    EXPECT_TRUE (program1.output.contains ("\"Factory\" does not exist")) << program1.output;
    EXPECT_FALSE (banks.exists());

    ASSERT_EQ (runTool ("install-factory-bank", {}).exitCode, 0);
    const auto before = bankFolderListing();
    // Program 49 is the top of the range given in the table's message, asked for by explicit bank
    // name; program 0 is Init, asked for with no bank.
    for (const auto& extra :
         {juce::StringArray{"--bank", "Factory", "--program", "49"}, juce::StringArray{"--program", "0"}})
    {
        // The output is removed first so that the size check below can only pass on data written
        // by this render.
        output.deleteFile();
        const auto result = render (extra);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        // 44 bytes is the header of a canonical PCM WAV file, so anything larger holds at least
        // some sample data.
        EXPECT_GT (output.getSize(), 44) << "no WAV data written";
        EXPECT_EQ (bankFolderListing(), before);
    }
}

//==============================================================================
namespace
{
/** Every entry below a folder, as lstat sees it: kind, size, content hash of regular files and the target of
    links, sorted. Hidden files (a tool's temporaries) are listed too. */
juce::StringArray filesOnDisk (const juce::File& folder)
{
    // Unlike bankFolderListing this tells links, folders, FIFOs, devices and sockets apart, which
    // the file-kind cases need.
    juce::StringArray entries;
    // Links are not followed, so link-to-dir is listed once as a link and its target folder is not
    // walked a second time.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();
        struct stat info
        {
        };
        // An entry that vanished between the directory scan and lstat is simply left out.
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            continue;
        juce::String description = file.getRelativePathFrom (folder) + " ";
        // A FIFO, device or socket is recognised by its kind and never opened, so listing never
        // blocks on reading from one.
        if (S_ISLNK (info.st_mode))
            description << "link to " << file.getLinkedTarget().getFullPathName();
        else if (S_ISDIR (info.st_mode))
            description << "folder";
        else if (S_ISFIFO (info.st_mode))
            description << "FIFO";
        else if (S_ISCHR (info.st_mode))
            description << "character device";
        else if (S_ISSOCK (info.st_mode))
            description << "socket";
        else
        {
            juce::MemoryBlock content;
            file.loadFileAsData (content);
            // The hash only has to be stable within one run, since listings are compared within
            // the same process.
            const std::string_view bytes (static_cast<const char*> (content.getData()), content.getSize());
            description << "file " << juce::String ((juce::int64) info.st_size) << " "
                        << juce::String::toHexString ((juce::int64) std::hash<std::string_view>{}(bytes));
        }
        entries.add (description);
    }
    entries.sort (false);
    return entries;
}

/** A standard MIDI file of one track with the given division and a note-off `offTicks` after its note-on. */
void writeRawMidiFile (const juce::File& file, juce::uint16 division, juce::uint32 offTicks)
{
    juce::MemoryOutputStream track;
    // Writes a standard MIDI variable-length quantity: seven bits per byte, most significant group
    // first, with the top bit set on every byte but the last.
    const auto writeVariableLength = [&track] (juce::uint32 value)
    {
        juce::uint8 bytes[5];
        int count = 0;
        // do/while so that 0 still writes one byte; five slots cover the 35 bits a 32-bit value
        // can need.
        do
        {
            bytes[count++] = (juce::uint8) (value & 0x7f);
            value >>= 7;
        } while (value != 0);
        // Example: 200 is stored as groups 0x48 then 0x01; written in reverse with the flag, it
        // comes out as 0x81 0x48.
        for (int i = count - 1; i >= 0; --i)
            track.writeByte ((char) (bytes[i] | (i > 0 ? 0x80 : 0)));
    };
    // Track events: a note-on at delta 0, the note-off after offTicks, and the end-of-track meta
    // event, following the standard MIDI file layout.
    writeVariableLength (0);
    track.write ("\x90\x3c\x64", 3);
    // For long.mid, 0x0FFFFFFF ticks at division 96 is about 2796203 quarter notes, or about
    // 1398101 s at the default 120 beats per minute: the 388 hours the table refers to.
    writeVariableLength (offTicks);
    track.write ("\x80\x3c\x00", 3);
    writeVariableLength (0);
    track.write ("\xff\x2f\x00", 3);

    juce::MemoryOutputStream midi;
    midi.write ("MThd", 4);
    midi.writeIntBigEndian (6);
    // Header: chunk length 6, format 0, one track, then the division as given, so 0 and SMPTE
    // divisions can be written unchecked.
    midi.writeShortBigEndian (0);
    midi.writeShortBigEndian (1);
    midi.writeShortBigEndian ((short) division);
    midi.write ("MTrk", 4);
    // The track chunk's length is the size of the events built above.
    midi.writeIntBigEndian ((int) track.getDataSize());
    midi.write (track.getData(), track.getDataSize());
    ASSERT_TRUE (file.replaceWithData (midi.getData(), midi.getDataSize()));
}

/** A file of `size` bytes that takes no room on disk. */
void writeSparseFile (const juce::File& file, juce::int64 size)
{
    // ftruncate on the new, empty file sets its length without writing data, so huge.mid and
    // huge.state report their full size while staying cheap to create.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0);
    EXPECT_EQ (::ftruncate (fd, (off_t) size), 0);
    ::close (fd);
}

/** What a tool's target or input is in a case of the table. */
struct FileKinds
{
    const char* target;
    const char* input;
};

// One row of the table of outputs and inputs that are not regular files, or that are out of
// bounds, each of which must be refused before any work.
struct FileCase
{
    const char* tool;
    /** "@name" stands for the file of that name in the test's folder. */
    std::vector<const char*> arguments;
    FileKinds kinds;
    // Some refusals are expected to end with exitUsage and others with exitFailure; the table
    // fixes which status each case must return.
    int exitCode;
    const char* says;
    // Without root the device is never made, and such rows are skipped instead of failing.
    bool needsRoot = false; // a character device can only be made by root
};

constexpr int exitFailure = 1;

// MIDI and state inputs as written by CommandLineFiles::SetUp: song.mid (a tenth of a second), long.mid (a note-off
// 0x0FFFFFFF ticks later), div0.mid, smpte0.mid, text.mid, huge.mid (sparse, over the bound), fifo (a FIFO),
// dir (a folder holding one file), emptydir, device (a character device, root only), socket, random.state,
// truncated.state, wrongroot.state, huge.state; link-to-dir (a link to dir); missing/ does not exist.
const std::vector<FileCase> fileCases{
    {"synth-render", {"@song.mid", "--out", "@dir"}, {"folder", "MIDI"}, exitUsage, "it is a folder"},
    {"synth-render", {"@song.mid", "--out", "@fifo"}, {"FIFO", "MIDI"}, exitUsage, "it is a FIFO"},
    {"synth-render", {"@song.mid", "--out", "@device"}, {"device", "MIDI"}, exitUsage, "character device", true},
    {"synth-render", {"@song.mid", "--out", "@socket"}, {"socket", "MIDI"}, exitUsage, "it is a socket"},
    {"synth-render", {"@song.mid", "--out", "@link-to-dir"}, {"link to a folder", "MIDI"}, exitUsage, "it is a folder"},
    {"synth-render",
     {"@song.mid", "--out", "@missing/out.wav"},
     {"in no folder", "MIDI"},
     exitFailure,
     "missing does not exist"},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--save-state", "@emptydir"},
     {"folder", "MIDI"},
     exitUsage,
     "cannot write the state file"},
    {"synth-render", {"--write-demo-midi", "@fifo"}, {"FIFO", "none"}, exitUsage, "it is a FIFO"},
    {"synth-render", {"@fifo", "--out", "@out.wav"}, {"file", "FIFO"}, exitFailure, "it is a FIFO, not a regular"},
    {"synth-render", {"@dir", "--out", "@out.wav"}, {"file", "folder"}, exitFailure, "it is a folder, not a regular"},
    {"synth-render", {"@huge.mid", "--out", "@out.wav"}, {"file", "9 MB MIDI"}, exitFailure, "more than the 8 MB"},
    {"synth-render",
     {"@text.mid", "--out", "@out.wav"},
     {"file", "text"},
     exitUsage,
     "not a readable standard MIDI file"},
    {"synth-render",
     {"@long.mid", "--out", "@out.wav"},
     {"file", "MIDI of 388 hours"},
     exitUsage,
     "the render would last 1398103.3 s (388:21:44"},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--max-length", "1"},
     {"file", "MIDI"},
     exitUsage,
     "longer than the limit of 1 s"},
    {"synth-render",
     {"@div0.mid", "--out", "@out.wav"},
     {"file", "MIDI, division 0"},
     exitUsage,
     "division is 0 ticks per quarter note"},
    {"synth-render",
     {"@smpte0.mid", "--out", "@out.wav"},
     {"file", "MIDI, SMPTE 0 sub-frames"},
     exitUsage,
     "0 sub-frames per frame"},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--state", "@fifo"},
     {"file", "FIFO state"},
     exitFailure,
     "cannot read the state file"},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--state", "@huge.state"},
     {"file", "5 MB state"},
     exitFailure,
     "more than the 4.0 MB"},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--state", "@random.state"},
     {"file", "random state"},
     exitUsage,
     "not a host state: "},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--state", "@song.mid"},
     {"file", "MIDI as state"},
     exitUsage,
     "not a host state: "},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--state", "@truncated.state"},
     {"file", "truncated state"},
     exitUsage,
     "not a host state: "},
    {"synth-render",
     {"@song.mid", "--out", "@out.wav", "--state", "@wrongroot.state"},
     {"file", "wrong root"},
     exitUsage,
     "not a host state: "},
    {"bank-report", {"--programs", "1", "--sheet", "@dir"}, {"folder", "phrases"}, exitUsage, "cannot write the sheet"},
    {"bank-report", {"--programs", "1", "--markdown-into", "@fifo"}, {"FIFO", "phrases"}, exitUsage, "it is a FIFO"},
    {"bank-report", {"--programs", "1", "--phrase", "@fifo"}, {"none", "FIFO phrase"}, exitFailure, "it is a FIFO"},
    {"bank-report",
     {"--programs", "1", "--phrase", "@long.mid"},
     {"none", "phrase of 388 hours"},
     exitUsage,
     "the render would last"},
    {"bank-report", {"--bank-file", "@fifo"}, {"none", "FIFO bank"}, exitFailure, "it is a FIFO"},
    {"bank-report", {"--block", "1.9"}, {"none", "phrases"}, exitUsage, "--block needs a whole number"},
    {"bank-report", {"--programs", "0x1"}, {"none", "phrases"}, exitUsage, "\"0x1\" is not a program number"},
    {"bank-report", {"--write-phrases", "@song.mid"}, {"file as folder", "none"}, exitUsage, "is not a folder"},
    {"filmstrip-gen", {"@song.mid"}, {"file as folder", "none"}, exitUsage, "is not a folder"},
    {"filmstrip-gen", {"@strips", "@dir"}, {"folder as preview", "none"}, exitUsage, "cannot write the preview"},
    {"filmstrip-gen",
     {"@strips", "@missing/preview.png"},
     {"preview in no folder", "none"},
     exitFailure,
     "preview.png: the folder"},
};

// Fills a files folder below root with one input of each awkward kind and exposes argumentsOf for
// turning "@name" into a path inside that folder.
class CommandLineFiles : public CommandLineTools
{
protected:
    void SetUp() override
    {
        CommandLineTools::SetUp();
        files = root.getChildFile ("files");
        // createDirectory fails if the folder cannot be made, which stops the fixture before any
        // case runs.
        ASSERT_TRUE (files.createDirectory());
        const auto file = [this] (const char* name) { return files.getChildFile (name); };
        writeShortMidiFile (file ("song.mid"));
        writeRawMidiFile (file ("long.mid"), 96, 0x0FFFFFFF);
        writeRawMidiFile (file ("div0.mid"), 0, 100);
        // An SMPTE division keeps its frame rate in the high byte and its sub-frames in the low
        // byte; the low byte here is 0, as the note says.
        writeRawMidiFile (file ("smpte0.mid"), 0xE700, 100); // 25 frames per second, 0 sub-frames
        ASSERT_TRUE (file ("text.mid").replaceWithText ("not a MIDI file"));
        writeSparseFile (file ("huge.mid"), 9 * 1024 * 1024);
        ASSERT_EQ (::mkfifo (file ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
        ASSERT_TRUE (file ("dir").createDirectory());
        ASSERT_TRUE (file ("dir").getChildFile ("keep.txt").replaceWithText ("kept"));
        ASSERT_TRUE (file ("emptydir").createDirectory());
        ASSERT_TRUE (file ("strips").createDirectory());
        ASSERT_TRUE (file ("dir").createSymbolicLink (file ("link-to-dir"), true));
        // mknod of a character device needs privilege; an ordinary user gets haveDevice false
        // instead of a failure.
        haveDevice = ::mknod (file ("device").getFullPathName().toRawUTF8(), S_IFCHR | 0644, makedev (1, 3)) == 0;

        // Binding a Unix-domain socket to a path is what creates a socket entry in the file
        // system.
        socketFd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto socketPath = file ("socket").getFullPathName();
        // The path and its terminating zero have to fit in sun_path, which holds only about a
        // hundred bytes, so a deep temporary root fails here with a clear message.
        ASSERT_LT ((size_t) socketPath.getNumBytesAsUTF8(), sizeof (address.sun_path));
        std::strcpy (address.sun_path, socketPath.toRawUTF8());
        ASSERT_EQ (::bind (socketFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);

        // A fixed seed gives random.state the same 1000 bytes on every run.
        juce::Random random (23);
        juce::MemoryBlock noise (1000);
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = (char) random.nextInt (256);
        ASSERT_TRUE (file ("random.state").replaceWithData (noise.getData(), noise.getSize()));
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("DekkSynth"), state);
        // A real host state of the expected root with its last 4 bytes cut off.
        ASSERT_TRUE (file ("truncated.state").replaceWithData (state.getData(), state.getSize() - 4));
        juce::MemoryBlock other;
        // A well-formed host state whose root element has a different name.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), other);
        ASSERT_TRUE (file ("wrongroot.state").replaceWithData (other.getData(), other.getSize()));
        writeSparseFile (file ("huge.state"), 5 * 1024 * 1024);
        // A known earlier output, so that a refused render which truncated or replaced out.wav
        // would change the listing.
        ASSERT_TRUE (file ("out.wav").replaceWithText ("an earlier render"));
    }

    void TearDown() override
    {
        // The socket is closed here; its file stays in the folder until the base fixture cleans
        // up.
        if (socketFd >= 0)
            ::close (socketFd);
        CommandLineTools::TearDown();
    }

    // An argument starting with "@" becomes the path of that name below files, subfolders
    // included: "@missing/out.wav" points into a folder that does not exist.
    juce::StringArray argumentsOf (const std::vector<const char*>& arguments) const
    {
        juce::StringArray result;
        for (const auto* argument : arguments)
        {
            const juce::String text (argument);
            result.add (text.startsWith ("@") ? files.getChildFile (text.substring (1)).getFullPathName() : text);
        }
        return result;
    }

    juce::File files;
    bool haveDevice = false;
    int socketFd = -1;
};
} // namespace

// Runs every fileCases row, checking the status and message, that no rendering had begun, and that
// nothing below root changed.
TEST_F (CommandLineFiles, OutputsAndInputsThatAreNotRegularFilesAreRefusedAndNothingOnDiskChanges)
{
    const auto before = filesOnDisk (root);
    for (const auto& fileCase : fileCases)
    {
        const auto arguments = argumentsOf (fileCase.arguments);
        SCOPED_TRACE ((juce::String (fileCase.tool) + " " + arguments.joinIntoString (" ") +
                       " (target: " + fileCase.kinds.target + ", input: " + fileCase.kinds.input + ")")
                          .toStdString());
        // The trace is set before the skip check, so a skipped row is still named if anything goes
        // wrong.
        if (fileCase.needsRoot && !haveDevice)
            continue; // only root can make a device node
        const auto result = runTool (fileCase.tool, arguments);
        EXPECT_EQ (result.exitCode, fileCase.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (fileCase.says)) << result.output;
        // "rendering " and "[1/" are progress text; seeing either means the tool began its work
        // before refusing.
        EXPECT_FALSE (result.output.contains ("rendering ")) << "refused only after rendering started";
        EXPECT_FALSE (result.output.contains ("[1/")) << "refused only after rendering started";
        // The listing covers all of root, hidden temporaries included, so a partial file left by a
        // refused run is caught.
        EXPECT_EQ (filesOnDisk (root), before) << "the tool created, changed or removed a file";
    }
}

// Writes through a link to an existing file and through a dangling link, expecting each link to
// stay a link and its target to hold the WAV.
TEST_F (CommandLineFiles, ALinkIsWrittenThroughAndStaysALink)
{
    const auto real = files.getChildFile ("real.wav");
    ASSERT_TRUE (real.replaceWithText ("an earlier render"));
    const auto link = files.getChildFile ("link.wav");
    const auto dangling = files.getChildFile ("dangling.wav");
    const auto danglingTarget = files.getChildFile ("new.wav");
    ASSERT_TRUE (real.createSymbolicLink (link, true));
    // Made with symlink directly because the target new.wav does not exist yet, so the render has
    // to create it through the link.
    ASSERT_EQ (::symlink (danglingTarget.getFullPathName().toRawUTF8(), dangling.getFullPathName().toRawUTF8()), 0);

    for (const auto& [output, target] : {std::pair{link, real}, std::pair{dangling, danglingTarget}})
    {
        SCOPED_TRACE (output.getFileName().toStdString());
        const auto result = runTool ("synth-render", {files.getChildFile ("song.mid").getFullPathName(), "--out",
                                                      output.getFullPathName(), "--tail", "0.1"});
        ASSERT_EQ (result.exitCode, 0) << result.output;
        // The output must still be a link afterwards, not a regular file put in the link's place.
        EXPECT_TRUE (output.isSymbolicLink());
        EXPECT_EQ (output.getLinkedTarget(), target);
        juce::MemoryBlock written;
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_GT (written.getSize(), 44u);
        // A WAV file starts with the RIFF chunk identifier.
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (written.getData()), 4), "RIFF");
    }
    // No temporary is left beside the targets.
    for (const auto& entry : juce::RangedDirectoryIterator (files, false, ".*", juce::File::findFiles))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
}

//==============================================================================
namespace
{
/** A tool started in a child process whose id the test knows, so that it can be sent a signal. */
class SpawnedTool
{
public:
    SpawnedTool (const juce::String& tool, const juce::StringArray& arguments)
    {
        // argv points into these strings, so they must stay alive until posix_spawn has returned.
        std::vector<std::string> texts{toolFile (tool).getFullPathName().toStdString()};
        for (const auto& argument : arguments)
            texts.push_back (argument.toStdString());
        std::vector<char*> argv;
        for (auto& text : texts)
            argv.push_back (text.data());
        argv.push_back (nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Both outputs go to /dev/null, so a long run never blocks on a pipe nobody reads.
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // A failed spawn leaves pid at -1, which the callers' ASSERT_GT check catches before any
        // signal is sent.
        if (::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~SpawnedTool()
    {
        // A child that was never reaped is killed and waited for, so no tool outlives its test or
        // lingers as a zombie.
        if (pid > 0 && !finished)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    /** The raw wait status once the process ended within the time, else nothing. */
    std::optional<int> waitForExit (int milliseconds)
    {
        // Polls every 20 ms without blocking, trying about milliseconds / 20 + 1 times; waitpid
        // returns 0 while the child still runs.
        for (int waited = 0; waited <= milliseconds; waited += 20)
        {
            int status = 0;
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                // Once reaped the pid must not be signalled again, since the system may already
                // have given it to another process.
                finished = true;
                return status;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return std::nullopt;
    }

    pid_t pid = -1;
    bool finished = false;
};

/** Waits (bounded) until the folder holds an entry whose name matches the pattern. */
bool waitForEntry (const juce::File& folder, const juce::String& pattern, int milliseconds)
{
    // The pattern is a wildcard on names in the folder itself, not in subfolders, checked every 20
    // ms until the time runs out.
    for (int waited = 0; waited <= milliseconds; waited += 20)
    {
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFilesAndDirectories))
            if (entry.getFile().exists())
                return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return false;
}

// The bound for both the tool to start writing and for it to stop after the signal.
constexpr int startWaitMs = 60000; // a processor starts in well under a second; generous for sanitizer builds
} // namespace

// Sends each signal to a render part-way through, and SIGTERM to a bank report, then checks the
// exit status and that no files are left.
TEST_F (CommandLineFiles, ASignalStopsARenderAndLeavesNothingBehind)
{
    const auto before = filesOnDisk (root);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE (signalNumber);
        // Long enough to be still rendering when the signal comes.
        SpawnedTool render ("synth-render", {files.getChildFile ("song.mid").getFullPathName(), "--out",
                                             files.getChildFile ("out.wav").getFullPathName(), "--tail", "3000"});
        ASSERT_GT (render.pid, 0);
        // The partial file beside the output shows the render has begun writing, so the signal
        // hits a render in progress and not a process still starting.
        ASSERT_TRUE (waitForEntry (files, ".out.wav.partial-*", startWaitMs)) << "the render never started";
        ASSERT_EQ (::kill (render.pid, signalNumber), 0);
        const auto status = render.waitForExit (startWaitMs);
        ASSERT_TRUE (status.has_value()) << "the render did not stop";
        // WIFEXITED means the tool handled the signal and exited by itself; being killed by the
        // signal outright would fail here.
        ASSERT_TRUE (WIFEXITED (*status));
        // The status is 128 plus the signal number, for example 130 for SIGINT, which is 2.
        EXPECT_EQ (WEXITSTATUS (*status), 128 + signalNumber);
        // Equal to the listing taken before the loop: the partial file is gone and out.wav keeps
        // its earlier content.
        EXPECT_EQ (filesOnDisk (root), before) << "the interrupted render left something behind";
    }

    // The bank report's private folder lives in $TMPDIR: here, a folder of the test's own.
    const auto temporaryFolder = root.getChildFile ("tmp");
    ASSERT_TRUE (temporaryFolder.createDirectory());
    const auto previous = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    ::setenv ("TMPDIR", temporaryFolder.getFullPathName().toRawUTF8(), 1);
    SpawnedTool report ("bank-report", {"--factory", "--tail", "60"});
    // An empty previous value is treated as unset, so the variable is removed rather than set to
    // empty text.
    if (previous.isEmpty())
        ::unsetenv ("TMPDIR");
    else
        ::setenv ("TMPDIR", previous.toRawUTF8(), 1);
    ASSERT_GT (report.pid, 0);
    ASSERT_TRUE (waitForEntry (temporaryFolder, "bank-report-*", startWaitMs)) << "the report never started";
    ASSERT_EQ (::kill (report.pid, SIGTERM), 0);
    const auto status = report.waitForExit (startWaitMs);
    ASSERT_TRUE (status.has_value()) << "the report did not stop";
    ASSERT_TRUE (WIFEXITED (*status));
    EXPECT_EQ (WEXITSTATUS (*status), 128 + SIGTERM);
    // Empty: the report removed its own temporary folder before exiting.
    EXPECT_EQ (filesOnDisk (temporaryFolder), juce::StringArray()) << "the report left its temporary folder";
}

// Checks that a program change in the MIDI file switches the program during the render and that
// --no-program-change suppresses it.
TEST_F (CommandLineTools, RendererFollowsTheFilesProgramChangesUnlessToldNotTo)
{
    ASSERT_EQ (runTool ("install-factory-bank", {}).exitCode, 0);
    const auto changes = root.getChildFile ("changes.mid");
    {
        juce::MidiMessageSequence track;
        // MIDI program numbers in the file count from 0, so 4 here is reported as program 5,
        // "Factory 5", at time 0.
        track.addEvent (juce::MidiMessage::programChange (1, 4), 0.0);
        // Event times are in ticks at 960 per quarter note, so the note is short and starts just
        // after the program change.
        track.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 200.0);
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        juce::FileOutputStream stream (changes);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (midi.writeTo (stream));
    }
    const auto output = root.getChildFile ("out.wav");
    const juce::StringArray arguments{changes.getFullPathName(), "--out", output.getFullPathName(), "--tail", "0.1"};

    const auto following = runTool ("synth-render", arguments);
    EXPECT_EQ (following.exitCode, 0) << following.output;
    EXPECT_TRUE (following.output.contains ("program change at 0.000 s: program 5 \"Factory 5\"")) << following.output;

    auto ignoring = arguments;
    ignoring.add ("--no-program-change");
    const auto ignored = runTool ("synth-render", ignoring);
    EXPECT_EQ (ignored.exitCode, 0) << ignored.output;
    // With the option given, no program change is reported at all, not merely a different one.
    EXPECT_FALSE (ignored.output.contains ("program change")) << ignored.output;
}

// Checks the installer's three outcomes: a first install, a later run that keeps the bank, and a
// bank that cannot be read, which is kept too.
TEST_F (CommandLineTools, FactoryInstallerSaysWhetherItInstalledKeptOrCouldNotReadTheBank)
{
    const auto factory = banks.getChildFile ("Factory.json");
    const auto first = runTool ("install-factory-bank", {});
    EXPECT_EQ (first.exitCode, 0) << first.output;
    // The whole output is compared, so any extra line from the installer fails the test.
    EXPECT_EQ (first.output, "installed " + factory.getFullPathName() + " (49 programs)\n");
    const auto second = runTool ("install-factory-bank", {});
    EXPECT_EQ (second.exitCode, 0) << second.output;
    EXPECT_EQ (second.output, "kept " + factory.getFullPathName() + " (49 programs)\n");

    // A factory bank edited in another program so that it cannot be read is kept, byte for byte.
    const std::string latin1 = "{\n\"QuvexSynthPresets\": [{\"PresetName\": \"Caf\xe9\"}]}";
    ASSERT_TRUE (factory.replaceWithData (latin1.data(), latin1.size()));
    const auto unreadable = runTool ("install-factory-bank", {});
    // Exit status 1 reports the problem, yet the unreadable bank is left alone, as the
    // byte-for-byte comparison below shows.
    EXPECT_EQ (unreadable.exitCode, 1) << unreadable.output;
    EXPECT_TRUE (unreadable.output.contains ("kept " + factory.getFullPathName() +
                                             ", which cannot be read (it is not UTF-8 text"))
        << unreadable.output;
    juce::MemoryBlock after;
    ASSERT_TRUE (factory.loadFileAsData (after));
    EXPECT_EQ (after, juce::MemoryBlock (latin1.data(), latin1.size()));
}

// Checks that a relative QUVEX_BANK_DIR is resolved against the working directory the tool is
// started in.
TEST_F (CommandLineTools, RelativeBankFolderIsTakenFromTheWorkingDirectory)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The child inherits this process's working directory and environment, which is how the
    // relative path reaches the tool.
    ASSERT_TRUE (root.setAsCurrentWorkingDirectory());
    ::setenv ("QUVEX_BANK_DIR", "relative/banks", 1);
    const auto result = runTool ("install-factory-bank", {});
    // The working directory is restored right after the run and before any expectation, so a
    // failing check cannot leave the later tests in root.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (result.exitCode, 0) << result.output;
    const auto installed = root.getChildFile ("relative/banks/Factory.json");
    EXPECT_EQ (result.output, "installed " + installed.getFullPathName() + " (49 programs)\n");
    // Reading the installed file back shows the message's path is where a complete bank of 49
    // programs was written.
    EXPECT_EQ (bank_files::readBank (installed).programs.size(), 49u);
}
