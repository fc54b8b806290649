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
    // A name that cannot be a file name in the bank folder (from a host state, say) makes no bank current,
    // so that no later write can reach anything outside the folder.
    if (!bank_files::isSafeBankName (bankName))
    {
        currentBank = {};
        resourceJsonFile = juce::File();
        takeBankContents ({});
        return;
    }
    currentBank = bankName;
    resourceJsonFile = bank_files::bankFileFor (bankName);
    readPresetToFileJSON();
}

void QuvexSynthAudioProcessor::takeBankContents (bank_files::BankContents contents)
{
    programs.clear();
    bankProblem = contents.problem;
    refusedRecords = contents.refusedRecords;
    for (auto& program : contents.programs)
        programs.push_back (std::make_unique<QuvexSynthProgram> (std::move (program)));
    publishProgramList();
}

void QuvexSynthAudioProcessor::readPresetToFileJSON()
{
    auto contents =
        resourceJsonFile != juce::File() ? bank_files::readBank (resourceJsonFile) : bank_files::BankContents{};
    if (resourceJsonFile != juce::File() && contents.state == bank_files::BankContents::State::missing)
    {
        // An empty placeholder: not listed as a bank until something is written.
        if (!bank_files::isBankFolderReadOnly())
            resourceJsonFile.create();
    }
    takeBankContents (std::move (contents));
}

bool QuvexSynthAudioProcessor::writePresetToFileJSON()
{
    // Every edit of the list (a saved or deleted preset, a reset, an export) ends in a write.
    publishProgramList();
    // With no bank current there is nowhere to write: a deleted bank is never brought back.
    const auto outcome = bank_files::replacePrograms (resourceJsonFile, programs);
    lastBankWriteProblem = outcome.problem;
    if (outcome.written)
        bankProblem = {};
    return outcome.written;
}

juce::String QuvexSynthAudioProcessor::savePresetToBank (const juce::String& name)
{
    auto outcome = bank_files::appendProgram (resourceJsonFile, makeProgramFromCurrentState (name));
    lastBankWriteProblem = outcome.problem;
    if (!outcome.written)
        return outcome.problem;
    takeBankContents (std::move (outcome.contents));
    // The new program is the file's last record.
    const int number = (int) programs.size();
    setCurrentProgram (number);
    storePresetIndex (number - 1);
    return {};
}

juce::String QuvexSynthAudioProcessor::deleteProgramFromBank (int number)
{
    if (number < 1 || number > (int) programs.size())
        return "no such preset";
    auto outcome = bank_files::removeProgram (resourceJsonFile, *programs[(size_t) number - 1]);
    lastBankWriteProblem = outcome.problem;
    if (!outcome.written)
        return outcome.problem;
    takeBankContents (std::move (outcome.contents));
    return {};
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
