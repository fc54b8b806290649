// bank-report: plays every program of a bank through the complete instrument on fixed MIDI phrases and
// prints one row per program: EBU R 128 integrated loudness and loudness range (libebur128), sample and
// true peak, samples at the hard clip, and the nearest program by spectral fingerprint.
//
//   bank-report [--factory | --bank NAME | --bank-file FILE.json] [--programs 1-5,9]
//               [--phrase FILE.mid ...] [--phrase-dir DIR] [--sr 48000] [--block 256] [--tail 2]
//               [--format text|markdown|csv] [--markdown-into FILE.md] [--sheet FILE.png]
//   bank-report --write-phrases DIR
//
// It reads banks and never creates or changes a bank or the bank folder.

#include "ContactSheet.h"
#include "LoudnessMeter.h"
#include "Phrases.h"
#include "ReportTable.h"
#include "SpectralFingerprint.h"
#include "common/CommandLine.h"

#include "engine/PluginProcessor.h"
#include "offline-render/OfflineRender.h"
#include "presets/BankFiles.h"
#include "presets/FactoryPresets.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef QUVEX_PHRASE_DIR
#define QUVEX_PHRASE_DIR ""
#endif

namespace
{
using bank_report::Loudness;
using bank_report::ProgramReport;
using bank_report::TableFormat;

using command_line::exitFailure;
using command_line::exitUsage;
struct Options
{
    enum class Source
    {
        factory,
        bankName,
        bankFile
    };
    Source source = Source::factory;
    juce::String bank; // name or path, by source
    juce::String programList;
    juce::StringArray phraseFiles;
    juce::String phraseDir = QUVEX_PHRASE_DIR;
    double sampleRate = 48000.0;
    int blockSize = 256;
    double tailSeconds = 2.0;
    TableFormat format = TableFormat::text;
    juce::String sheetPath;
    juce::String markdownIntoPath;
    juce::String writePhrasesDir;
};

void printUsage()
{
    std::cout << "usage: bank-report [options]\n"
                 "       bank-report --write-phrases DIR\n"
                 "Plays every program of a bank on the report phrases and prints one row per program: integrated\n"
                 "loudness (LUFS), loudness range (LU), sample peak (dBFS), true peak (dBTP) and samples at the hard\n"
                 "clip for each phrase, and the program nearest to it by spectral fingerprint (dB).\n"
                 "bank (one of):\n"
                 "  --factory           the factory programs compiled into this build (default)\n"
                 "  --bank NAME         the bank NAME of the bank folder ($QUVEX_BANK_DIR, else\n"
                 "                      $XDG_DATA_HOME/QuvexSynth/Banks, else ~/.local/share/QuvexSynth/Banks)\n"
                 "  --bank-file FILE    a bank file anywhere\n"
                 "options:\n"
                 "  --programs LIST     programs to report, e.g. 1-5,9 (default: all)\n"
                 "  --phrase FILE.mid   a phrase to play (repeatable; default: the shipped dense, line and chord\n"
                 "                      phrases). The first phrase is the reference for level matching.\n"
                 "  --phrase-dir DIR    where the shipped phrases are (default: the source tree's\n"
                 "                      tools/bank-report/phrases)\n"
                 "  --sr HZ             sample rate (default 48000)\n"
                 "  --block N           block size in samples (default 256)\n"
                 "  --tail SECONDS      time rendered after each phrase's last MIDI event (default 2)\n"
                 "  --format F          text (default), markdown or csv\n"
                 "  --sheet FILE.png    also draw a contact sheet: one small spectrogram per program\n"
                 "  --markdown-into F   write the markdown table into the file F, between its lines\n"
                 "                      \"<!-- bank-report table: generated, do not edit -->\" and\n"
                 "                      \"<!-- end of bank-report table -->\" (presets/FactoryPresets.md has them)\n"
                 "  --write-phrases DIR write the shipped phrases as MIDI files into DIR and exit\n"
                 "  --help              print this and exit\n"
                 "Progress goes to stderr. Exit status: 0 done, 1 a render or a write failed, 2 bad options or a\n"
                 "missing or refused bank or phrase. Banks are only read.\n";
}

// Most refusals here are of the command line or of a bank or phrase asked for: exit status 2 unless said.
[[noreturn]] void fail (const juce::String& message, int code = exitUsage)
{
    command_line::fail (message, code);
}

using command_line::parseNumber;
using command_line::requireNumber;

juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

Options parseArguments (const juce::StringArray& args)
{
    Options options;
    bool sourceGiven = false;
    const auto chooseSource = [&] (const juce::String& arg, Options::Source source, const juce::String& value)
    {
        if (sourceGiven)
            fail ("give only one of --factory, --bank and --bank-file (" + arg + ")");
        sourceGiven = true;
        options.source = source;
        options.bank = value;
    };
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                fail (arg + " needs a value");
            return args[++i];
        };

        if (arg == "--help" || arg == "-h")
            throw command_line::Failure{{}, command_line::exitSuccess};
        else if (arg == "--factory")
            chooseSource (arg, Options::Source::factory, {});
        else if (arg == "--bank")
            chooseSource (arg, Options::Source::bankName, next());
        else if (arg == "--bank-file")
            chooseSource (arg, Options::Source::bankFile, next());
        else if (arg == "--programs")
            options.programList = next();
        else if (arg == "--phrase")
            options.phraseFiles.add (next());
        else if (arg == "--phrase-dir")
            options.phraseDir = next();
        else if (arg == "--sr")
            options.sampleRate = requireNumber (arg, next(), 8000.0, 384000.0);
        else if (arg == "--block")
            options.blockSize = (int) requireNumber (arg, next(), 1.0, 65536.0);
        else if (arg == "--tail")
            options.tailSeconds = requireNumber (arg, next(), 0.0, 60.0);
        else if (arg == "--format")
        {
            const auto format = next();
            if (format == "text")
                options.format = TableFormat::text;
            else if (format == "markdown")
                options.format = TableFormat::markdown;
            else if (format == "csv")
                options.format = TableFormat::csv;
            else
                fail ("--format must be text, markdown or csv, not \"" + format + "\"");
        }
        else if (arg == "--sheet")
            options.sheetPath = next();
        else if (arg == "--markdown-into")
        {
            options.markdownIntoPath = next();
            options.format = TableFormat::markdown;
        }
        else if (arg == "--write-phrases")
            options.writePhrasesDir = next();
        else if (arg.startsWith ("-"))
            fail ("unknown option " + arg + " (try --help)");
        else
            fail ("unexpected argument \"" + arg + "\" (try --help)");
    }
    return options;
}

//==============================================================================
int writePhrases (const juce::String& path)
{
    const auto folder = fileFromArgument (path);
    if (!folder.isDirectory() && !folder.createDirectory())
        fail ("cannot create the folder " + folder.getFullPathName(), exitFailure);
    for (const auto& phrase : bank_report::shippedPhrases())
    {
        const auto file = folder.getChildFile (juce::String (phrase.name) + ".mid");
        juce::TemporaryFile temporary (file);
        {
            juce::FileOutputStream stream (temporary.getFile());
            if (stream.failedToOpen() || !phrase.make().writeTo (stream))
                fail ("cannot write " + file.getFullPathName(), exitFailure);
        }
        if (!temporary.overwriteTargetFileWithTemporary())
            fail ("cannot write " + file.getFullPathName(), exitFailure);
        std::cerr << "wrote " << file.getFullPathName() << "\n";
    }
    return 0;
}

//==============================================================================
/** The names of the banks that exist, for error messages. */
juce::String describeExistingBanks()
{
    const auto folder = bank_files::locateBankFolder();
    if (!folder.isDirectory())
        return "the bank folder " + folder.getFullPathName() + " does not exist";
    const auto names = bank_files::listBankNames();
    if (names.isEmpty())
        return "the bank folder " + folder.getFullPathName() + " holds no banks";
    return "banks in " + folder.getFullPathName() + ": " + names.joinIntoString (", ");
}

std::vector<QuvexSynthProgram> readBankFile (const juce::File& file, const juce::String& shownName)
{
    if (file.isDirectory() || !file.existsAsFile())
        fail ("no bank " + shownName + " (" + file.getFullPathName() + " does not exist); " + describeExistingBanks());
    if (file.getSize() == 0)
        fail ("the bank " + shownName + " is empty (" + file.getFullPathName() + " holds nothing); " +
              describeExistingBanks());
    if (!bank_files::isBankFile (file))
        fail ("refused " + file.getFullPathName() + ": not a bank file (its second line does not name \"" +
              bank_files::pluginPresetFileCheckName + "\"); " + describeExistingBanks());
    auto programs = bank_files::readBankPrograms (file);
    if (programs.empty())
        fail ("refused " + file.getFullPathName() + ": the bank holds no readable programs");
    return programs;
}

/** The programs of the bank the options name. Reads files only. */
std::vector<QuvexSynthProgram> loadPrograms (const Options& options)
{
    switch (options.source)
    {
        case Options::Source::bankName:
        {
            const auto problem = bank_files::checkBankName (options.bank);
            if (problem != bank_files::NameProblem::none)
                fail ("refused the bank name \"" + options.bank + "\": " + bank_files::describeNameProblem (problem) +
                      "; " + describeExistingBanks());
            const auto file = bank_files::locateBankFolder().getChildFile (options.bank + bank_files::bankExtension);
            return readBankFile (file, "\"" + options.bank + "\"");
        }
        case Options::Source::bankFile:
        {
            const auto file = fileFromArgument (options.bank);
            return readBankFile (file, file.getFullPathName());
        }
        case Options::Source::factory:
            break;
    }
    // The compiled-in table, as the factory reset builds it (the processor lives in a private bank folder).
    QuvexSynthAudioProcessor processor;
    processor.programs.clear();
    processor.programCounter = 0;
    for (int row = 0; row < numFactoryPresets; ++row)
        processor.addFactoryProgram (row);
    std::vector<QuvexSynthProgram> programs;
    for (const auto& program : processor.programs)
        programs.push_back (*program);
    return programs;
}

/** Program numbers (1-based) from a list such as "1-5,9"; all programs for an empty list. */
std::vector<int> selectPrograms (const juce::String& list, int count)
{
    std::vector<int> numbers;
    if (list.trim().isEmpty())
    {
        for (int n = 1; n <= count; ++n)
            numbers.push_back (n);
        return numbers;
    }
    const auto wholeNumber = [&] (const juce::String& text)
    {
        const auto value = parseNumber (text);
        if (!value || *value != std::floor (*value))
            fail ("--programs: \"" + text.trim() + "\" is not a program number");
        if (*value < 1 || *value > count)
            fail ("--programs: program " + text.trim() + " is outside the bank's programs 1-" + juce::String (count));
        return (int) *value;
    };
    for (const auto& item : juce::StringArray::fromTokens (list, ",", ""))
    {
        const bool isRange = item.containsChar ('-');
        const int first = wholeNumber (isRange ? item.upToFirstOccurrenceOf ("-", false, false) : item);
        const int last = isRange ? wholeNumber (item.fromFirstOccurrenceOf ("-", false, false)) : first;
        if (last < first)
            fail ("--programs: the range \"" + item.trim() + "\" runs backwards");
        for (int n = first; n <= last; ++n)
            if (std::find (numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back (n);
    }
    return numbers;
}

//==============================================================================
struct Phrase
{
    juce::String name;
    offline_render::MidiPhrase midi;
};

std::vector<Phrase> loadPhrases (const Options& options)
{
    std::vector<juce::File> files;
    if (!options.phraseFiles.isEmpty())
        for (const auto& path : options.phraseFiles)
            files.push_back (fileFromArgument (path));
    else
    {
        const auto folder = fileFromArgument (options.phraseDir);
        if (options.phraseDir.isEmpty() || !folder.isDirectory())
            fail ("the phrase folder " +
                  (options.phraseDir.isEmpty() ? juce::String ("(none)") : folder.getFullPathName()) +
                  " does not exist: give --phrase-dir, or write the phrases with --write-phrases DIR");
        for (const auto& shipped : bank_report::shippedPhrases())
            files.push_back (folder.getChildFile (juce::String (shipped.name) + ".mid"));
    }

    std::vector<Phrase> phrases;
    for (const auto& file : files)
    {
        if (!file.existsAsFile())
            fail ("phrase not found: " + file.getFullPathName() +
                  (options.phraseFiles.isEmpty() ? " (write the shipped phrases with --write-phrases DIR)" : ""));
        auto midi = offline_render::readMidiPhrase (file, options.sampleRate);
        if (midi.error.isNotEmpty())
            fail ("refused the phrase " + file.getFullPathName() + ": " + midi.error);
        for (const auto& note : midi.notes)
            std::cerr << "bank-report: note: " << file.getFileName() << ": " << note << "\n";
        phrases.push_back ({file.getFileNameWithoutExtension(), std::move (midi)});
    }
    return phrases;
}

//==============================================================================
/** A new, empty folder of this process: the processors that render make their start-up bank files there,
    so that rendering never touches the user's bank folder. Removed on destruction. */
class PrivateBankFolder
{
public:
    PrivateBankFolder()
    {
        const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
        base.createDirectory();
        std::string pattern = base.getChildFile ("bank-report-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            fail ("cannot create a temporary folder in " + base.getFullPathName(), exitFailure);
        folder = juce::File (juce::String (pattern));
        ::setenv (bank_files::bankFolderVariable, folder.getChildFile ("banks").getFullPathName().toRawUTF8(), 1);
    }
    ~PrivateBankFolder() { folder.deleteRecursively(); }

private:
    juce::File folder;
};

void renderProgram (const QuvexSynthProgram& program, const Phrase& phrase, const Options& options, Loudness& loudness,
                    bank_report::SpectralSummary& spectrum)
{
    QuvexSynthAudioProcessor processor;
    processor.programs.clear();
    processor.programs.push_back (std::make_unique<QuvexSynthProgram> (program));
    processor.setCurrentProgram (1);
    const int channels = processor.getTotalNumOutputChannels();
    const double bpm = phrase.midi.firstTempoBpm.value_or (120.0);
    offline_render::RenderPlayHead playHead (bpm, options.sampleRate);
    processor.setPlayHead (&playHead);
    // Prepared after the program is applied, so that the voices follow its mono switch.
    offline_render::prepareForOfflineRendering (processor, options.sampleRate, options.blockSize);

    bank_report::LoudnessMeter meter (channels, options.sampleRate);
    bank_report::SpectralAnalyser analyser (options.sampleRate);
    const auto total = phrase.midi.lastEventSample + (juce::int64) std::ceil (options.tailSeconds * options.sampleRate);
    offline_render::renderEvents (processor, phrase.midi.events, total, options.blockSize, channels, &playHead,
                                  [&] (const juce::AudioBuffer<float>& block, juce::int64)
                                  {
                                      meter.add (block);
                                      analyser.add (block);
                                  });
    processor.setPlayHead (nullptr);
    loudness = meter.result();
    spectrum = analyser.finish();
}

/** The lines between which --markdown-into writes the table. */
constexpr const char* tableBeginMarker = "<!-- bank-report table: generated, do not edit -->";
constexpr const char* tableEndMarker = "<!-- end of bank-report table -->";

/** Checks that the file can take the table; the text before and after the markers, or a failure. */
std::pair<juce::String, juce::String> splitAtMarkers (const juce::File& file)
{
    if (!file.existsAsFile())
        fail ("--markdown-into: " + file.getFullPathName() + " does not exist");
    const auto text = file.loadFileAsString();
    const int begin = text.indexOf (tableBeginMarker);
    const int end = text.indexOf (tableEndMarker);
    if (begin < 0 || end < begin)
        fail ("--markdown-into: " + file.getFullPathName() + " has no lines \"" + tableBeginMarker + "\" and \"" +
              tableEndMarker + "\" to write between");
    return {text.substring (0, begin + (int) std::strlen (tableBeginMarker)) + "\n\n", "\n" + text.substring (end)};
}

void writeBetweenMarkers (const juce::File& file, const juce::String& table)
{
    const auto [before, after] = splitAtMarkers (file);
    juce::TemporaryFile temporary (file);
    if (!temporary.getFile().replaceWithText (before + table + after, false, false, "\n") ||
        !temporary.overwriteTargetFileWithTemporary())
        fail ("cannot write " + file.getFullPathName(), exitFailure);
    std::cerr << "wrote the table into " << file.getFullPathName() << "\n";
}

int report (const Options& options, const std::vector<QuvexSynthProgram>& programs)
{
    // Everything the options name is checked before any rendering starts.
    const auto numbers = selectPrograms (options.programList, (int) programs.size());
    const auto phrases = loadPhrases (options);

    juce::File markdownTarget;
    if (options.markdownIntoPath.isNotEmpty())
    {
        markdownTarget = fileFromArgument (options.markdownIntoPath);
        splitAtMarkers (markdownTarget);
    }

    juce::File sheetFile;
    if (options.sheetPath.isNotEmpty())
    {
        sheetFile = fileFromArgument (options.sheetPath);
        if (!sheetFile.getParentDirectory().isDirectory())
            fail ("cannot write the sheet: the folder " + sheetFile.getParentDirectory().getFullPathName() +
                  " does not exist");
    }

    juce::String sourceDescription;
    switch (options.source)
    {
        case Options::Source::factory:
            sourceDescription = "factory programs of this build";
            break;
        case Options::Source::bankName:
            sourceDescription = "bank \"" + options.bank + "\"";
            break;
        case Options::Source::bankFile:
            sourceDescription = "bank file " + fileFromArgument (options.bank).getFullPathName();
            break;
    }
    juce::StringArray phraseNames;
    for (const auto& phrase : phrases)
        phraseNames.add (phrase.name);
    sourceDescription += ", " + juce::String ((int) numbers.size()) + " program(s), phrases " +
                         phraseNames.joinIntoString (", ") + ", " + juce::String (options.sampleRate, 0) + " Hz";

    std::vector<ProgramReport> reports;
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        const int number = numbers[i];
        const auto& program = programs[(size_t) number - 1];
        ProgramReport programReport{number, program.name, {}, {}, {}, 0, 0.0};
        std::cerr << "\r[" << (i + 1) << "/" << numbers.size() << "] program " << number << " \"" << program.name
                  << "\"            " << std::flush;
        for (const auto& phrase : phrases)
        {
            Loudness loudness{};
            bank_report::SpectralSummary spectrum;
            renderProgram (program, phrase, options, loudness, spectrum);
            programReport.loudness.push_back (loudness);
            programReport.fingerprint.insert (programReport.fingerprint.end(), spectrum.fingerprint.begin(),
                                              spectrum.fingerprint.end());
            programReport.spectra.push_back (std::move (spectrum));
        }
        reports.push_back (std::move (programReport));
    }
    std::cerr << "\n";
    bank_report::findNearestNeighbours (reports);
    const auto table = bank_report::formatTable (reports, phraseNames, options.format, sourceDescription);
    if (markdownTarget != juce::File())
        writeBetweenMarkers (markdownTarget, table);
    else
        std::cout << table;

    if (sheetFile != juce::File())
    {
        std::vector<bank_report::SheetEntry> entries;
        for (const auto& r : reports)
        {
            bank_report::SheetEntry entry;
            entry.title = juce::String (r.number) + "  " + r.name;
            entry.subtitle = bank_report::formatLevel (r.loudness[0].integratedLufs) + " LUFS, TP " +
                             bank_report::formatLevel (r.loudness[0].truePeakDbtp) + " dBTP";
            for (const auto& spectrum : r.spectra)
                entry.spectrograms.push_back (&spectrum.spectrogram);
            entries.push_back (std::move (entry));
        }
        juce::String error;
        if (!bank_report::writeContactSheet (sheetFile, entries, phraseNames, error))
            fail (error, exitFailure);
        std::cerr << "wrote " << sheetFile.getFullPathName() << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const auto options = parseArguments (args);
        if (options.writePhrasesDir.isNotEmpty())
            return writePhrases (options.writePhrasesDir);
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        // A bank is read from the user's bank folder before this process moves the bank folder of its own
        // instances to a private one; the factory programs are built by an instance, so after the move.
        std::vector<QuvexSynthProgram> programs;
        if (options.source != Options::Source::factory)
            programs = loadPrograms (options);
        const PrivateBankFolder privateBanks;
        if (options.source == Options::Source::factory)
            programs = loadPrograms (options);
        return report (options, programs);
    }
    catch (const command_line::Failure& error)
    {
        if (error.code == 0)
        {
            printUsage();
            return 0;
        }
        std::cerr << "bank-report: " << error.message << "\n";
        return error.code;
    }
    catch (const std::exception& error)
    {
        std::cerr << "bank-report: " << error.what() << "\n";
        return exitFailure;
    }
}
