/*
 * Returns the "Oscillators" section as a lambda that adds one item per quality, ticks the current
 * one, and sets that quality on the processor when chosen.
 */
#include "gui/strips/OscillatorQualitySection.h"

SetupMenuSection oscillatorQualitySection()
{
    return [] (juce::PopupMenu& menu, const SetupMenuContext& context)
    {
        menu.addSectionHeader ("Oscillators");
        // The processor outlives every editor, so the items may keep a reference to it.
        auto& processor = context.processor;
        const auto current = processor.getOscillatorQuality();
        for (const auto& [text, quality] :
             {std::pair{"Standard", OscillatorQuality::standard}, std::pair{"High", OscillatorQuality::high}})
        {
            juce::PopupMenu::Item item (text);
            item.setTicked (current == quality);
            // The quality is captured by value, since the loop's list of pairs is gone by the time
            // the menu runs the action.
            item.setAction ([&processor, q = quality] { processor.setOscillatorQuality (q); });
            menu.addItem (std::move (item));
        }
    };
}
