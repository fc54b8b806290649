#include "gui/strips/SetupMenu.h"

#include "gui/strips/MidiMenuSection.h"
#include "gui/strips/OscillatorQualitySection.h"
#include "gui/strips/TuningMenuSection.h"

namespace
{
/** The menu's sections, top to bottom. A new family of settings adds its section here and defines it
    beside its own code. */
std::vector<SetupMenuButton::Section> setupMenuSections()
{
    return {addTuningMenuSection, oscillatorQualitySection(), addMidiMenuSection};
}
} // namespace

SetupMenuButton::SetupMenuButton (QuvexSynthAudioProcessor& owner)
    : juce::TextButton ("Setup"), processor (owner), sections (setupMenuSections())
{
    setName ("setupButton");
    setTooltip ("Settings of this instance: tuning, oscillators, MIDI");
}

juce::PopupMenu SetupMenuButton::buildMenu()
{
    juce::PopupMenu menu;
    for (const auto& section : sections)
    {
        if (menu.getNumItems() > 0)
            menu.addSeparator();
        section (menu, SetupMenuContext{processor, this, &fileChooser});
    }
    return menu;
}

void SetupMenuButton::clicked()
{
    // Asynchronous: no nested modal loop runs inside a plug-in. The items' callbacks run after the menu has
    // closed; a strip closed meanwhile takes the menu with it.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}
