// The processor's side of microtuning (engine/Tuning.h): loading Scala files, and keeping their texts in
// the host state so that a session moved to another machine keeps its tuning without the files.

#include "engine/PluginProcessor.h"

namespace
{
// The state child and its attributes: the files' names (shown by the editor) and their whole texts.
const juce::Identifier tuningTag{"TUNING"};
const juce::Identifier scaleNameAttribute{"scaleName"};
const juce::Identifier scaleTextAttribute{"scale"};
const juce::Identifier mappingNameAttribute{"mappingName"};
const juce::Identifier mappingTextAttribute{"mapping"};
} // namespace

juce::Result QuvexSynthAudioProcessor::loadTuningFile (const juce::File& file, TuningFile kind)
{
    juce::String text;
    const auto outcome = SynthTuning::readFile (file, text);
    if (outcome.failed())
        return outcome;
    return loadTuningText (text, file.getFileName(), kind);
}

juce::Result QuvexSynthAudioProcessor::loadTuningText (const juce::String& text, const juce::String& fileName,
                                                       TuningFile kind)
{
    const auto outcome =
        kind == TuningFile::scale ? tuning.loadScale (text, fileName) : tuning.loadMapping (text, fileName);
    if (outcome.wasOk())
        storeTuningInState();
    return outcome;
}

void QuvexSynthAudioProcessor::resetTuning()
{
    tuning.reset();
    storeTuningInState();
}

void QuvexSynthAudioProcessor::storeTuningInState()
{
    auto& state = valueTreeState.state;
    if (tuning.isStandard())
    {
        state.removeChild (state.getChildWithName (tuningTag), nullptr);
        return;
    }
    auto child = state.getOrCreateChildWithName (tuningTag, nullptr);
    child.setProperty (scaleNameAttribute, tuning.getScaleName(), nullptr);
    child.setProperty (scaleTextAttribute, tuning.getScaleText(), nullptr);
    child.setProperty (mappingNameAttribute, tuning.getMappingName(), nullptr);
    child.setProperty (mappingTextAttribute, tuning.getMappingText(), nullptr);
}

void QuvexSynthAudioProcessor::restoreTuningFromState()
{
    const auto child = valueTreeState.state.getChildWithName (tuningTag);
    if (!child.isValid())
    {
        tuning.reset();
        return;
    }
    // A stored text that is refused (edited by hand, or from a later version) leaves standard tuning, and the
    // state is made to say so.
    tuning.loadBoth (child[scaleTextAttribute].toString(), child[scaleNameAttribute].toString(),
                     child[mappingTextAttribute].toString(), child[mappingNameAttribute].toString());
    storeTuningInState();
}
