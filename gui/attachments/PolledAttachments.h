#pragma once

// Parameter attachments for the editor's controls that keep the audio callback free of the editor.
//
// JUCE's attachments answer a parameter change made on the audio thread (host automation arrives inside
// the audio callback in VST3 and LV2) by posting to the message queue, and posting can grow the queue:
// an allocation and a lock inside the audio callback for every automated knob while the editor is open.
// These attachments store such a change in an atomic instead, and the editor's clock hands it to the
// control on the message thread once the control is in a shown part of the editor (EditorClock.h);
// changes made on the message thread (the user's own edits, program changes, state restores) reach the
// control at once. Towards the host they behave as JUCE's do: every edit is a gesture with
// setValueNotifyingHost, so hosts record automation and undo.

#include "gui/attachments/EditorClock.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class ParameterMidiMenu;

/** Binds one parameter to a control through a callback that receives real-unit values (message thread). */
class PolledParameterAttachment : private juce::AudioProcessorParameter::Listener, private EditorClock::Follower
{
public:
    PolledParameterAttachment (juce::RangedAudioParameter& parameter, juce::Component& control,
                               std::function<void (float)> onParameterChanged,
                               juce::UndoManager* undoManager = nullptr);
    ~PolledParameterAttachment() override;

    /** Calls the callback with the parameter's present value. */
    void sendInitialUpdate();

    /** A whole gesture (begin, set, end) to a real-unit value, as one undo step; nothing happens when the value
        is unchanged. */
    void setValueAsCompleteGesture (float newRealValue);
    /** A knob's own drag, as JUCE's attachments do it: the gesture (and an undo step) opens when the drag starts
        and closes when it ends, whatever happens in between. */
    void beginGesture();
    /** Inside a gesture: sets a real-unit value and tells the host; nothing happens when it is unchanged. */
    void setValueAsPartOfGesture (float newRealValue);
    void endGesture();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    void parameterValueChanged (int, float newNormalisedValue) override;
    void parameterGestureChanged (int, bool) override {}
    void deliverPending() override;
    void deliver (float normalisedValue);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager;
    std::function<void (float)> setControlValue;
    std::atomic<float> pendingValue{0.0f}; // normalised; written by any thread, then marked with the clock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolledParameterAttachment)
};

/** A knob or slider on a parameter: range, value texts and double-click default come from the parameter;
    a drag is one gesture. */
class KnobParameterAttachment : private juce::Slider::Listener
{
public:
    KnobParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                             juce::UndoManager* undoManager = nullptr);
    ~KnobParameterAttachment() override;

    /** The control's right-click menu for MIDI learn (set by the attach functions below). */
    std::unique_ptr<ParameterMidiMenu> midiMenu;

private:
    void setValue (float newRealValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobParameterAttachment)
};

/** A button's toggle state on a switch parameter (0 or 1). */
class SwitchParameterAttachment : private juce::Button::Listener
{
public:
    SwitchParameterAttachment (juce::RangedAudioParameter& parameter, juce::Button& button,
                               juce::UndoManager* undoManager = nullptr);
    ~SwitchParameterAttachment() override;

    /** The control's right-click menu for MIDI learn (set by the attach functions below). */
    std::unique_ptr<ParameterMidiMenu> midiMenu;

private:
    void setValue (float newRealValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchParameterAttachment)
};

/** A combo box on a choice parameter: item index k is the k-th choice. */
class ChoiceParameterAttachment : private juce::ComboBox::Listener
{
public:
    ChoiceParameterAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox,
                               juce::UndoManager* undoManager = nullptr);
    ~ChoiceParameterAttachment() override;

    /** The control's right-click menu for MIDI learn (set by the attach functions below). */
    std::unique_ptr<ParameterMidiMenu> midiMenu;

private:
    void setValue (float newRealValue);
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& comboBox;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceParameterAttachment)
};

/** Attachments to the parameter `parameterID` of a processor's value-tree state, sharing its undo manager.
    Each returns nullptr (no attachment) for an identifier the state does not hold. */
std::unique_ptr<KnobParameterAttachment> attachKnob (juce::AudioProcessorValueTreeState& state,
                                                     const juce::String& parameterID, juce::Slider& knob);
std::unique_ptr<SwitchParameterAttachment> attachSwitch (juce::AudioProcessorValueTreeState& state,
                                                         const juce::String& parameterID, juce::Button& button);
std::unique_ptr<ChoiceParameterAttachment> attachChoice (juce::AudioProcessorValueTreeState& state,
                                                         const juce::String& parameterID, juce::ComboBox& comboBox);
