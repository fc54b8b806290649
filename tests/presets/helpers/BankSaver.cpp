// Saves programs into one bank file the way an instance's "Save Preset" does, so that a test can run
// several of these processes at once against the same bank.
//
// usage: quvex_bank_saver <bank file> <name prefix> <count>
// Exit status: 0 every program saved, 1 a save was refused (the reason on stderr), 2 a bad command line.

#include "presets/BankFiles.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: quvex_bank_saver <bank file> <name prefix> <count>\n";
        return 2;
    }
    const juce::File bank (juce::String::fromUTF8 (argv[1]));
    const auto prefix = juce::String::fromUTF8 (argv[2]);
    const int count = juce::String (argv[3]).getIntValue();
    for (int i = 0; i < count; ++i)
    {
        const auto outcome = bank_files::appendProgram (bank, QuvexSynthProgram (prefix + juce::String (i)));
        if (!outcome.written)
        {
            std::cerr << "quvex_bank_saver: " << outcome.problem << "\n";
            return 1;
        }
    }
    return 0;
}
