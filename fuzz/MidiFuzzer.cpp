// Raw MIDI bytes into processBlock: the input is cut into events (one byte of sample offset, one byte of
// length, then the bytes) spread over a few blocks of varying size.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzz_support::preparedProcessor (44100.0, 256);

    constexpr int maxBlock = 256;
    size_t pos = 0;
    while (pos < size)
    {
        const int blockSize = 1 + (data[pos++] % maxBlock);
        juce::MidiBuffer midi;
        int events = 0;
        while (pos + 2 <= size && events < 64)
        {
            const int offset = data[pos] % blockSize;
            const int length = 1 + data[pos + 1] % 8;
            pos += 2;
            if (pos + (size_t) length > size)
                break;
            midi.addEvent (data + pos, length, offset);
            pos += (size_t) length;
            ++events;
            if (data[pos - 1] == 0xF7) // end a block early on a SysEx end byte
                break;
        }
        fuzz_support::renderAndCheck (processor, midi, 1, blockSize);
    }
    juce::MidiBuffer reset;
    for (int channel = 1; channel <= 16; ++channel)
        reset.addEvent (juce::MidiMessage::allSoundOff (channel), 0);
    fuzz_support::renderAndCheck (processor, reset, 1, 64);
    return 0;
}
