// synth-render: plays a standard MIDI file through the complete instrument (voices, effect network,
// master volume) offline and writes the result as a WAV file.
//
//   synth-render --out render.wav [--sr 48000] [--block 256] [--tempo 120] [--tail 2]
//                [--state host.state] [--bank Factory] [--program 3] [--set cutoff=0.5 ...]
//                [--bits 32|24] [--quality standard|high] song.mid
//                [--scl scale.scl [--kbm keys.kbm]] [--bits 32|24] song.mid
//   synth-render --write-demo-midi demo.mid
//   synth-render --aliasing saw:96|all [--quality standard|high] [--sr 48000] [--set ...]
//
// Exit status: 0 rendered (or --help), 1 a file could not be read or written, 2 a bad command line (an
// unknown option, a bad value, a bank that does not exist, a program the bank does not hold, a tuning file
// that is refused). The
// renderer only reads the bank folder: it never creates, changes or deletes a bank.

#include "common/CommandLine.h"
#include "common/SignalGuard.h"
#include "common/ToolFiles.h"
#include "engine/HostStateCheck.h"
#include "engine/PluginProcessor.h"
#include "offline-render/AliasMeasure.h"
#include "offline-render/OfflineRender.h"
#include "presets/BankFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using command_line::exitFailure;
using command_line::exitUsage;
using command_line::fail;
using command_line::parseNumber;
using command_line::requireNumber;
using command_line::requireWholeNumber;

struct Options
{
    juce::String midiPath;
    juce::String outPath;
    double sampleRate = 48000.0;
    int blockSize = 256;
    std::optional<double> tempo;
    double tailSeconds = 2.0;
    juce::String statePath;
    std::optional<juce::String> bank;
    std::optional<int> program;
    std::vector<std::pair<juce::String, juce::String>> settings; // identifier, value text
    int bitsPerSample = 32;
    juce::String demoMidiPath;
    juce::String saveStatePath;
    double maxLengthSeconds = 3600.0;
    std::optional<OscillatorQuality> quality; // empty: as the state gives it (Standard without one)
    juce::String aliasing;                    // "WAVE:NOTE" or "all"
    bool followProgramChanges = true;
    juce::String scalePath;   // Scala scale (.scl)
    juce::String mappingPath; // Scala keyboard mapping (.kbm)
};

/** --max-length reaches at most a week. */
constexpr double maxLengthLimitSeconds = 7.0 * 24.0 * 3600.0;
/** A state is some tens of kilobytes; the bound is the one every host state passes. */
constexpr juce::int64 maxStateFileBytes =
    (juce::int64) host_state::headerBytes + (juce::int64) host_state::maxTextBytes;

/** One option of the command line: its name, the name of its value (empty for a switch), its line in --help
    and what it does to the options. A new option is one more row of optionRules(). */
struct OptionRule
{
    const char* name;
    const char* valueName;
    const char* help;
    std::function<void (Options&, const juce::String& option, const juce::String& value)> apply;
};

const std::vector<OptionRule>& optionRules()
{
    static const std::vector<OptionRule> rules{
        {"--out", "FILE.wav", "the WAV file to write (required)",
         [] (Options& o, const juce::String&, const juce::String& v) { o.outPath = v; }},
        {"--sr", "HZ", "sample rate (default 48000)",
         [] (Options& o, const juce::String& a, const juce::String& v)
         { o.sampleRate = requireNumber (a, v, 8000.0, 768000.0); }},
        {"--block", "N", "block size in samples (default 256)",
         [] (Options& o, const juce::String& a, const juce::String& v)
         { o.blockSize = requireWholeNumber (a, v, 1, 65536); }},
        {"--tempo", "BPM", "tempo reported to the instrument (default: the file's first tempo, else 120)",
         [] (Options& o, const juce::String& a, const juce::String& v) { o.tempo = requireNumber (a, v, 1.0, 999.0); }},
        {"--tail", "SECONDS", "time rendered after the last MIDI event (default 2)",
         [] (Options& o, const juce::String& a, const juce::String& v)
         { o.tailSeconds = requireNumber (a, v, 0.0, 3600.0); }},
        {"--max-length", "SECONDS", "longest render accepted, tail included (default 3600, one hour)",
         [] (Options& o, const juce::String& a, const juce::String& v)
         { o.maxLengthSeconds = requireNumber (a, v, 1.0, maxLengthLimitSeconds); }},
        {"--state", "FILE", "host state blob to start from",
         [] (Options& o, const juce::String&, const juce::String& v) { o.statePath = v; }},
        {"--bank", "NAME", "bank to load before choosing a program (one of the bank folder's)",
         [] (Options& o, const juce::String&, const juce::String& v) { o.bank = v; }},
        {"--program", "N", "program of the bank to choose (1-based; 0 is Init)",
         [] (Options& o, const juce::String& a, const juce::String& v)
         { o.program = requireWholeNumber (a, v, 0, 100000); }},
        {"--set", "ID=VALUE", "parameter value in real units (repeatable; applied last)",
         [] (Options& o, const juce::String&, const juce::String& v)
         {
             if (!v.contains ("="))
                 fail ("--set needs ID=VALUE, not \"" + v + "\"", exitUsage);
             o.settings.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                      v.fromFirstOccurrenceOf ("=", false, false));
         }},
        {"--scl", "FILE", "Scala scale to play in (replaces the state's tuning)",
         [] (Options& o, const juce::String&, const juce::String& v) { o.scalePath = v; }},
        {"--kbm", "FILE", "Scala keyboard mapping (with --scl, or alone for 12-tone equal)",
         [] (Options& o, const juce::String&, const juce::String& v) { o.mappingPath = v; }},
        {"--bits", "32|24", "WAV sample format: 32-bit float (default) or 24-bit integer",
         [] (Options& o, const juce::String& a, const juce::String& v)
         {
             o.bitsPerSample = requireWholeNumber (a, v, 24, 32);
             if (o.bitsPerSample != 24 && o.bitsPerSample != 32)
                 fail ("--bits must be 24 or 32", exitUsage);
         }},
        {"--save-state", "FILE", "also write the host state blob the render started from",
         [] (Options& o, const juce::String&, const juce::String& v) { o.saveStatePath = v; }},
        {"--no-program-change", "",
         "ignore the file's program changes (followed by default: value v plays program v + 1 of the bank, and "
         "each one applied is printed)",
         [] (Options& o, const juce::String&, const juce::String&) { o.followProgramChanges = false; }},
        {"--write-demo-midi", "FILE.mid", "write a four-bar demo MIDI file and exit",
         [] (Options& o, const juce::String&, const juce::String& v) { o.demoMidiPath = v; }},
        {"--quality", "standard|high", "oscillator quality (default: the state's, else standard)",
         [] (Options& o, const juce::String&, const juce::String& v)
         {
             if (v == "standard")
                 o.quality = OscillatorQuality::standard;
             else if (v == "high")
                 o.quality = OscillatorQuality::high;
             else
                 fail ("--quality must be standard or high, not \"" + v + "\"", exitUsage);
         }},
        {"--aliasing", "WAVE:NOTE|all",
         "instead of rendering, print the strongest component of a held note that is not a harmonic (dB "
         "below the fundamental; WAVE sine, saw, triangle or square, NOTE a MIDI note, 96 = C7; \"all\": "
         "every wave at C5, C6 and C7 in both qualities; --set applies)",
         [] (Options& o, const juce::String&, const juce::String& v) { o.aliasing = v; }},
    };
    return rules;
}

void printUsage (std::ostream& stream)
{
    stream << "usage: synth-render --out FILE.wav [options] SONG.mid\n"
              "       synth-render --write-demo-midi FILE.mid\n"
              "       synth-render --aliasing WAVE:NOTE|all [--quality Q] [--sr HZ] [--set ID=VALUE ...]\n"
              "options:\n";
    for (const auto& rule : optionRules())
    {
        const auto left = juce::String (rule.name) + " " + rule.valueName;
        stream << "  " << left.paddedRight (' ', 26) << " " << rule.help << "\n";
    }
    stream << "  " << juce::String ("--help").paddedRight (' ', 26) << " print this and exit\n"
           << "Inputs are read only from regular files (or links to them): a MIDI file of at most "
           << tool_files::describeBytes (offline_render::maxMidiFileBytes) << ", a state of at most "
           << tool_files::describeBytes (maxStateFileBytes)
           << ".\n"
              "Outputs are written to a temporary file beside them and replace them only when complete; an\n"
              "existing output that is not a regular file (a folder, a device, a FIFO) is refused. A link is\n"
              "written through and stays a link.\n"
              "Exit status: 0 rendered (or --help); 1 an input or output file that cannot be read or written;\n"
              "2 a bad command line, an output that is not a regular file, a MIDI file or state whose content\n"
              "is refused, a render longer than --max-length, a bank or program that does not exist;\n"
              "130, 129, 143 stopped by SIGINT, SIGHUP, SIGTERM (its temporary file removed).\n"
              "The bank folder is $"
           << bank_files::bankFolderVariable
           << " if set, else the user's data folder; the renderer never changes it.\n";
}

Options parseArguments (const juce::StringArray& args)
{
    Options options;
    const auto& rules = optionRules();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto rule =
            std::find_if (rules.begin(), rules.end(), [&] (const OptionRule& r) { return arg == r.name; });
        if (rule != rules.end())
        {
            juce::String value;
            if (*rule->valueName != 0)
            {
                if (i + 1 >= args.size())
                    fail (arg + " needs a value", exitUsage);
                value = args[++i];
            }
            rule->apply (options, arg, value);
        }
        else if (arg.startsWith ("-"))
            fail (command_line::unknownArgument (arg), exitUsage);
        else if (options.midiPath.isEmpty())
            options.midiPath = arg;
        else
            fail ("more than one MIDI file given", exitUsage);
    }
    return options;
}

juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

//==============================================================================
/** Four bars at 120 BPM: C, A minor, F and G chords in half notes under a quarter-note melody. */
juce::MidiFile makeDemoMidi()
{
    constexpr int ticksPerQuarter = 960;
    constexpr double microsecondsPerQuarterAt120 = 500000.0;
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent ((int) microsecondsPerQuarterAt120), 0.0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    file.addTrack (conductor);

    const auto addNote =
        [] (juce::MidiMessageSequence& track, int note, double startQuarter, double lengthQuarters, float velocity)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, note, velocity), startQuarter * ticksPerQuarter);
        track.addEvent (juce::MidiMessage::noteOff (1, note), (startQuarter + lengthQuarters) * ticksPerQuarter - 1);
    };

    juce::MidiMessageSequence chords;
    const int chordNotes[4][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
    for (int bar = 0; bar < 4; ++bar)
        for (int half = 0; half < 2; ++half)
            for (int note : chordNotes[bar])
                addNote (chords, note, bar * 4.0 + half * 2.0, 2.0, 0.6f);
    chords.updateMatchedPairs();
    file.addTrack (chords);

    juce::MidiMessageSequence melody;
    const int melodyNotes[16] = {72, 74, 76, 79, 76, 74, 72, 69, 65, 69, 72, 77, 74, 71, 67, 72};
    for (int step = 0; step < 16; ++step)
        addNote (melody, melodyNotes[step], step, step == 15 ? 3.0 : 1.0, 0.8f);
    melody.updateMatchedPairs();
    file.addTrack (melody);
    return file;
}

int writeDemoMidi (const juce::String& path)
{
    const auto file = fileFromArgument (path);
    tool_files::OutputFile output (file, "the MIDI file");
    juce::MemoryOutputStream bytes;
    if (!makeDemoMidi().writeTo (bytes))
        fail ("cannot make the demo MIDI file", exitFailure);
    output.writeAll (bytes.getData(), bytes.getDataSize());
    std::cerr << "wrote " << command_line::printable (file.getFullPathName()) << "\n";
    return 0;
}

//==============================================================================
/** "banks in FOLDER: A, B" (or that there are none), for messages about a bank that cannot be used. */
juce::String existingBanksText()
{
    auto names = bank_files::listBankNames();
    names.sort (true);
    const auto folder = bank_files::getBankFolder().getFullPathName();
    if (names.isEmpty())
        return "there are no banks in " + folder;
    return "banks in " + folder + ": " + names.joinIntoString (", ");
}

/** Loads the bank given with --bank. Only a bank that exists is loaded: a refused name or a missing bank
    is a bad command line (exit 2), a bank file that cannot be read a failure (exit 1), and nothing is
    created in the bank folder. */
void loadBank (QuvexSynthAudioProcessor& processor, const juce::String& bankName)
{
    const auto problem = bank_files::checkBankName (bankName);
    if (problem != bank_files::NameProblem::none)
        fail ("--bank \"" + bankName + "\": refused, " + bank_files::describeNameProblem (problem) + "; " +
                  existingBanksText(),
              exitUsage);
    // A file that is there but cannot be read is not a missing bank: the user needs the reason.
    if (const auto file = bank_files::bankFileFor (bankName); file.exists())
        if (const auto contents = bank_files::readBank (file); contents.isUnreadable())
            fail ("--bank \"" + bankName + "\": " + file.getFullPathName() + " cannot be read (" + contents.problem +
                      ")",
                  exitFailure);
    if (!bank_files::listBankNames().contains (bankName))
        fail ("--bank \"" + bankName + "\": no such bank; " + existingBanksText(), exitUsage);
    processor.setAndGetPresetJson (bankName);
}

/** Applies --program: 0 is Init, 1 ... N the programs of the current bank; any other number is an error. */
void chooseProgram (QuvexSynthAudioProcessor& processor, int program)
{
    const int numRecords = processor.getNumPrograms() - 1; // the host's list adds "Init" as number 0
    if (program > numRecords)
    {
        // A state may name a bank whose name is refused: then no bank is current.
        const auto bank = processor.currentBank.isEmpty() ? juce::String ("the bank the state names")
                                                          : "the bank \"" + processor.currentBank + "\"";
        if (!bank_files::listBankNames().contains (processor.currentBank))
            fail ("--program " + juce::String (program) + ": " + bank +
                      " does not exist, so only 0 (Init) can be chosen; " + existingBanksText(),
                  exitUsage);
        if (numRecords == 0)
            fail ("--program " + juce::String (program) + ": " + bank +
                      " holds no programs, so only 0 (Init) can be chosen; " + existingBanksText(),
                  exitUsage);
        fail ("--program " + juce::String (program) + ": " + bank + " holds programs 1 to " +
                  juce::String (numRecords) + " (0 is Init)",
              exitUsage);
    }
    processor.setCurrentProgram (program);
}

void applySettings (QuvexSynthAudioProcessor& processor, const Options& options)
{
    for (const auto& [id, text] : options.settings)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        if (parameter == nullptr)
            fail ("--set: there is no parameter \"" + id + "\"", exitUsage);
        const auto value = parseNumber (text);
        if (!value)
            fail ("--set " + id + ": \"" + text + "\" is not a number", exitUsage);
        const auto range = processor.valueTreeState.getParameterRange (id);
        if (*value < range.start || *value > range.end)
            std::cerr << "synth-render: note: " << id << " = " << *value << " lies outside " << range.start << " ... "
                      << range.end << " and is clamped\n";
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *value));
    }
}

/** Reads --state: a regular file within the bound that passes the host-state check; exits 2 with the check's
    reason for anything else that was read. */
juce::MemoryBlock readStateFile (const juce::String& path)
{
    const auto file = fileFromArgument (path);
    auto state = tool_files::requireInput (file, "the state file", maxStateFileBytes);
    const auto checked = host_state::read (state.getData(), state.getSize());
    if (checked.xml == nullptr)
        fail ("--state " + file.getFullPathName() + ": not a host state: " + checked.problem, exitUsage);
    return state;
}

/** Applies --scl and --kbm: a file that cannot be read fails with exitFailure, a file the parser refuses with
    exitUsage and the parser's message (file, line and what was expected). */
void applyTuning (QuvexSynthAudioProcessor& processor, const Options& options)
{
    if (options.scalePath.isEmpty() && options.mappingPath.isEmpty())
        return;
    processor.resetTuning();
    const auto load = [&processor] (const juce::String& path, QuvexSynthAudioProcessor::TuningFile kind)
    {
        const auto file = fileFromArgument (path);
        const bool scale = kind == QuvexSynthAudioProcessor::TuningFile::scale;
        const auto bytes = tool_files::requireInput (file, scale ? "the scale" : "the keyboard mapping",
                                                     SynthTuning::largestFileBytes);
        const auto outcome = processor.loadTuningText (SynthTuning::decodeText (bytes.getData(), bytes.getSize()),
                                                       file.getFileName(), kind);
        if (outcome.failed())
            fail (outcome.getErrorMessage(), exitUsage);
    };
    if (options.scalePath.isNotEmpty())
        load (options.scalePath, QuvexSynthAudioProcessor::TuningFile::scale);
    if (options.mappingPath.isNotEmpty())
        load (options.mappingPath, QuvexSynthAudioProcessor::TuningFile::mapping);
}

int render (const Options& options)
{
    if (options.midiPath.isEmpty())
        fail ("no MIDI file given (try --help)", exitUsage);
    if (options.outPath.isEmpty())
        fail ("no output file given: use --out FILE.wav", exitUsage);

    // Every output is checked before any work, so that a wrong path costs nothing.
    const auto outFile = fileFromArgument (options.outPath);
    tool_files::OutputFile output (outFile, "the output");
    std::optional<tool_files::OutputFile> stateOutput;
    if (options.saveStatePath.isNotEmpty())
        stateOutput.emplace (fileFromArgument (options.saveStatePath), "the state file");

    const auto phrase = offline_render::readMidiPhrase (fileFromArgument (options.midiPath), options.sampleRate);
    if (phrase.error.isNotEmpty())
        fail (phrase.error, phrase.contentRefused ? exitUsage : exitFailure);
    std::optional<juce::MemoryBlock> state;
    if (options.statePath.isNotEmpty())
        state = readStateFile (options.statePath);

    const double plannedSeconds = phrase.lastEventSeconds + options.tailSeconds;
    const auto lengthProblem = offline_render::describeLengthProblem (plannedSeconds, options.maxLengthSeconds);
    if (lengthProblem.isNotEmpty())
        fail (lengthProblem + " (--max-length SECONDS raises it)", exitUsage);

    for (const auto& note : phrase.notes)
        std::cerr << "synth-render: note: " << note << "\n";
    const auto& events = phrase.events;
    if (events.empty())
        std::cerr << "synth-render: note: the MIDI file holds no channel events; rendering the tail only\n";

    QuvexSynthAudioProcessor processor;
    if (state)
        processor.setStateInformation (state->getData(), (int) state->getSize());
    if (options.bank)
        loadBank (processor, *options.bank);
    if (options.program)
        chooseProgram (processor, *options.program);
    applySettings (processor, options);
    if (options.quality)
        processor.setOscillatorQuality (*options.quality);
    // The renderer's own option decides, whatever the state says: a render is asked for with or without them.
    processor.setRespondToProgramChange (options.followProgramChanges);
    applyTuning (processor, options);

    // The render goes to a temporary file beside the output, which replaces the output only once it is
    // complete: a failure or an interruption never leaves a broken or emptied file.
    auto outStream = output.openStream();
    if (stateOutput)
    {
        juce::MemoryBlock startState;
        processor.getStateInformation (startState);
        stateOutput->writeAll (startState.getData(), startState.getSize());
    }

    const int numChannels = processor.getTotalNumOutputChannels();
    const double bpm = options.tempo ? *options.tempo : (phrase.firstTempoBpm ? *phrase.firstTempoBpm : 120.0);
    offline_render::RenderPlayHead playHead (bpm, options.sampleRate);
    processor.setPlayHead (&playHead);
    offline_render::prepareForOfflineRendering (processor, options.sampleRate, options.blockSize);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        outStream.get(), options.sampleRate, (unsigned int) numChannels, options.bitsPerSample, {}, 0));
    if (writer == nullptr)
        fail ("cannot create a WAV writer for " + outFile.getFullPathName(), exitFailure);
    outStream.release(); // the writer owns the stream now

    const auto totalSamples = offline_render::renderLengthInSamples (phrase, options.tailSeconds, options.sampleRate);
    const double totalSeconds = (double) totalSamples / options.sampleRate;

    juce::int64 blockStart = 0;
    processor.onMidiProgramChange = [&] (int number)
    {
        std::cerr << "\rsynth-render: program change at " << juce::String ((double) blockStart / options.sampleRate, 3)
                  << " s: program " << number << " \"" << processor.getProgramName (number) << "\"\n";
    };

    int lastPercent = -1;
    offline_render::renderEvents (processor, events, totalSamples, options.blockSize, numChannels, &playHead,
                                  [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
                                  {
                                      // What a host's message thread would do between two blocks: program
                                      // changes of this block apply from the next one.
                                      blockStart = start;
                                      processor.dispatchMidiMessages();
                                      const int length = block.getNumSamples();
                                      if (!writer->writeFromAudioSampleBuffer (block, 0, length))
                                          fail ("writing " + outFile.getFullPathName() + " failed", exitFailure);

                                      const int percent =
                                          (int) (100 * (start + length) / juce::jmax ((juce::int64) 1, totalSamples));
                                      if (percent / 5 != lastPercent / 5 || percent == 100)
                                      {
                                          lastPercent = percent;
                                          std::cerr << "\rrendering " << percent << "% ("
                                                    << juce::String ((double) (start + length) / options.sampleRate, 1)
                                                    << " of " << juce::String (totalSeconds, 1) << " s)" << std::flush;
                                      }
                                  });
    std::cerr << "\n";
    processor.releaseResources();
    if (!writer->flush())
        fail ("writing " + outFile.getFullPathName() + " failed", exitFailure);
    writer.reset();
    output.commit();
    std::cerr << "wrote " << command_line::printable (outFile.getFullPathName()) << " (" << numChannels << " channels, "
              << options.bitsPerSample << "-bit, " << options.sampleRate << " Hz, " << juce::String (totalSeconds, 2)
              << " s)\n";
    return 0;
}
//==============================================================================
void printAliasing (int wave, int note, OscillatorQuality quality, const Options& options)
{
    alias_measure::Settings settings;
    for (const auto& [id, text] : options.settings)
    {
        const auto value = parseNumber (text);
        if (!value)
            fail ("--set " + id + ": \"" + text + "\" is not a number", exitUsage);
        settings.emplace_back (id, (float) *value);
    }
    const auto result = alias_measure::measureHeldNote (wave, note, quality, options.sampleRate, settings);
    if (result.problem.isNotEmpty())
        fail ("--set: " + result.problem, exitUsage);
    std::cout << alias_measure::waveName (wave) << " " << alias_measure::noteName (note) << " ("
              << juce::String (result.noteHz, 1) << " Hz) "
              << (quality == OscillatorQuality::high ? "high" : "standard") << ": strongest non-harmonic component "
              << juce::String (result.strongestDb, 1) << " dB at " << juce::String (result.strongestHz, 0)
              << " Hz; fundamental " << juce::String (result.fundamentalDbfs, 3) << " dBFS" << std::endl;
}

int measureAliasing (const Options& options)
{
    if (options.aliasing == "all")
    {
        const auto qualities =
            options.quality ? std::vector<OscillatorQuality>{*options.quality}
                            : std::vector<OscillatorQuality>{OscillatorQuality::standard, OscillatorQuality::high};
        for (int wave = 0; wave < 4; ++wave)
            for (int note : {72, 84, 96})
                for (auto quality : qualities)
                    printAliasing (wave, note, quality, options);
        return 0;
    }
    const int wave = alias_measure::waveFromName (options.aliasing.upToFirstOccurrenceOf (":", false, false));
    if (wave < 0 || !options.aliasing.contains (":"))
        fail ("--aliasing needs WAVE:NOTE (sine, saw, triangle or square, then a MIDI note) or all, not \"" +
                  options.aliasing + "\"",
              exitUsage);
    const int note =
        requireWholeNumber ("--aliasing", options.aliasing.fromFirstOccurrenceOf (":", false, false), 0, 127);
    printAliasing (wave, note, options.quality.value_or (OscillatorQuality::standard), options);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = command_line::argumentsOf (argc, argv);
    if (command_line::printUsageIfAsked (args, printUsage))
        return command_line::exitSuccess;
    if (args.isEmpty())
        return command_line::usageOnError (printUsage);

    // Before any processor exists: its start-up bank must not be created as a placeholder either.
    bank_files::setBankFolderReadOnly (true);
    signal_guard::install();
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // A failure may come while the progress line is open: its message starts on a line of its own.
    return command_line::runReportingFailures (
        "synth-render",
        [&]
        {
            const auto options = parseArguments (args);
            if (options.demoMidiPath.isNotEmpty())
                return writeDemoMidi (options.demoMidiPath);
            if (options.aliasing.isNotEmpty())
                return measureAliasing (options);
            return render (options);
        },
        true);
}
