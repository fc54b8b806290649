#include "engine/PluginProcessor.h"

#include "presets/BankFiles.h"

// Bank loading, reading, writing, creation and deletion for the processor's program list.

juce::String QuvexSynthAudioProcessor::getPresetFilePathName (juce::String fileName) const
{
    const auto folder = bank_files::getBankFolder();
    if (fileName.isEmpty())
        return folder.getFullPathName();
    if (fileName.startsWithChar ('.') || fileName.containsAnyOf ("/\\") || fileName.containsAnyOf ("\r\n"))
        return {};
    return folder.getChildFile (fileName).getFullPathName();
}

void QuvexSynthAudioProcessor::setAndGetPresetJson (juce::String bankName)
{
    programs.clear();
    // A name that cannot be a file name in the bank folder (from a host state, say) makes no bank current,
    // so that no later write can reach anything outside the folder.
    if (!bank_files::isSafeBankName (bankName))
    {
        currentBank = {};
        resourceJsonFile = juce::File();
        publishProgramList();
        return;
    }
    currentBank = bankName;
    resourceJsonFile = bank_files::bankFileFor (bankName);
    readPresetToFileJSON();
}

void QuvexSynthAudioProcessor::readPresetToFileJSON()
{
    programs.clear();
    if (resourceJsonFile != juce::File() && !resourceJsonFile.exists())
    {
        // An empty placeholder: not listed as a bank until something is written.
        if (!bank_files::isBankFolderReadOnly())
            resourceJsonFile.create();
    }
    else if (resourceJsonFile != juce::File())
    {
        for (auto& program : bank_files::readBankPrograms (resourceJsonFile))
            programs.push_back (std::make_unique<QuvexSynthProgram> (std::move (program)));
    }
    publishProgramList();
}

bool QuvexSynthAudioProcessor::writePresetToFileJSON()
{
    // Every edit of the list (a saved or deleted preset, a reset, an export) ends in a write.
    publishProgramList();
    // With no bank current there is nowhere to write: a deleted bank is never brought back.
    if (resourceJsonFile == juce::File())
        return false;
    return bank_files::writeTextWithZeroByte (resourceJsonFile,
                                              bank_files::bankDocumentText (programs, resourceJsonFile));
}

QuvexSynthAudioProcessor::BankCreation QuvexSynthAudioProcessor::createBank (const juce::String& bankName)
{
    const auto file = bank_files::bankFileFor (bankName);
    if (file == juce::File())
        return BankCreation::invalidName;
    // Only a missing file or the empty placeholder may be turned into a new bank.
    if (file.isDirectory() || (file.exists() && file.getSize() > 0))
        return BankCreation::alreadyExists;
    if (!bank_files::writeTextWithZeroByte (file, bank_files::bankDocumentText ({}, file)))
        return BankCreation::writeFailed;
    setAndGetPresetJson (bankName);
    return BankCreation::created;
}

bool QuvexSynthAudioProcessor::deleteBank (const juce::String& bankName)
{
    const auto file = bank_files::bankFileFor (bankName);
    if (file == juce::File() || !file.existsAsFile() || bank_files::isBankFolderReadOnly())
        return false;
    const bool deleted = file.deleteFile();
    if (file == resourceJsonFile)
        setAndGetPresetJson ({});
    return deleted;
}
