#pragma once

// The "Setup" button of the preset strip: one menu for the settings of this instance that are not
// parameters (tuning, oscillator quality, MIDI). Each family of settings keeps its items beside its own
// code and adds them as one section of the menu (SetupMenu.cpp lists the sections).

#include "engine/PluginProcessor.h"
#include "gui/strips/SetupMenuSection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SetupMenuButton : public juce::TextButton
{
public:
    using Section = SetupMenuSection;

    explicit SetupMenuButton (QuvexSynthAudioProcessor& owner);

    /** The menu as it would open now, the sections separated by a line. */
    juce::PopupMenu buildMenu();
    /** False while no family adds a section: the button then stays hidden. */
    bool hasSections() const noexcept { return !sections.empty(); }

    QuvexSynthAudioProcessor& processor;
    /** A file chooser launched from the menu lives here while it is open (it closes with the strip). */
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    void clicked() override;

    std::vector<Section> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupMenuButton)
};
