// Host state blobs: any byte sequence handed to setStateInformation must neither crash nor leave the
// processor producing non-finite output.

#include "FuzzSupport.h"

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

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    fuzz_support::renderAndCheck (processor, midi, 2, 64);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    fuzz_support::renderAndCheck (processor, midi, 1, 64);
    return 0;
}
