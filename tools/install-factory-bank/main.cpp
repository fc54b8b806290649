// Installs the factory bank: writes "Factory.json" with the 49 factory programs into the bank folder
// when it is missing or only the empty placeholder. An existing factory bank is never touched.
// The bank folder is $QUVEX_BANK_DIR, else the user's data folder (see presets/BankFiles.h).
//
// Exit status: 0 installed, kept or --help; 1 the bank could not be written; 2 a bad command line.

#include "engine/PluginProcessor.h"
#include "presets/BankFiles.h"

#include <iostream>

namespace
{
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void printUsage (std::ostream& stream)
{
    stream << "usage: install-factory-bank\n"
              "Writes the bank \"Factory\" (the 49 factory programs) into the bank folder when it is missing\n"
              "or empty; an existing factory bank is kept as it is. The bank folder is $"
           << bank_files::bankFolderVariable
           << " if set, else the user's data folder.\n"
              "options:\n"
              "  --help   print this and exit\n";
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (args.contains ("--help") || args.contains ("-h"))
    {
        printUsage (std::cout);
        return 0;
    }
    if (!args.isEmpty())
    {
        const auto& first = args[0];
        std::cerr << "install-factory-bank: "
                  << (first.startsWith ("-") ? "unknown option " + first : "unexpected argument \"" + first + "\"")
                  << " (try --help)\n";
        return exitUsage;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    QuvexSynthAudioProcessor processor;
    const auto file = bank_files::bankFileFor ("Factory");
    if (processor.installFactoryBank())
    {
        std::cout << "installed " << file.getFullPathName() << "\n";
        return 0;
    }
    if (file.existsAsFile() && file.getSize() > 0)
    {
        std::cout << "kept existing " << file.getFullPathName() << "\n";
        return 0;
    }
    std::cerr << "install-factory-bank: could not write " << file.getFullPathName() << "\n";
    return exitFailure;
}
