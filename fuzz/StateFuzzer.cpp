// Host state blobs: any byte sequence handed to setStateInformation must neither crash nor leave the
// processor producing non-finite output, and the state saved afterwards holds only what the instrument
// knows (one PARAM entry per parameter and its own settings children). The corpus seeds nesting at, past
// and far past the nesting limit.

#include "FuzzSupport.h"

#include "engine/HostStateCheck.h"

namespace
{
void checkSavedStateHoldsOnlyKnownEntries (QuvexSynthAudioProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto state = host_state::read (saved.getData(), saved.getSize());
    if (state.xml == nullptr)
        std::abort(); // the instrument's own state must always be readable
    int params = 0;
    for (auto* child : state.xml->getChildIterator())
    {
        bool known =
            child->hasTagName ("PARAM") && processor.valueTreeState.getParameter (child->getStringAttribute ("id"));
        for (const auto* tag : host_state::knownChildTags)
            known = known || child->hasTagName (tag);
        if (!known)
            std::abort();
        params += child->hasTagName ("PARAM") ? 1 : 0;
    }
    if (params != processor.getParameters().size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzz_support::preparedProcessor (48000.0, 64);

    // Inputs without the header are given one, so that the XML reader is exercised too.
    juce::MemoryBlock blob;
    if (size >= 4 && std::memcmp (data, "VC2!", 4) == 0)
        blob.append (data, size);
    else
    {
        juce::MemoryOutputStream out (blob, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
    }
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    checkSavedStateHoldsOnlyKnownEntries (processor);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    fuzz_support::renderAndCheck (processor, midi, 2, 64);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    fuzz_support::renderAndCheck (processor, midi, 1, 64);
    return 0;
}
