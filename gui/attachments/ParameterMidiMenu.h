#pragma once

// The right-click menu of every control bound to a parameter (knobs, switches and lists, the effect panels'
// included) and of the program-step buttons: "MIDI Learn", "Forget MIDI", the controller in use ("CC 74,
// ch any") and the channel it answers on.

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ParameterMidiMenu : private juce::MouseListener
{
public:
    /** targetName is a parameter identifier, or "previousProgram" / "nextProgram". */
    ParameterMidiMenu (QuvexSynthAudioProcessor& owner, const juce::String& targetName, juce::Component& control);
    ~ParameterMidiMenu() override;

    /** The menu as it opens now. */
    juce::PopupMenu buildMenu();

    /** True between the right-click that opened the menu and its release: a switch ignores that click. */
    bool isRightClickHeld() const noexcept { return rightClickHeld; }

    /** The menu's item texts. */
    static constexpr const char* learnText = "MIDI Learn";
    static constexpr const char* forgetText = "Forget MIDI";

private:
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    QuvexSynthAudioProcessor& processor;
    juce::Component& control;
    int target;
    bool rightClickHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterMidiMenu)
};
