/*
 * Keeps a two-way map between MIDI controllers and targets (plugin parameters, or the two
 * program-stepping actions) in `midiLearn`, and mirrors it into a `midiLearn` child of the state
 * tree. Every edit that changes assignments or the program-change setting ends in
 * `writeMidiLearnToState`, so the tree always matches the map. `readMidiLearnFromState` goes the
 * other way when state is restored. `dispatchMidiMessages` turns pending MIDI into parameter
 * gestures, program steps and program changes. The default-map functions copy the same element to
 * and from `MidiLearn.xml` in the bank folder.
 */
#include "engine/PluginProcessor.h"

#include "engine/MidiLearnMap.h"
#include "presets/BankFiles.h"

// Playing live: controller assignments, MIDI program changes and program stepping, on the message thread.

namespace
{
// The state element and the default map file share these tags, so `saveDefaultMap` can write the
// state element as it is and `loadDefaultMap` can read it back.
const juce::Identifier midiLearnTag{"midiLearn"};
const juce::Identifier assignmentTag{"assignment"};
const juce::Identifier respondAttribute{"respondToProgramChange"};
const juce::Identifier controllerAttribute{"controller"};
const juce::Identifier channelAttribute{"channel"};
const juce::Identifier targetAttribute{"target"};
// The stepping actions have no parameter, so these names stand in the target attribute where a
// parameter ID would be.
const juce::String previousProgramName{"previousProgram"};
const juce::String nextProgramName{"nextProgram"};
} // namespace

// The stepping names are tested first, so they win over a parameter with the same ID. Callers drop
// any entry that resolves to `noTarget`.
int QuvexSynthAudioProcessor::midiTargetOf (const juce::String& parameterID) const
{
    if (parameterID == previousProgramName)
        return MidiLearn::previousProgramTarget;
    if (parameterID == nextProgramName)
        return MidiLearn::nextProgramTarget;
    if (auto* parameter = valueTreeState.getParameter (parameterID))
        return parameter->getParameterIndex();
    return MidiLearn::noTarget;
}

void QuvexSynthAudioProcessor::learnMidi (int target)
{
    // Arming writes no state, because nothing is assigned yet. The state is written by the
    // `learned` callback once a controller arrives.
    if (target != MidiLearn::noTarget)
        midiLearn.armLearn (target);
}

void QuvexSynthAudioProcessor::forgetMidi (int target)
{
    midiLearn.forget (target);
    writeMidiLearnToState();
}

void QuvexSynthAudioProcessor::setMidiChannel (int target, int channel)
{
    midiLearn.setChannel (target, channel);
    writeMidiLearnToState();
}

void QuvexSynthAudioProcessor::clearAllMidiAssignments()
{
    midiLearn.cancelLearn();
    midiLearn.forgetAll();
    writeMidiLearnToState();
}

void QuvexSynthAudioProcessor::setRespondToProgramChange (bool shouldRespond)
{
    midiLearn.setRespondToProgramChange (shouldRespond);
    writeMidiLearnToState();
}

juce::String QuvexSynthAudioProcessor::describeMidiAssignment (int target) const
{
    const auto assignment = midiLearn.findTarget (target);
    // An unassigned target gives an empty string. Controller 7 on any channel reads "CC 7, ch
    // any".
    if (!assignment.isValid())
        return {};
    const auto channel =
        assignment.channel == MidiLearn::anyChannel ? juce::String ("any") : juce::String (assignment.channel);
    return "CC " + juce::String (assignment.controller) + ", ch " + channel;
}

void QuvexSynthAudioProcessor::stepProgram (int steps)
{
    const int count = (int) programs.size();
    if (count == 0 || steps == 0)
        return;
    // From "Init" (no program current) the first step forward lands on the first program, back on the last.
    const int current = getCurrentProgram();
    const int from = current >= 1 && current <= count ? current : (steps > 0 ? 0 : count + 1);
    // The outer `+ count` and `%` keep the result non-negative, since `%` keeps the sign of a
    // negative left side. With 5 programs: Init and -1 gives from 6, ((6-2)%5+5)%5 = 4, so program
    // 5. Program 1 and -3 gives (-3%5+5)%5 = 2, so program 3. Program 5 and +1 wraps to program 1.
    const int zeroBased = ((from - 1 + steps) % count + count) % count;
    setCurrentProgram (zeroBased + 1);
}

void QuvexSynthAudioProcessor::dispatchMidiMessages()
{
    MidiLearn::Receiver receiver;
    // A new assignment is written to the tree at once.
    receiver.learned = [this] (const MidiLearn::Assignment&) { writeMidiLearnToState(); };
    receiver.moved = [this] (int target, float normalisedValue)
    {
        // As host automation would: one gesture per change, so that the host can record it.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[target]);
        // A target that does not resolve to a ranged parameter is ignored.
        if (parameter == nullptr)
            return;
        // Steps and choices take the nearest of their values; an unchanged one tells the host nothing.
        const float value = parameter->convertTo0to1 (parameter->convertFrom0to1 (normalisedValue));
        if (parameter->getValue() == value)
            return;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    };
    receiver.stepPrograms = [this] (int steps) { stepProgram (steps); };
    receiver.programChange = [this] (int programNumber)
    {
        const int number = programNumber + 1; // program change 0 is the bank's first record
        // Numbers past the end of the bank are ignored. The callback runs only after the program
        // has been set.
        if (number > (int) programs.size())
            return;
        setCurrentProgram (number);
        if (onMidiProgramChange)
            onMidiProgramChange (number);
    };
    // The callbacks above run inside this call, on the caller's thread.
    midiLearn.dispatchPending (receiver);
}

void QuvexSynthAudioProcessor::writeMidiLearnToState()
{
    auto element = valueTreeState.state.getOrCreateChildWithName (midiLearnTag, nullptr);
    element.setProperty (respondAttribute, midiLearn.respondsToProgramChange(), nullptr);
    // The children are rebuilt from scratch, so forgotten assignments vanish. The loop gives one
    // child per assigned controller, in ascending controller order.
    element.removeAllChildren (nullptr);
    for (int controller = 0; controller < MidiLearn::numControllers; ++controller)
    {
        const auto assignment = midiLearn.findController (controller);
        if (!assignment.isValid())
            continue;
        juce::String target;
        if (assignment.target == MidiLearn::previousProgramTarget)
            target = previousProgramName;
        else if (assignment.target == MidiLearn::nextProgramTarget)
            target = nextProgramName;
        else if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[assignment.target]))
            target = parameter->paramID;
        if (target.isEmpty())
            continue;
        juce::ValueTree child (assignmentTag);
        child.setProperty (controllerAttribute, assignment.controller, nullptr);
        child.setProperty (channelAttribute, assignment.channel, nullptr);
        child.setProperty (targetAttribute, target, nullptr);
        element.appendChild (child, nullptr);
    }
}

void QuvexSynthAudioProcessor::readMidiLearnFromState()
{
    midiLearn.cancelLearn();
    midiLearn.forgetAll();
    const auto element = valueTreeState.state.getChildWithName (midiLearnTag);
    // A missing element, or a missing attribute, means no response to program changes.
    midiLearn.setRespondToProgramChange (element.isValid() && (bool) element.getProperty (respondAttribute, false));
    for (const auto& child : element)
    {
        if (!child.hasType (assignmentTag))
            continue;
        const int target = midiTargetOf (child.getProperty (targetAttribute).toString());
        // A missing channel reads as 0 here. In the file loader below it reads as -1, which drops
        // the entry.
        const int channel = child.getProperty (channelAttribute, 0);
        if (target != MidiLearn::noTarget && channel >= 0 && channel <= 16)
            midiLearn.assign (child.getProperty (controllerAttribute, -1), channel, target);
    }
    // The tree then holds exactly what is in use (an unknown entry dropped, a missing setting written out).
    writeMidiLearnToState();
}

//==============================================================================
namespace midi_learn_map
{
juce::File defaultMapFile()
{
    // Loading looks in `locateBankFolder()`, while saving uses `getBankFolder()`.
    return bank_files::locateBankFolder().getChildFile ("MidiLearn.xml");
}

bool loadDefaultMap (QuvexSynthAudioProcessor& processor)
{
    const auto file = defaultMapFile();
    if (!file.existsAsFile())
        return false;
    // A file that is not a map of ours leaves the instance as it started.
    const auto xml = juce::parseXML (file);
    if (xml == nullptr || !xml->hasTagName (midiLearnTag.toString()))
        return false;
    auto& learn = processor.midiLearn;
    // Assignments are cleared only after the file has parsed with the right tag.
    learn.forgetAll();
    for (auto* child : xml->getChildWithTagNameIterator (assignmentTag.toString()))
    {
        const int target = processor.midiTargetOf (child->getStringAttribute (targetAttribute.toString()));
        // An entry without a channel is skipped.
        const int channel = child->getIntAttribute (channelAttribute.toString(), -1);
        if (target != MidiLearn::noTarget && channel >= 0 && channel <= 16)
            learn.assign (child->getIntAttribute (controllerAttribute.toString(), -1), channel, target);
    }
    // Also writes the assignments into the state tree.
    processor.setRespondToProgramChange (xml->getBoolAttribute (respondAttribute.toString(), true));
    return true;
}

bool saveDefaultMap (QuvexSynthAudioProcessor& processor)
{
    // A read-only bank folder means nothing is written.
    if (bank_files::isBankFolderReadOnly())
        return false;
    // Brings the state's element up to date first.
    processor.setRespondToProgramChange (processor.midiLearn.respondsToProgramChange());
    const auto xml = processor.valueTreeState.state.getChildWithName (midiLearnTag).createXml();
    const auto folder = bank_files::getBankFolder();
    // Fails when the folder is not a directory or the write fails.
    return xml != nullptr && folder.isDirectory() && xml->writeTo (folder.getChildFile ("MidiLearn.xml"));
}
} // namespace midi_learn_map
