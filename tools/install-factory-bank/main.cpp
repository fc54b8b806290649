// Installs the factory bank: writes "Factory.json" with the 49 factory programs into the bank folder
// when it is missing or only the empty placeholder. An existing factory bank is never touched.
// The bank folder is $QUVEX_BANK_DIR, else the user's data folder (see presets/BankFiles.h).

#include "engine/PluginProcessor.h"
#include "presets/BankFiles.h"

#include <iostream>

int main()
{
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
    std::cerr << "could not write " << file.getFullPathName() << "\n";
    return 1;
}
