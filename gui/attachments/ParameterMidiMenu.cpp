/*
 * Listens to one control's mouse events and, on a popup-menu click, builds and shows a menu of
 * MIDI learn actions for that control's target. The menu is rebuilt from the processor's learn
 * state at every opening, so its header, ticks and enabled items match the moment of the click.
 * Each item calls back into the processor by target number. rightClickHeld covers the span from
 * that press to its release, for the control to consult.
 */
#include "gui/attachments/ParameterMidiMenu.h"

ParameterMidiMenu::ParameterMidiMenu (QuvexSynthAudioProcessor& owner, const juce::String& targetName,
                                      juce::Component& controlToUse)
    : processor (owner), control (controlToUse), target (owner.midiTargetOf (targetName))
{
    // false: only the control's own mouse events arrive, not those of its children.
    control.addMouseListener (this, false);
}

ParameterMidiMenu::~ParameterMidiMenu()
{
    control.removeMouseListener (this);
}

juce::PopupMenu ParameterMidiMenu::buildMenu()
{
    juce::PopupMenu menu;
    auto& owner = processor;
    const int which = target;
    const auto assignment = owner.midiLearn.findTarget (which);
    const bool waiting = owner.midiLearn.getArmedTarget() == which;

    menu.addSectionHeader (
        waiting ? juce::String ("Move a controller...")
                : (assignment.isValid() ? owner.describeMidiAssignment (which) : juce::String ("No MIDI controller")));
    // The item actions capture the processor by reference and the target by value, never this, so
    // they do not rely on this object while the asynchronous menu is open.
    menu.addItem (learnText, true, waiting, [&owner, which] { owner.learnMidi (which); });
    // Forget stays enabled while a learn is armed even without an assignment; its action cancels
    // that armed learn before forgetting.
    menu.addItem (forgetText, assignment.isValid() || waiting, false,
                  [&owner, which]
                  {
                      if (owner.midiLearn.getArmedTarget() == which)
                          owner.midiLearn.cancelLearn();
                      owner.forgetMidi (which);
                  });

    juce::PopupMenu channels;
    // Without a valid assignment every channel item and the submenu are disabled, so the tick on
    // "Any channel" cannot mislead.
    channels.addItem ("Any channel", assignment.isValid(), assignment.channel == MidiLearn::anyChannel,
                      [&owner, which] { owner.setMidiChannel (which, MidiLearn::anyChannel); });
    for (int channel = 1; channel <= 16; ++channel)
        channels.addItem ("Channel " + juce::String (channel), assignment.isValid(),
                          assignment.isValid() && assignment.channel == channel,
                          [&owner, which, channel] { owner.setMidiChannel (which, channel); });
    menu.addSubMenu ("MIDI channel", channels, assignment.isValid());
    return menu;
}

void ParameterMidiMenu::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu() || target == MidiLearn::noTarget)
        return;
    rightClickHeld = true;
    // Asynchronous: no nested modal loop runs inside a plug-in; a control deleted meanwhile closes the menu.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control));
}

void ParameterMidiMenu::mouseUp (const juce::MouseEvent&)
{
    // The control has handled the release by now (a component hears its own events before its listeners).
    rightClickHeld = false;
}
