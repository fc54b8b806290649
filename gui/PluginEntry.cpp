#include "engine/PluginProcessor.h"
#include "gui/testhooks/ComponentMapWriter.h"

// The plug-in client's entry point: the host wrapper creates the processor through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // End-to-end checks of the Standalone ask where its controls are (nothing happens without the variable).
    ComponentMapWriter::startIfRequested (juce::PluginHostType::getPluginLoadedAs());
    return new QuvexSynthAudioProcessor();
}
