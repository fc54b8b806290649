#include "engine/PluginProcessor.h"

// The plug-in client's entry point: the host wrapper creates the processor through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuvexSynthAudioProcessor();
}
