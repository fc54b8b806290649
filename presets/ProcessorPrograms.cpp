#include "engine/PluginProcessor.h"

#include "presets/BankFiles.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetExport.h"

#include <cmath>

// Host program interface, program apply, factory programs and the randomiser.

namespace
{
const juce::Identifier effectWindowTag{"lastSizeEffectWindow"};
constexpr int previewChannel = 1;
constexpr int previewNote = 60; // middle C
constexpr float previewVelocity = 0.5f;

/** Routing of a factory program: In -> Chorus -> Delay -> Reverb -> Out. */
constexpr std::array<std::pair<int, int>, 4> factoryChain{
    {{nodeIn, nodeChorus}, {nodeChorus, nodeDelay}, {nodeDelay, nodeReverb}, {nodeReverb, nodeOut}}};
/** Node positions of a factory program in the routing window, pixels (node order). */
constexpr std::array<std::pair<int, int>, numEffectNodes> factoryNodePositions{{{100, 100},
                                                                                {650, 100},
                                                                                {400, 100},
                                                                                {250, 100},
                                                                                {160, 200},
                                                                                {270, 200},
                                                                                {380, 200},
                                                                                {490, 200},
                                                                                {600, 200},
                                                                                {710, 200},
                                                                                {820, 200},
                                                                                {900, 100}}};

/** Effect parameters that take a factory program's legacy delay, reverb and chorus columns. */
struct CarriedColumn
{
    int effectIndex;
    int legacyGroup; // 0 delay, 1 reverb, 2 chorus
    size_t legacyRow;
};
constexpr std::array<CarriedColumn, 13> carriedColumns{{{DELAYDREYWETDELAY, 0, 0},
                                                        {DELAYTIMEDELAY, 0, 1},
                                                        {DELAYTIMEDELAYSYNC, 0, 2},
                                                        {DELAYFEEDBACKDELAY, 0, 3},
                                                        {DELAYSYNC, 0, 4},
                                                        {REVERBWETLEVEL, 1, 0},
                                                        {REVERBROOMSIZE, 1, 1},
                                                        {REVERBDAMPING, 1, 2},
                                                        {REVERBWIDTH, 1, 3},
                                                        {CHORUSMIX, 2, 0},
                                                        {CHORUSDEPTH, 2, 1},
                                                        {CHORUSRATE, 2, 2},
                                                        {CHORUSFEEDBACK, 2, 3}}};

/** A value that reaches a parameter is always a number. */
float finiteOrZero (float value)
{
    return std::isfinite (value) ? value : 0.0f;
}

/** Sets a parameter to a real-unit value (clamped and stepped by its range) and tells the host. The
    parameter itself is written rather than its value-tree property: the property is refreshed from the
    parameter only on a timer, so after host automation it can still hold the value being written, and
    writing it then would change nothing. */
void writeParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float realValue)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (finiteOrZero (realValue)));
}
} // namespace

//==============================================================================
// Host programs: 0 is "Init" (applies nothing), k >= 1 is record k of the current bank. Every record is
// reachable, and an empty bank still reports "Init", because hosts misbehave with zero programs.

namespace
{
/** The program list is the message thread's; other threads read what was last published. */
bool ownsProgramList()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}
} // namespace

int QuvexSynthAudioProcessor::getNumPrograms()
{
    if (!ownsProgramList())
        return publishedPrograms.count.load (std::memory_order_acquire) + 1;
    return (int) programs.size() + 1;
}

int QuvexSynthAudioProcessor::getCurrentProgram()
{
    const int pending = pendingProgram.load (std::memory_order_acquire);
    return pending >= 0 ? pending : currentProgram.load();
}

const juce::String QuvexSynthAudioProcessor::getProgramName (int index)
{
    if (index == 0)
        return "Init";
    if (!ownsProgramList())
    {
        const std::scoped_lock lock (publishedPrograms.lock);
        return publishedPrograms.names[index - 1]; // empty past the end
    }
    if (index >= 1 && index <= (int) programs.size())
        return programs[(size_t) index - 1]->name;
    return {};
}

void QuvexSynthAudioProcessor::publishProgramList()
{
    {
        auto names = getProgramsNameString();
        const std::scoped_lock lock (publishedPrograms.lock);
        publishedPrograms.names.swapWith (names);
        publishedPrograms.count.store (publishedPrograms.names.size(), std::memory_order_release);
    }
    // Hosts refresh their program menu (count, names) and the current program's number from this.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void QuvexSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::StringArray QuvexSynthAudioProcessor::getProgramsNameString() const
{
    juce::StringArray names;
    for (const auto& program : programs)
        names.add (program->name);
    return names;
}

template <>
int QuvexSynthAudioProcessor::getBankAndPresetValue<BankPreset::preset>()
{
    auto effectWindow = valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr);
    return (int) effectWindow.getProperty ("PresetIndex", 0);
}

void QuvexSynthAudioProcessor::storePresetIndex (int row)
{
    valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr).setProperty ("PresetIndex", row, nullptr);
}

bool QuvexSynthAudioProcessor::hasStoredPresetIndex() const
{
    return valueTreeState.state.getChildWithName (effectWindowTag).hasProperty ("PresetIndex");
}

void QuvexSynthAudioProcessor::storeBankString (const juce::String& bankName)
{
    valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr)
        .setProperty ("BankString", bankName, nullptr);
}

void QuvexSynthAudioProcessor::setCurrentProgram (int index)
{
    // Writing every parameter, the preview note and the change message belong to the message thread: a
    // program change that arrives on another thread (a wrapper passing on the host's program parameter
    // from the audio callback) is applied there, so that the host also hears of every new value.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        messageManager != nullptr && !messageManager->isThisTheMessageThread())
    {
        pendingProgram.store (index, std::memory_order_release);
        deferredProgramChange.triggerAsyncUpdate();
        return;
    }

    // A host repeating the program number it stored with its session, before or after restoring that session
    // (deferred ones included): the values are the session's, not the program's, and stay.
    if (isEchoOfRestoredProgram (index))
        return;

    // The pedal's preview: with the pedal latched every program change strikes middle C again.
    if (pedalMode.load (std::memory_order_acquire) == 1)
        keyboardState.noteOn (previewChannel, previewNote, previewVelocity);
    else
        keyboardState.noteOff (previewChannel, previewNote, previewVelocity);

    // 0 is "Init"; a number past the list (possibly left over from another bank) is ignored entirely.
    if (index <= 0 || index > (int) programs.size())
        return;

    currentProgram = index;
    restoredProgram = {};
    // The editor's preset selector shows the stored row: kept with every program change, so that it also
    // shows a program that the host chose while the editor was closed.
    storePresetIndex (index - 1);
    applyProgram (*programs[(size_t) index - 1]);
    hostParameterSync.announceAllValues();
    // The routing is taken up by the next block only after every switch has been written.
    matrixChanged.store (true, std::memory_order_release);
    programChangeBroadcaster.sendChangeMessage();
    publishProgramList();
}

void QuvexSynthAudioProcessor::takeProgramFromRestoredState()
{
    // A program change that the host asked for before the restore, still waiting for the message thread,
    // would otherwise land after it and replace every restored value.
    pendingProgram.store (-1, std::memory_order_release);
    deferredProgramChange.cancelPendingUpdate();

    // The state stores the program that was current when it was saved (its list row); the restored values
    // are that program's as the user left it, so it is current again, and the host reads it back.
    const int number = hasStoredPresetIndex() ? getBankAndPresetValue<BankPreset::preset>() + 1 : 0;
    const bool listed = number >= 1 && number <= (int) programs.size();
    currentProgram = listed ? number : 0;
    restoredProgram = {true, currentProgram.load(), listed ? programs[(size_t) number - 1].get() : nullptr};
    publishProgramList();
}

bool QuvexSynthAudioProcessor::isEchoOfRestoredProgram (int index) const
{
    if (!restoredProgram.active || index != restoredProgram.number)
        return false;
    // The list may have changed since (a deleted program, another bank): only the same record is the echo.
    const bool listed = index >= 1 && index <= (int) programs.size();
    return (listed ? programs[(size_t) index - 1].get() : nullptr) == restoredProgram.record;
}

void QuvexSynthAudioProcessor::applyProgram (const QuvexSynthProgram& program)
{
    // Each parameter takes the program's value; the host hears of the ones whose copy may differ (a
    // changed value, or a copy the host may hold between two steps), not of all of them every time.
    auto write = [this] (const juce::String& id, float value)
    {
        if (auto* parameter = valueTreeState.getParameter (id))
            hostParameterSync.setAndTell (*parameter, parameter->convertTo0to1 (finiteOrZero (value)));
    };

    const auto columns = programToColumns (program);
    for (int c = 0; c < monoColumn; ++c)
        write (programColumnId (c), columns[(size_t) c]);
    write (monoSynth_str, program.mono ? 1.0f : 0.0f);

    auto at = [] (const auto& list, size_t index, auto fallback)
    { return index < list.size() ? list[index] : fallback; };
    for (int i = 0; i < numEffectParameters; ++i)
        write (valueTreeName (i), at (program.effectValues, (size_t) i, 0.0f));
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
        for (size_t j = 0; j < (size_t) numEffectNodes; ++j)
            write (connectionLevelId ((int) i, (int) j),
                   i < program.connectionLevels.size() ? at (program.connectionLevels[i], j, 0.0f) : 0.0f);
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
        for (size_t j = 0; j < (size_t) numEffectNodes; ++j)
            write (connectionSwitchId ((int) i, (int) j),
                   (float) (i < program.connections.size() ? at (program.connections[i], j, 0) : 0));
    for (size_t n = 0; n < (size_t) numEffectNodes; ++n)
    {
        write (coordXId ((int) n), (float) at (program.nodeX, n, 0));
        write (coordYId ((int) n), (float) at (program.nodeY, n, 0));
    }
}

QuvexSynthProgram QuvexSynthAudioProcessor::makeProgramFromCurrentState (const juce::String& name) const
{
    auto valueOf = [this] (const juce::String& id)
    {
        auto* handle = valueTreeState.getRawParameterValue (id);
        return handle != nullptr ? handle->load() : 0.0f;
    };

    QuvexSynthProgram program (name);
    std::array<float, numProgramColumns> columns{};
    for (int c = 0; c < numProgramColumns; ++c)
        columns[(size_t) c] = valueOf (programColumnId (c));
    appendColumnsToProgram (program, columns.data());

    for (int i = 0; i < numEffectParameters; ++i)
        program.effectValues[(size_t) i] = valueOf (valueTreeName (i));
    for (int i = 0; i < numEffectNodes; ++i)
    {
        for (int j = 0; j < numEffectNodes; ++j)
        {
            program.connectionLevels[(size_t) i][(size_t) j] = valueOf (connectionLevelId (i, j));
            program.connections[(size_t) i][(size_t) j] = (int) valueOf (connectionSwitchId (i, j));
        }
        program.nodeX[(size_t) i] = (int) valueOf (coordXId (i));
        program.nodeY[(size_t) i] = (int) valueOf (coordYId (i));
    }
    return program;
}

//==============================================================================
// Factory programs.

QuvexSynthProgram QuvexSynthAudioProcessor::makeFactoryProgram (int row, int number) const
{
    QuvexSynthProgram program ("Factory " + juce::String (number));
    appendColumnsToProgram (program, param[row]);

    for (int i = 0; i < numEffectParameters; ++i)
        if (auto* parameter = valueTreeState.getParameter (valueTreeName (i)))
            program.effectValues[(size_t) i] = parameter->convertFrom0to1 (parameter->getDefaultValue());

    // The levels take the normalised default, not the real one (0.94 / 0.99 rather than 0.95): kept as
    // factory banks have always stored it.
    for (int i = 0; i < numEffectNodes; ++i)
        for (int j = 0; j < numEffectNodes; ++j)
            if (auto* parameter = valueTreeState.getParameter (connectionLevelId (i, j)))
                program.connectionLevels[(size_t) i][(size_t) j] = parameter->getDefaultValue();

    for (const auto& [from, to] : factoryChain)
        program.connections[(size_t) from][(size_t) to] = 1;

    const std::array<const std::vector<float>*, 3> legacy{&program.delayValues, &program.reverbValues,
                                                          &program.chorusValues};
    for (const auto& carried : carriedColumns)
        program.effectValues[(size_t) carried.effectIndex] = (*legacy[(size_t) carried.legacyGroup])[carried.legacyRow];

    for (size_t n = 0; n < (size_t) numEffectNodes; ++n)
    {
        program.nodeX[n] = factoryNodePositions[n].first;
        program.nodeY[n] = factoryNodePositions[n].second;
    }
    return program;
}

void QuvexSynthAudioProcessor::addFactoryProgram (int row)
{
    if (row < 0 || row >= numFactoryPresets)
        return;
    ++programCounter;
    programs.push_back (std::make_unique<QuvexSynthProgram> (makeFactoryProgram (row, programCounter)));
}

bool QuvexSynthAudioProcessor::resetToFactoryPresets (const std::function<bool()>& confirm)
{
    if (confirm && !confirm())
        return false;
    // The reset always targets "Factory.json", whatever bank is current; later writes go there too
    // until another bank is loaded.
    resourceJsonFile = bank_files::bankFileFor ("Factory");
    programs.clear();
    programCounter = 0;
    for (int row = 0; row < numFactoryPresets; ++row)
        addFactoryProgram (row);
    return writePresetToFileJSON();
}

void QuvexSynthAudioProcessor::loadStartupBank()
{
    currentBank = "Factory";
    // JUCE writes the LV2 bundle's presets at build time from a plug-in instance created by its helper
    // program. That instance must not describe (or create files in) the bank folder of whoever builds:
    // it lists the factory programs, so every bundle carries the same presets, "Init" and "Factory 1"
    // to "Factory 49", which select the same programs of the installed factory bank at run time.
    const bool describingLv2Bundle =
        wrapperType == wrapperType_LV2 &&
        juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileName() == "juce_lv2_helper";
    if (!describingLv2Bundle)
    {
        // First start (or a bundle installed by copying files): the factory bank is written here, so the
        // user finds the factory programs without running the installer.
        programs.clear();
        resourceJsonFile = bank_files::bankFileFor (currentBank);
        if (!installFactoryBank())
            setAndGetPresetJson (currentBank);
        return;
    }
    programs.clear();
    programCounter = 0;
    resourceJsonFile = juce::File(); // nothing can be written from this instance
    for (int row = 0; row < numFactoryPresets; ++row)
        addFactoryProgram (row);
    publishProgramList();
}

bool QuvexSynthAudioProcessor::installFactoryBank()
{
    const auto factoryFile = bank_files::bankFileFor ("Factory");
    // A zero-byte file is the placeholder that loading a missing bank used to leave; anything else (a
    // bank, an edited bank, a file that is not a bank at all) is kept as it is.
    if (!bank_files::isMissingOrEmptyPlaceholder (factoryFile))
        return false;
    ProgramList factoryPrograms;
    for (int row = 0; row < numFactoryPresets; ++row)
        factoryPrograms.push_back (std::make_unique<QuvexSynthProgram> (makeFactoryProgram (row, row + 1)));
    if (!bank_files::writeTextWithZeroByte (factoryFile, bank_files::bankDocumentText (factoryPrograms, factoryFile)))
        return false;
    // The current bank is the one just written: its programs are these (reading the file back would give
    // the same values, as every value is written as the double of its float).
    if (resourceJsonFile == factoryFile)
    {
        programs = std::move (factoryPrograms);
        publishProgramList();
    }
    return true;
}

bool QuvexSynthAudioProcessor::exportPresets()
{
    const auto target = bank_files::getBankFolder().getChildFile (bank_files::exportFileName);
    const auto text = buildPresetExportText (programs);
    const bool exported = bank_files::writeFileAtomically (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
    writePresetToFileJSON();
    return exported;
}

//==============================================================================
// Randomiser.

void QuvexSynthAudioProcessor::randomizeParam()
{
    auto& random = juce::Random::getSystemRandom();
    const juce::String masterVolumeId = AlgorithmParData[algoMasterVolume].parameterID;
    for (int c = 0; c < monoColumn; ++c)
    {
        const auto& row = programColumnRow (c);
        const juce::String id = row.parameterID;
        // The master volume never takes a random value: it returns to its default.
        if (id == masterVolumeId)
        {
            writeParameter (valueTreeState, id, (float) row.defaultValue);
            continue;
        }
        const float r = random.nextFloat(); // drawn for marked rows too
        if (randomizeFilter.contains (id))
            continue;
        const auto span = (float) (row.maximum - row.minimum);
        const float product = span * r;
        const auto drawn = (float) (row.minimum + (double) product);
        writeParameter (valueTreeState, id, drawn);
    }
    writeParameter (valueTreeState, monoSynth_str, 0.0f);
}

void QuvexSynthAudioProcessor::addRandomizeFilter (juce::String id, bool add)
{
    if (add)
        randomizeFilter.add (id);
    else
        randomizeFilter.remove (randomizeFilter.indexOf (id));
}
