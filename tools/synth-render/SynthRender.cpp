// synth-render: plays a standard MIDI file through the complete instrument (voices, effect network,
// master volume) offline and writes the result as a WAV file.
//
//   synth-render --out render.wav [--sr 48000] [--block 256] [--tempo 120] [--tail 2]
//                [--state host.state] [--bank Factory] [--program 3] [--set cutoff=0.5 ...]
//                [--bits 32|24] song.mid
//   synth-render --write-demo-midi demo.mid
//
// Exit status: 0 rendered (or --help), 1 a file could not be read or written, 2 a bad command line (an
// unknown option, a bad value, a bank that does not exist, a program the bank does not hold). The
// renderer only reads the bank folder: it never creates, changes or deletes a bank.

#include "engine/PluginProcessor.h"
#include "offline-render/OfflineRender.h"
#include "presets/BankFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int exitUsage = 2;
constexpr int exitFailure = 1;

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
};

void printUsage (std::ostream& stream)
{
    stream << "usage: synth-render --out FILE.wav [options] SONG.mid\n"
              "       synth-render --write-demo-midi FILE.mid\n"
              "options:\n"
              "  --sr HZ             sample rate (default 48000)\n"
              "  --block N           block size in samples (default 256)\n"
              "  --tempo BPM         tempo reported to the instrument (default: the file's first tempo, else 120)\n"
              "  --tail SECONDS      time rendered after the last MIDI event (default 2)\n"
              "  --state FILE        host state blob to start from\n"
              "  --bank NAME         bank to load before choosing a program (one of the bank folder's)\n"
              "  --program N         program of the bank to choose (1-based; 0 is Init)\n"
              "  --set ID=VALUE      parameter value in real units (repeatable; applied last)\n"
              "  --bits 32|24        WAV sample format: 32-bit float (default) or 24-bit integer\n"
              "  --save-state FILE   also write the host state blob the render started from\n"
              "  --help              print this and exit\n"
              "The bank folder is $"
           << bank_files::bankFolderVariable
           << " if set, else the user's data folder; the renderer never changes it.\n";
}

bool asksForHelp (const juce::StringArray& args)
{
    return args.contains ("--help") || args.contains ("-h");
}

/** A failure reported to the user: message and exit code. */
struct RenderError
{
    juce::String message;
    int code;
};

[[noreturn]] void fail (const juce::String& message, int code = exitFailure)
{
    throw RenderError{message, code};
}

/** A whole-string number, or nothing. */
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite (value))
        return std::nullopt;
    return value;
}

double requireNumber (const juce::String& option, const juce::String& text, double minimum, double maximum)
{
    const auto value = parseNumber (text);
    if (!value || *value < minimum || *value > maximum)
        fail (option + " needs a number from " + juce::String (minimum) + " to " + juce::String (maximum) + ", not \"" +
                  text + "\"",
              exitUsage);
    return *value;
}

int requireWholeNumber (const juce::String& option, const juce::String& text, int minimum, int maximum)
{
    const auto value = parseNumber (text);
    if (!value || *value != std::floor (*value) || *value < minimum || *value > maximum)
        fail (option + " needs a whole number from " + juce::String (minimum) + " to " + juce::String (maximum) +
                  ", not \"" + text + "\"",
              exitUsage);
    return (int) *value;
}

Options parseArguments (const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                fail (arg + " needs a value", exitUsage);
            return args[++i];
        };

        if (arg == "--out")
            options.outPath = next();
        else if (arg == "--sr")
            options.sampleRate = requireNumber (arg, next(), 8000.0, 768000.0);
        else if (arg == "--block")
            options.blockSize = requireWholeNumber (arg, next(), 1, 65536);
        else if (arg == "--tempo")
            options.tempo = requireNumber (arg, next(), 1.0, 999.0);
        else if (arg == "--tail")
            options.tailSeconds = requireNumber (arg, next(), 0.0, 3600.0);
        else if (arg == "--state")
            options.statePath = next();
        else if (arg == "--bank")
            options.bank = next();
        else if (arg == "--program")
            options.program = requireWholeNumber (arg, next(), 0, 100000);
        else if (arg == "--bits")
        {
            options.bitsPerSample = requireWholeNumber (arg, next(), 24, 32);
            if (options.bitsPerSample != 24 && options.bitsPerSample != 32)
                fail ("--bits must be 24 or 32", exitUsage);
        }
        else if (arg == "--set")
        {
            const auto setting = next();
            if (!setting.contains ("="))
                fail ("--set needs ID=VALUE, not \"" + setting + "\"", exitUsage);
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           setting.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--save-state")
            options.saveStatePath = next();
        else if (arg == "--write-demo-midi")
            options.demoMidiPath = next();
        else if (arg.startsWith ("-"))
            fail ("unknown option " + arg + " (try --help)", exitUsage);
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
    juce::FileOutputStream stream (file);
    if (stream.failedToOpen() || !stream.setPosition (0) || stream.truncate().failed())
        fail ("cannot write " + file.getFullPathName());
    if (!makeDemoMidi().writeTo (stream))
        fail ("cannot write " + file.getFullPathName());
    std::cerr << "wrote " << file.getFullPathName() << "\n";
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
    is an error, and nothing is created in the bank folder. */
void loadBank (QuvexSynthAudioProcessor& processor, const juce::String& bankName)
{
    const auto problem = bank_files::checkBankName (bankName);
    if (problem != bank_files::NameProblem::none)
        fail ("--bank \"" + bankName + "\": refused, " + bank_files::describeNameProblem (problem) + "; " +
                  existingBanksText(),
              exitUsage);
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

int render (const Options& options)
{
    if (options.midiPath.isEmpty())
        fail ("no MIDI file given (try --help)", exitUsage);
    if (options.outPath.isEmpty())
        fail ("no output file given: use --out FILE.wav", exitUsage);

    const auto phrase = offline_render::readMidiPhrase (fileFromArgument (options.midiPath), options.sampleRate);
    if (phrase.error.isNotEmpty())
        fail (phrase.error);
    for (const auto& note : phrase.notes)
        std::cerr << "synth-render: note: " << note << "\n";
    const auto& events = phrase.events;
    if (events.empty())
        std::cerr << "synth-render: note: the MIDI file holds no channel events; rendering the tail only\n";

    QuvexSynthAudioProcessor processor;
    if (options.statePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (!fileFromArgument (options.statePath).loadFileAsData (state) || state.getSize() == 0)
            fail ("cannot read state file " + options.statePath);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }
    if (options.bank)
        loadBank (processor, *options.bank);
    if (options.program)
        chooseProgram (processor, *options.program);
    applySettings (processor, options);

    // The render goes to a temporary file beside the output, which replaces the output only once it is
    // complete: a bad path fails before any rendering, and a failure never leaves a broken or emptied file.
    const auto outFile = fileFromArgument (options.outPath);
    if (outFile.isDirectory())
        fail ("cannot write " + outFile.getFullPathName() + ": it is a folder");
    juce::TemporaryFile partialOutput (outFile, juce::TemporaryFile::useHiddenFile);
    auto outStream = std::make_unique<juce::FileOutputStream> (partialOutput.getFile());
    if (outStream->failedToOpen())
        fail ("cannot write " + outFile.getFullPathName());
    if (options.saveStatePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (!fileFromArgument (options.saveStatePath).replaceWithData (state.getData(), state.getSize()))
            fail ("cannot write state file " + options.saveStatePath);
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
        fail ("cannot create a WAV writer for " + outFile.getFullPathName());
    outStream.release(); // the writer owns the stream now

    const auto totalSamples =
        phrase.lastEventSample + (juce::int64) std::ceil (options.tailSeconds * options.sampleRate);
    const double totalSeconds = (double) totalSamples / options.sampleRate;

    int lastPercent = -1;
    offline_render::renderEvents (processor, events, totalSamples, options.blockSize, numChannels, &playHead,
                                  [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
                                  {
                                      const int length = block.getNumSamples();
                                      if (!writer->writeFromAudioSampleBuffer (block, 0, length))
                                          fail ("writing " + outFile.getFullPathName() + " failed");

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
        fail ("writing " + outFile.getFullPathName() + " failed");
    writer.reset();
    if (!partialOutput.overwriteTargetFileWithTemporary())
        fail ("cannot write " + outFile.getFullPathName());
    std::cerr << "wrote " << outFile.getFullPathName() << " (" << numChannels << " channels, " << options.bitsPerSample
              << "-bit, " << options.sampleRate << " Hz, " << juce::String (totalSeconds, 2) << " s)\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (asksForHelp (args))
    {
        printUsage (std::cout);
        return 0;
    }
    if (args.isEmpty())
    {
        printUsage (std::cerr);
        return exitUsage;
    }

    // Before any processor exists: its start-up bank must not be created as a placeholder either.
    bank_files::setBankFolderReadOnly (true);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    try
    {
        const auto options = parseArguments (args);
        if (options.demoMidiPath.isNotEmpty())
            return writeDemoMidi (options.demoMidiPath);
        return render (options);
    }
    catch (const RenderError& error)
    {
        if (error.code != 0)
            std::cerr << "\nsynth-render: " << error.message << "\n";
        return error.code;
    }
}
