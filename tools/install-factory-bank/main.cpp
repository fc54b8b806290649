// Installs the factory bank: writes "Factory.json" with the 49 factory programs into the bank folder
// when it is missing or only the empty placeholder. An existing factory bank is never touched.
// The bank folder is $QUVEX_BANK_DIR, else the user's data folder (see presets/BankFiles.h).
//
// Exit status: 0 installed, kept or --help; 1 the bank could not be written, or the existing factory bank
// cannot be read (it is kept as it is); 2 a bad command line.

#include "common/CommandLine.h"
#include "engine/PluginProcessor.h"
#include "presets/BankFiles.h"

#include <iostream>

namespace
{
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
    const auto args = command_line::argumentsOf (argc, argv);
    if (command_line::printUsageIfAsked (args, printUsage))
        return command_line::exitSuccess;
    if (!args.isEmpty())
        return command_line::badCommandLine ("install-factory-bank", command_line::unknownArgument (args[0]));

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto file = bank_files::bankFileFor ("Factory");
    // A new instance installs a missing factory bank itself, so what was there is noted before one is made.
    const bool wasMissing = bank_files::isMissingOrEmptyPlaceholder (file);
    QuvexSynthAudioProcessor processor;
    const bool writtenNow = processor.installFactoryBank();
    const auto contents = bank_files::readBank (file);
    if ((wasMissing || writtenNow) && contents.state == bank_files::BankContents::State::readable)
    {
        std::cout << "installed " << file.getFullPathName() << " (" << contents.programs.size() << " programs)\n";
        return command_line::exitSuccess;
    }
    if (contents.isUnreadable())
    {
        std::cerr << "install-factory-bank: kept " << file.getFullPathName() << ", which cannot be read ("
                  << contents.problem << "); move it aside to install the factory bank\n";
        return command_line::exitFailure;
    }
    if (!wasMissing && contents.state == bank_files::BankContents::State::readable)
    {
        std::cout << "kept " << file.getFullPathName() << " (" << contents.programs.size() << " programs)\n";
        return command_line::exitSuccess;
    }
    std::cerr << "install-factory-bank: could not write " << file.getFullPathName() << "\n";
    return command_line::exitFailure;
}
