// Bank file contents: any bytes read as a bank must neither crash, nor leave a parameter outside its range
// once a program from it is applied, nor make the processor produce non-finite output.

#include "FuzzSupport.h"

#include "presets/BankFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzz_support::preparedProcessor (44100.0, 128);

    // An input of odd size is read as the legacy bank.
    const juce::String bankName = (size & 1) != 0 ? bank_files::legacyBankName : "Fuzz";
    auto programs = bank_files::parseBankBytes (reinterpret_cast<const char*> (data), size, bankName);

    processor.programs.clear();
    for (auto& program : programs)
        processor.programs.push_back (std::make_unique<QuvexSynthProgram> (std::move (program)));
    if (processor.programs.empty())
        return 0;

    processor.setCurrentProgram (1);
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const float value = processor.getHandle (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        if (!std::isfinite (value) || value < range.start || value > range.end)
            std::abort();
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    fuzz_support::renderAndCheck (processor, midi, 2, 128);
    for (int channel = 1; channel <= 16; ++channel)
        midi.addEvent (juce::MidiMessage::allSoundOff (channel), 0);
    fuzz_support::renderAndCheck (processor, midi, 1, 128);
    return 0;
}
