// render-compare: renders one MIDI file with a set of programs through two builds of the instrument (their
// synth-render tools) and prints, per program, the largest difference between the two renders. Used to
// show that a change keeps the sound: a difference at float rounding (about 1e-7 of full scale) is the
// most a faster build may bring.
//
//   render-compare --before OLD/synth-render --after NEW/synth-render [options]
//
// Programs that play the noise wave differ from run to run (each oscillator seeds its own generator); the
// "run to run" column renders the "before" build twice and shows that floor for every program.

#include "common/CommandLine.h"
#include "common/SignalGuard.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Exit code for a comparison that ran but found a program whose difference, less its run-to-run
// floor, passes --tolerance; the usage text gives 1 and 2 to failed renders and bad arguments.
constexpr int exitOverTolerance = 3;

// Filled by parseArguments with the defaults the usage text names; only before and after have no
// usable default, and parsing refuses a command line without them.
struct Options
{
    juce::File before, after;
    juce::File midi; // empty: the tool's own phrase, silence, phrase
    // An inclusive 1-based range; parseArguments keeps lastProgram at or above firstProgram, so
    // the loop in run plays at least one program.
    int firstProgram = 1, lastProgram = 49;
    juce::String bank = "Factory";
    juce::File bankFolder; // empty: the renderers' own (QUVEX_BANK_DIR or the user's folder)
    double sampleRate = 48000.0;
    int blockSize = 256;
    double tailSeconds = 3.0;
    bool runToRun = true;
    // Empty when --tolerance is not given: then no result can lead to exitOverTolerance.
    std::optional<double> tolerance;
    juce::File keepFolder; // empty: renders are deleted
};

void printUsage (std::ostream& out)
{
    out << "usage: render-compare --before OLD/synth-render --after NEW/synth-render [options]\n"
           "Renders a MIDI file with each program through both renderers and prints the largest sample\n"
           "difference per program (absolute, and in dB relative to full scale).\n"
           "options:\n"
           "  --midi FILE.mid     what to play (default: a phrase, ten seconds of silence, the phrase again)\n"
           "  --programs A-B      program numbers, 1-based, e.g. 1-49 or 7 (default 1-49)\n"
           "  --bank NAME         bank the programs come from (default Factory)\n"
           "  --bank-dir DIR      bank folder for both renderers (sets QUVEX_BANK_DIR)\n"
           "  --sr HZ             sample rate (default 48000)\n"
           "  --block N           block size (default 256)\n"
           "  --tail SECONDS      time rendered after the last event (default 3)\n"
           "  --no-run-to-run     skip the second render of the 'before' build\n"
           "  --tolerance X       exit with code 3 when a program differs by more than X (beyond its\n"
           "                      run-to-run difference)\n"
           "  --keep DIR          keep the rendered WAV files in DIR\n"
           "  --help              this text\n"
           "exit codes: 0 done, 1 a render failed, 2 bad arguments, 3 over the tolerance\n";
}

using command_line::exitFailure;
using command_line::exitUsage;
using command_line::fail;
using command_line::requireNumber;
using command_line::requireWholeNumber;

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Reads the arguments left to right, so a repeated option keeps its last value; the presence and
// existence checks come after the loop, so option order does not matter.
Options parseArguments (const juce::StringArray& args)
{
    Options options;
    bool haveBefore = false, haveAfter = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the following argument as this option's value and advances i past it, so the loop
        // does not read the value as an option.
        const auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                fail (arg + " needs a value", exitUsage);
            return args[++i];
        };
        if (arg == "--before")
        {
            options.before = fileArgument (next());
            haveBefore = true;
        }
        else if (arg == "--after")
        {
            options.after = fileArgument (next());
            haveAfter = true;
        }
        else if (arg == "--midi")
            options.midi = fileArgument (next());
        else if (arg == "--programs")
        {
            // "3-9" gives first "3" and last "9"; "7" has no dash, so first is the whole text and
            // last repeats it; "12-5" passes the number checks and is refused as an empty range.
            const auto text = next();
            const auto first = text.upToFirstOccurrenceOf ("-", false, false);
            const auto last = text.contains ("-") ? text.fromFirstOccurrenceOf ("-", false, false) : first;
            options.firstProgram = requireWholeNumber (arg, first, 1, 100000);
            options.lastProgram = requireWholeNumber (arg, last, 1, 100000);
            if (options.lastProgram < options.firstProgram)
                fail ("--programs: the range " + text + " is empty", exitUsage);
        }
        else if (arg == "--bank")
            options.bank = next();
        else if (arg == "--bank-dir")
            options.bankFolder = fileArgument (next());
        else if (arg == "--sr")
            options.sampleRate = requireNumber (arg, next(), 8000.0, 768000.0);
        else if (arg == "--block")
            options.blockSize = requireWholeNumber (arg, next(), 1, 65536);
        else if (arg == "--tail")
            options.tailSeconds = requireNumber (arg, next(), 0.0, 600.0);
        else if (arg == "--no-run-to-run")
            options.runToRun = false;
        else if (arg == "--tolerance")
            options.tolerance = requireNumber (arg, next(), 0.0, 100.0);
        else if (arg == "--keep")
            options.keepFolder = fileArgument (next());
        else
            fail (command_line::unknownArgument (arg), exitUsage);
    }
    // Checked after the loop because either option may come anywhere on the line.
    if (!haveBefore || !haveAfter)
        fail ("both --before and --after are needed (try --help)", exitUsage);
    // A missing path or a folder is refused here, before a work folder is made or any render is
    // started.
    for (const auto* renderer : {&options.before, &options.after})
        if (!renderer->existsAsFile())
            fail ("no renderer at " + renderer->getFullPathName(), exitUsage);
    // An empty midi File means the default phrase, which run writes into the work folder.
    if (options.midi != juce::File() && !options.midi.existsAsFile())
        fail ("MIDI file not found: " + options.midi.getFullPathName(), exitUsage);
    return options;
}

//==============================================================================
/** Two bars of chords under a melody, ten seconds of silence (long enough for every tail to end), and the
    two bars again: the second phrase starts from silence, as after a pause in a song. */
juce::MidiFile makeDefaultMidi()
{
    // 500000 microseconds per quarter is 0.5 s per quarter, i.e. 120 BPM; the 960 ticks per
    // quarter set the grid the note times are given in.
    constexpr int ticksPerQuarter = 960;
    constexpr double microsecondsPerQuarterAt120 = 500000.0;
    constexpr double silenceQuarters = 20.0; // ten seconds at 120 BPM
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent ((int) microsecondsPerQuarterAt120), 0.0);
    file.addTrack (conductor);

    juce::MidiMessageSequence notes;
    const auto addNote = [&notes] (int note, double startQuarter, double lengthQuarters, float velocity)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, note, velocity), startQuarter * ticksPerQuarter);
        // The note-off lands one tick before the note's end, so a following note of the same key
        // starts after it: chord note 48 of bar 0 ends at tick 3839 and the 48 of bar 1 starts at
        // tick 3840.
        notes.addEvent (juce::MidiMessage::noteOff (1, note), (startQuarter + lengthQuarters) * ticksPerQuarter - 1);
    };
    const int chords[2][3] = {{48, 52, 55}, {45, 48, 52}};
    const int melody[8] = {72, 74, 76, 79, 76, 74, 72, 69};
    // Each phrase lasts 8 quarters (4 s); the second starts at quarter 28, i.e. 14 s, after 20
    // quarters (10 s) of silence.
    for (const double phraseStart : {0.0, 8.0 + silenceQuarters})
    {
        for (int bar = 0; bar < 2; ++bar)
            for (int note : chords[bar])
                addNote (note, phraseStart + bar * 4.0, 4.0, 0.6f);
        for (int step = 0; step < 8; ++step)
            addNote (melody[step], phraseStart + step, 1.0, 0.8f);
    }
    // Links each note-on to its note-off in the sequence before the track is added to the file.
    notes.updateMatchedPairs();
    file.addTrack (notes);
    return file;
}

void writeMidi (const juce::MidiFile& midi, const juce::File& file)
{
    juce::FileOutputStream stream (file);
    // A FileOutputStream on an existing file writes at its end, so the position is reset and the
    // file truncated; otherwise an old file at the path would keep trailing bytes.
    if (stream.failedToOpen() || !stream.setPosition (0) || stream.truncate().failed() || !midi.writeTo (stream))
        fail ("cannot write " + file.getFullPathName(), exitFailure);
}

/** Starts a renderer on one program; the caller waits for it. */
std::unique_ptr<juce::ChildProcess> startRender (const juce::File& renderer, const Options& options, int program,
                                                 const juce::File& midi, const juce::File& out)
{
    // Both builds get the same arguments, so the build is the only thing that differs between the
    // two renders of a program.
    juce::StringArray command{renderer.getFullPathName(),
                              "--out",
                              out.getFullPathName(),
                              "--program",
                              juce::String (program),
                              "--bank",
                              options.bank,
                              "--sr",
                              juce::String (options.sampleRate),
                              "--block",
                              juce::String (options.blockSize),
                              "--tail",
                              juce::String (options.tailSeconds),
                              midi.getFullPathName()};
    auto process = std::make_unique<juce::ChildProcess>();
    // Only standard error is captured, which finishRender shows when a render fails.
    if (!process->start (command, juce::ChildProcess::wantStdErr))
        fail ("cannot start " + renderer.getFullPathName(), exitFailure);
    return process;
}

void finishRender (juce::ChildProcess& process, const juce::File& renderer, int program)
{
    const auto messages = process.readAllProcessOutput(); // also waits for the end
    // Waits without a timeout so that the exit code read next belongs to the finished process.
    process.waitForProcessToFinish (-1);
    // The renderer's progress line is rewritten with carriage returns; keeping what follows the
    // last one shows its final message instead of every progress step.
    if (process.getExitCode() != 0)
        fail (renderer.getFullPathName() + " failed on program " + juce::String (program) + ":\n" +
                  messages.trim().fromLastOccurrenceOf ("\r", false, false),
              exitFailure);
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader is given the stream and deletes it, also when opening fails, so the unique_ptr
    // releases it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        fail ("cannot read " + file.getFullPathName(), exitFailure);
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (!reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true))
        fail ("cannot read " + file.getFullPathName(), exitFailure);
    return buffer;
}

/** Largest absolute difference of two renders, or nothing when their shapes differ. */
std::optional<float> largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Renders of different length or channel count cannot be compared sample by sample; run counts
    // such a program as an infinite excess.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::nullopt;
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
    {
        const float* x = a.getReadPointer (c);
        const float* y = b.getReadPointer (c);
        for (int n = 0; n < a.getNumSamples(); ++n)
        {
            const float d = std::abs (x[n] - y[n]);
            // Once largest is infinity, every later finite difference passes the test and leaves
            // it unchanged.
            if (!(d <= largest)) // a NaN on either side counts as the largest difference
                largest = std::isnan (d) ? std::numeric_limits<float>::infinity() : d;
        }
    }
    return largest;
}

juce::String describe (const std::optional<float>& difference)
{
    if (!difference)
        return "lengths differ";
    const auto value = *difference;
    // 20·log10 of the value: a difference of 1e-7 reads about -140.0 dB, full scale 0.0 dB; an
    // exact match has no logarithm and is shown as -inf.
    const auto db =
        value > 0.0f ? juce::String (20.0 * std::log10 ((double) value), 1) + " dB" : juce::String ("-inf dB");
    // Pads to fixed widths so the rows line up under the header printed by run.
    return juce::String (value, 3, true).paddedRight (' ', 12) + db.paddedLeft (' ', 10);
}

/** Where the renders go: the --keep folder, or a new temporary folder that is removed at the end, on a failure and
    (with the files registered through guard) on SIGINT, SIGHUP or SIGTERM. The renderers remove their own
    temporaries on a signal. */
struct WorkFolder
{
    // A --keep folder is used as given and never deleted; otherwise a fresh name under the system
    // temporary folder is chosen and marked temporary.
    explicit WorkFolder (const juce::File& keepFolder)
        : folder (keepFolder != juce::File() ? keepFolder
                                             : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                   .getNonexistentChildFile ("render-compare", {}, false)),
          temporary (keepFolder == juce::File())
    {
        // Also succeeds on a folder that already exists, so --keep may name an existing folder.
        if (!folder.createDirectory())
            fail ("cannot create " + folder.getFullPathName(), exitFailure);
        folderGuard = guard (folder, signal_guard::PathKind::emptyFolder);
    }

    ~WorkFolder()
    {
        if (temporary)
            folder.deleteRecursively();
    }

    // A copy would delete the same temporary folder a second time in its destructor.
    WorkFolder (const WorkFolder&) = delete;
    WorkFolder& operator= (const WorkFolder&) = delete;

    /** Registers a path of a temporary work folder with the signal guard while the result lives. */
    std::unique_ptr<signal_guard::ScopedPath> guard (const juce::File& file, signal_guard::PathKind kind) const
    {
        // Files in a --keep folder are not registered, so a signal leaves them in place.
        if (!temporary)
            return nullptr;
        return std::make_unique<signal_guard::ScopedPath> (file.getFullPathName().toRawUTF8(), kind);
    }

    juce::File folder;
    bool temporary;
    std::unique_ptr<signal_guard::ScopedPath> folderGuard;
};

int run (const Options& options)
{
    // Set before any renderer starts, so every child process started later sees the same bank
    // folder.
    if (options.bankFolder != juce::File())
        setenv ("QUVEX_BANK_DIR", options.bankFolder.getFullPathName().toRawUTF8(), 1);

    const WorkFolder work (options.keepFolder);
    const auto& workFolder = work.folder;

    auto midi = options.midi;
    std::unique_ptr<signal_guard::ScopedPath> guardedMidi;
    if (midi == juce::File())
    {
        midi = workFolder.getChildFile ("render-compare.mid");
        // Registered before the file is written, so an interrupt while writing still removes it.
        guardedMidi = work.guard (midi, signal_guard::PathKind::file);
        writeMidi (makeDefaultMidi(), midi);
    }

    std::cout << "before: " << options.before.getFullPathName() << "\nafter:  " << options.after.getFullPathName()
              << "\nmidi:   " << midi.getFullPathName() << "\n\n"
              << "program  largest difference          run to run\n";
    float worst = 0.0f;
    int worstProgram = 0;
    bool overTolerance = false;
    for (int program = options.firstProgram; program <= options.lastProgram; ++program)
    {
        const auto name = [&] (const char* which)
        { return workFolder.getChildFile ("program" + juce::String (program) + "-" + which + ".wav"); };
        // The guards are made before the renders start, so an interrupt during a render removes
        // its partly written WAV; they are released at the end of the iteration.
        std::vector<std::unique_ptr<signal_guard::ScopedPath>> guardedRenders;
        for (const auto* which : {"before", "after", "before-again"})
            guardedRenders.push_back (work.guard (name (which), signal_guard::PathKind::file));
        // Two renders at once (one per core); the second "before" render follows.
        auto first = startRender (options.before, options, program, midi, name ("before"));
        // Started before the first one is waited for, so the two builds render side by side.
        auto second = startRender (options.after, options, program, midi, name ("after"));
        finishRender (*first, options.before, program);
        finishRender (*second, options.after, program);
        // The first "before" render is read once and serves both comparisons.
        const auto before = readWav (name ("before"));
        const auto difference = largestDifference (before, readWav (name ("after")));

        // Zero by default, so without the run-to-run render the whole difference counts against
        // the tolerance.
        std::optional<float> floor = 0.0f;
        if (options.runToRun)
        {
            auto again = startRender (options.before, options, program, midi, name ("before-again"));
            finishRender (*again, options.before, program);
            floor = largestDifference (before, readWav (name ("before-again")));
        }
        std::cout << juce::String (program).paddedRight (' ', 9) << describe (difference).paddedRight (' ', 26)
                  << (options.runToRun ? describe (floor) : juce::String ("-")) << "\n"
                  << std::flush;

        // Difference 3e-7 with a floor of 2e-7 gives an excess of 1e-7; a length mismatch gives
        // infinity; a floor that could not be measured subtracts nothing.
        const float excess =
            !difference ? std::numeric_limits<float>::infinity() : *difference - (floor ? *floor : 0.0f);
        // A length mismatch makes worst infinite and names that program.
        if (!difference || *difference > worst)
        {
            worst = difference ? *difference : std::numeric_limits<float>::infinity();
            worstProgram = program;
        }
        // Written with a negation so that a NaN excess (infinity less an infinite floor) also
        // counts as over the tolerance.
        if (options.tolerance && !(excess <= *options.tolerance))
            overTolerance = true;
        // Without --keep the renders of each program are removed at once, so the work folder holds
        // at most one program's files.
        if (options.keepFolder == juce::File())
            for (const auto* which : {"before", "after", "before-again"})
                name (which).deleteFile();
    }
    std::cout << "\nlargest difference over all programs: " << describe (worst).trim();
    // worstProgram stays 0 when every program matched exactly, and then no program is named.
    if (worstProgram > 0)
        std::cout << " (program " << worstProgram << ")";
    std::cout << "\n";
    return overTolerance ? exitOverTolerance : 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = command_line::argumentsOf (argc, argv);
    // Handled before the JUCE initialiser is created, so --help returns without starting it.
    if (command_line::printUsageIfAsked (args, printUsage))
        return command_line::exitSuccess;
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Parsing runs inside runReportingFailures, so a bad argument is reported under the tool's
    // name like a failed render.
    return command_line::runReportingFailures ("render-compare", [&args] { return run (parseArguments (args)); });
}
