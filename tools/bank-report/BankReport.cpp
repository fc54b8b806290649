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
#include "common/SignalGuard.h"
#include "common/ToolFiles.h"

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
    double maxLengthSeconds = 3600.0;
};

/** A bank file, like the ones the instrument reads: at most about 4000 programs. */
constexpr juce::int64 maxBankFileBytes = 64 * 1024 * 1024;
/** A Markdown file that takes the table (--markdown-into): a document, not a data file. */
constexpr juce::int64 maxMarkdownFileBytes = 16 * 1024 * 1024;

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
                 "  --max-length S      longest render of one phrase accepted, tail included (default 3600 s)\n"
                 "  --format F          text (default), markdown or csv\n"
                 "  --sheet FILE.png    also draw a contact sheet: one small spectrogram per program\n"
                 "  --markdown-into F   write the markdown table into the file F, between its lines\n"
                 "                      \"<!-- bank-report table: generated, do not edit -->\" and\n"
                 "                      \"<!-- end of bank-report table -->\" (presets/FactoryPresets.md has them)\n"
                 "  --write-phrases DIR write the shipped phrases as MIDI files into DIR and exit\n"
                 "  --help              print this and exit\n"
                 "Inputs are read only from regular files (or links to them): a phrase of at most 8 MB, a bank\n"
                 "file of at most 64 MB, a --markdown-into file of at most 16 MB. Outputs (--sheet, --markdown-into,\n"
                 "--write-phrases) are checked before rendering, written beside their target and moved over it only\n"
                 "when complete; an existing output that is not a regular file is refused; a link stays a link.\n"
                 "Names are shown with control characters escaped (and '|' escaped in Markdown); CSV keeps them.\n"
                 "Progress goes to stderr. Exit status: 0 done; 1 an input that is not a regular file or too large, a\n"
                 "render or a write that failed; 2 bad options, a missing or refused bank or phrase, an output that\n"
                 "is not a regular file, a render longer than --max-length; 130, 129, 143 stopped by SIGINT, SIGHUP,\n"
                 "SIGTERM (temporary files and folders removed). Banks are only read.\n";
}

// Most refusals here are of the command line or of a bank or phrase asked for: exit status 2 unless said.
[[noreturn]] void fail (const juce::String& message, int code = exitUsage)
{
    command_line::fail (message, code);
}

using command_line::parseNumber;
using command_line::printable;
using command_line::requireNumber;
using command_line::requireWholeNumber;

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

        if (arg == "--factory")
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
            options.blockSize = requireWholeNumber (arg, next(), 1, 65536);
        else if (arg == "--tail")
            options.tailSeconds = requireNumber (arg, next(), 0.0, 60.0);
        else if (arg == "--max-length")
            options.maxLengthSeconds = requireNumber (arg, next(), 1.0, 7.0 * 24.0 * 3600.0);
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
    if (folder.exists() && !folder.isDirectory())
        fail ("--write-phrases: " + folder.getFullPathName() + " is not a folder");
    if (!folder.isDirectory() && !folder.createDirectory())
        fail ("--write-phrases: cannot create the folder " + folder.getFullPathName(), exitFailure);
    // Every target is checked before the first one is written.
    std::vector<std::unique_ptr<tool_files::OutputFile>> outputs;
    for (const auto& phrase : bank_report::shippedPhrases())
        outputs.push_back (std::make_unique<tool_files::OutputFile> (
            folder.getChildFile (juce::String (phrase.name) + ".mid"), "the phrase"));
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        juce::MemoryOutputStream bytes;
        if (!bank_report::shippedPhrases()[i].make().writeTo (bytes))
            fail ("cannot make the phrase " + juce::String (bank_report::shippedPhrases()[i].name), exitFailure);
        outputs[i]->writeAll (bytes.getData(), bytes.getDataSize());
        std::cerr << "wrote " << printable (outputs[i]->getTarget().getFullPathName()) << "\n";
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
    const auto input = tool_files::checkInput (file, maxBankFileBytes);
    if (input.problem.isNotEmpty())
        fail ("cannot read the bank " + shownName + " (" + file.getFullPathName() + "): " + input.problem, exitFailure);
    if (file.getSize() == 0)
        fail ("the bank " + shownName + " is empty (" + file.getFullPathName() + " holds nothing); " +
              describeExistingBanks());
    auto contents = bank_files::readBank (file);
    if (contents.isUnreadable())
        fail ("the bank " + shownName + " (" + file.getFullPathName() + ") cannot be read (" + contents.problem + ")",
              exitFailure);
    auto programs = std::move (contents.programs);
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
            fail ("phrase: " + midi.error, midi.contentRefused ? exitUsage : exitFailure);
        const auto lengthProblem = offline_render::describeLengthProblem (midi.lastEventSeconds + options.tailSeconds,
                                                                          options.maxLengthSeconds);
        if (lengthProblem.isNotEmpty())
            fail ("phrase " + file.getFullPathName() + ": " + lengthProblem + " (--max-length SECONDS raises it)");
        for (const auto& note : midi.notes)
            std::cerr << "bank-report: note: " << printable (file.getFileName()) << ": " << note << "\n";
        phrases.push_back ({file.getFileNameWithoutExtension(), std::move (midi)});
    }
    return phrases;
}

//==============================================================================
/** A new, empty folder of this process ($TMPDIR, else /tmp), named as the bank folder of the processors that
    render, so that they never read the user's banks. The bank folder is read-only for this process, so the
    folder stays empty: it is removed on destruction, and by the signal guard on SIGINT, SIGHUP or SIGTERM. */
class PrivateBankFolder
{
public:
    PrivateBankFolder()
    {
        const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
        std::string pattern = base.getChildFile ("bank-report-XXXXXX").getFullPathName().toStdString();
        {
            const signal_guard::ScopedBlock block;
            if (::mkdtemp (pattern.data()) == nullptr)
                fail ("cannot create a temporary folder in " + base.getFullPathName(), exitFailure);
            guardSlot = signal_guard::add (pattern.c_str(), signal_guard::PathKind::emptyFolder);
        }
        folder = juce::File (juce::String::fromUTF8 (pattern.c_str()));
        ::setenv (bank_files::bankFolderVariable, folder.getChildFile ("banks").getFullPathName().toRawUTF8(), 1);
    }
    ~PrivateBankFolder()
    {
        const signal_guard::ScopedBlock block;
        folder.deleteRecursively();
        signal_guard::remove (guardSlot);
    }
    PrivateBankFolder (const PrivateBankFolder&) = delete;
    PrivateBankFolder& operator= (const PrivateBankFolder&) = delete;

private:
    juce::File folder;
    int guardSlot = -1;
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
    const auto total = offline_render::renderLengthInSamples (phrase.midi, options.tailSeconds, options.sampleRate);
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
    auto input = tool_files::readInput (file, maxMarkdownFileBytes);
    if (input.missing)
        fail ("--markdown-into: " + file.getFullPathName() + " does not exist");
    if (input.problem.isNotEmpty())
        fail ("--markdown-into: cannot read " + file.getFullPathName() + ": " + input.problem, exitFailure);
    const auto text =
        juce::String::fromUTF8 (static_cast<const char*> (input.bytes.getData()), (int) input.bytes.getSize());
    const int begin = text.indexOf (tableBeginMarker);
    const int end = text.indexOf (tableEndMarker);
    if (begin < 0 || end < begin)
        fail ("--markdown-into: " + file.getFullPathName() + " has no lines \"" + tableBeginMarker + "\" and \"" +
              tableEndMarker + "\" to write between");
    return {text.substring (0, begin + (int) std::strlen (tableBeginMarker)) + "\n\n", "\n" + text.substring (end)};
}

void writeBetweenMarkers (tool_files::OutputFile& output, const juce::String& table)
{
    const auto& file = output.getTarget();
    const auto [before, after] = splitAtMarkers (file);
    output.writeText (before + table + after);
    std::cerr << "wrote the table into " << printable (file.getFullPathName()) << "\n";
}

int report (const Options& options, const std::vector<QuvexSynthProgram>& programs)
{
    // Everything the options name is checked before any rendering starts.
    const auto numbers = selectPrograms (options.programList, (int) programs.size());
    const auto phrases = loadPhrases (options);

    // Outputs are checked before the first render: a target that cannot take the result costs nothing.
    std::unique_ptr<tool_files::OutputFile> markdownOutput, sheetOutput;
    if (options.markdownIntoPath.isNotEmpty())
    {
        markdownOutput =
            std::make_unique<tool_files::OutputFile> (fileFromArgument (options.markdownIntoPath), "the Markdown file");
        splitAtMarkers (markdownOutput->getTarget());
    }
    if (options.sheetPath.isNotEmpty())
        sheetOutput = std::make_unique<tool_files::OutputFile> (fileFromArgument (options.sheetPath), "the sheet");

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
        std::cerr << "\r[" << (i + 1) << "/" << numbers.size() << "] program " << number << " \""
                  << printable (program.name) << "\"            " << std::flush;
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
    if (markdownOutput != nullptr)
        writeBetweenMarkers (*markdownOutput, table);
    else
        std::cout << table;

    if (sheetOutput != nullptr)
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
        const auto png = bank_report::drawContactSheet (entries, phraseNames);
        if (png.isEmpty())
            fail ("cannot draw the sheet " + sheetOutput->getTarget().getFullPathName(), exitFailure);
        sheetOutput->writeAll (png.getData(), png.getSize());
        std::cerr << "wrote " << printable (sheetOutput->getTarget().getFullPathName()) << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = command_line::argumentsOf (argc, argv);
    if (args.contains ("--help") || args.contains ("-h"))
    {
        printUsage();
        return command_line::exitSuccess;
    }
    // Before any processor exists: the processors that render only read their (private, empty) bank folder.
    bank_files::setBankFolderReadOnly (true);
    signal_guard::install();

    // A failure may come while the progress line is open: its message starts on a line of its own.
    return command_line::runReportingFailures (
        "bank-report",
        [&]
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
        },
        true);
}
