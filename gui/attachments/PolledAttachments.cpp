/*
 * PolledParameterAttachment listens to one parameter and hands its values, in real units, to a
 * control callback. On the message thread it does so at once; from any other thread it stores the
 * value in an atomic and marks it, and the editor clock later calls deliverPending on the message
 * thread. Knob, switch and choice attachments each own one, turn their control's events into
 * gestures towards the host, and set ignoreCallbacks while they move the control from the
 * parameter, so that move is not written back. The attach functions look up the parameter, share
 * the state's undo manager and add the MIDI right-click menu.
 */
#include "gui/attachments/PolledAttachments.h"

#include "gui/attachments/ParameterMidiMenu.h"

#include "gui/attachments/ParameterGestures.h"

PolledParameterAttachment::PolledParameterAttachment (juce::RangedAudioParameter& parameterToFollow,
                                                      juce::Component& controlToServe,
                                                      std::function<void (float)> onParameterChanged,
                                                      juce::UndoManager* undoManagerToUse)
    : EditorClock::Follower (controlToServe), parameter (parameterToFollow), undoManager (undoManagerToUse),
      setControlValue (std::move (onParameterChanged))
{
    // Registered last, once setControlValue is in place, so a change arriving at once can be
    // delivered.
    parameter.addListener (this);
}

PolledParameterAttachment::~PolledParameterAttachment()
{
    // After this returns the parameter calls no more (its listener list is guarded by its own lock).
    parameter.removeListener (this);
}

void PolledParameterAttachment::sendInitialUpdate()
{
    // The pending mark is cleared before the present value is delivered, so the clock does not
    // later replay an older stored value over it.
    clearPending();
    deliver (parameter.getValue());
}

void PolledParameterAttachment::setValueAsCompleteGesture (float newRealValue)
{
    parameter_gestures::setAsCompleteGesture (parameter, parameter.convertTo0to1 (newRealValue), undoManager);
}

void PolledParameterAttachment::beginGesture()
{
    // The new undo transaction comes before the gesture so the whole drag forms one undo step;
    // with no undo manager only the gesture opens.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void PolledParameterAttachment::setValueAsPartOfGesture (float newRealValue)
{
    const float normalised = parameter.convertTo0to1 (newRealValue);
    // Exact comparison: a slider repeating the value the parameter already holds sends nothing to
    // the host.
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void PolledParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void PolledParameterAttachment::parameterValueChanged (int, float newNormalisedValue)
{
    // The message thread's own changes (user edits, program changes, state restores) reach the
    // control synchronously, and clearing the mark keeps an older audio-thread value from
    // overriding them.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        clearPending();
        deliver (newNormalisedValue);
        return;
    }
    // Any other thread, the audio thread above all: atomic stores, nothing else.
    pendingValue.store (newNormalisedValue, std::memory_order_relaxed);
    // One atomic holds only the newest value: several changes between two clock ticks reach the
    // control as the last one alone.
    markPending();
}

void PolledParameterAttachment::deliverPending()
{
    deliver (pendingValue.load (std::memory_order_relaxed));
}

void PolledParameterAttachment::deliver (float normalisedValue)
{
    // With no callback the attachment still writes the parameter but moves no control.
    if (setControlValue != nullptr)
        setControlValue (parameter.convertFrom0to1 (normalisedValue));
}

//==============================================================================
KnobParameterAttachment::KnobParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& sliderToUse,
                                                  juce::UndoManager* undoManager)
    : slider (sliderToUse), attachment (
                                parameter, slider, [this] (float f) { setValue (f); }, undoManager)
{
    // Typed text and the knob's value text go through the parameter's own text conversion, with
    // values converted between real and normalised units.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    // The parameter's default is normalised, so it is converted to real units for the slider.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    // The slider moves on the parameter's own range, skew and step (the range's bounds may be changed by
    // the slider later, hence the functions take them as arguments).
    auto range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> sliderRange{(double) range.start, (double) range.end,
                                                [range] (double start, double end, double normalised) mutable
                                                {
                                                    range.start = (float) start;
                                                    range.end = (float) end;
                                                    return (double) range.convertFrom0to1 ((float) normalised);
                                                },
                                                [range] (double start, double end, double value) mutable
                                                {
                                                    range.start = (float) start;
                                                    range.end = (float) end;
                                                    return (double) range.convertTo0to1 ((float) value);
                                                },
                                                [range] (double start, double end, double value) mutable
                                                {
                                                    range.start = (float) start;
                                                    range.end = (float) end;
                                                    return (double) range.snapToLegalValue ((float) value);
                                                }};
    // The slider's own interval, skew and symmetric-skew fields are copied too, so they agree with
    // the parameter's range used inside the lambdas.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    // Slider::setValue notifies only when the value differs from the slider's current one, so
    // valueChanged is called explicitly to let the slider react to the initial value either way;
    // the listener is added after both, so neither step writes to the parameter.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

KnobParameterAttachment::~KnobParameterAttachment()
{
    slider.removeListener (this);
}

void KnobParameterAttachment::setValue (float newRealValue)
{
    // setValue's synchronous notification re-enters sliderValueChanged; the flag stops a value
    // that came from the parameter being sent back to it.
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    slider.setValue (newRealValue, juce::sendNotificationSync);
}

void KnobParameterAttachment::sliderValueChanged (juce::Slider*)
{
    if (!ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

//==============================================================================
SwitchParameterAttachment::SwitchParameterAttachment (juce::RangedAudioParameter& parameter, juce::Button& buttonToUse,
                                                      juce::UndoManager* undoManager)
    : button (buttonToUse), attachment (
                                parameter, button, [this] (float f) { setValue (f); }, undoManager)
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

SwitchParameterAttachment::~SwitchParameterAttachment()
{
    button.removeListener (this);
}

void SwitchParameterAttachment::setValue (float newRealValue)
{
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    // Real values of 0.5 and above count as on. The synchronous notification re-enters
    // buttonClicked, which the guard turns away.
    button.setToggleState (newRealValue >= 0.5f, juce::sendNotificationSync);
}

void SwitchParameterAttachment::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;
    // The right-click that opens the MIDI menu is no click on the switch: the button goes back as it was.
    if (midiMenu != nullptr && midiMenu->isRightClickHeld())
    {
        const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
        const auto& parameter = attachment.getParameter();
        // The button is put back to the parameter's present state without any notification, under
        // the guard.
        button.setToggleState (parameter.convertFrom0to1 (parameter.getValue()) >= 0.5f, juce::dontSendNotification);
        return;
    }
    // The toggle state after the click picks 1 or 0, written as one gesture and one undo step.
    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

//==============================================================================
ChoiceParameterAttachment::ChoiceParameterAttachment (juce::RangedAudioParameter& parameter,
                                                      juce::ComboBox& comboBoxToUse, juce::UndoManager* undoManager)
    : comboBox (comboBoxToUse), attachment (
                                    parameter, comboBox, [this] (float f) { setValue (f); }, undoManager)
{
    attachment.sendInitialUpdate();
    comboBox.addListener (this);
}

ChoiceParameterAttachment::~ChoiceParameterAttachment()
{
    comboBox.removeListener (this);
}

void ChoiceParameterAttachment::setValue (float newRealValue)
{
    const auto& parameter = attachment.getParameter();
    // Normalised values spread evenly over the items: with 4 items, 0.66 gives roundToInt (0.66 *
    // 3) = roundToInt (1.98) = 2.
    const int index = juce::roundToInt (parameter.convertTo0to1 (newRealValue) * (float) (comboBox.getNumItems() - 1));
    // Returning when the index is already selected avoids a change notification for an unchanged
    // choice.
    if (index == comboBox.getSelectedItemIndex())
        return;
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    comboBox.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ChoiceParameterAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;
    const auto& parameter = attachment.getParameter();
    const int numItems = comboBox.getNumItems();
    const int index = comboBox.getSelectedItemIndex();
    // With fewer than two items the division below would be by zero; an index of -1 means no item
    // is selected.
    if (numItems < 2 || index < 0)
        return;
    // For example, index 2 of 5 items gives 2 / 4 = 0.5.
    const float normalised = (float) index / (float) (numItems - 1);
    attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (normalised));
}

//==============================================================================
namespace
{
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attachTo (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                      Control& control)
{
    auto* parameter = state.getParameter (parameterID);
    jassert (parameter != nullptr);
    if (parameter == nullptr)
        return nullptr;
    // The attachment shares the state's undo manager, so its gestures join that state's undo
    // history.
    auto attachment = std::make_unique<Attachment> (*parameter, control, state.undoManager);
    // Every control on a parameter offers MIDI learn on a right-click.
    if (auto* owner = dynamic_cast<QuvexSynthAudioProcessor*> (&state.processor))
        attachment->midiMenu = std::make_unique<ParameterMidiMenu> (*owner, parameterID, control);
    return attachment;
}
} // namespace

std::unique_ptr<KnobParameterAttachment> attachKnob (juce::AudioProcessorValueTreeState& state,
                                                     const juce::String& parameterID, juce::Slider& knob)
{
    return attachTo<KnobParameterAttachment> (state, parameterID, knob);
}

std::unique_ptr<SwitchParameterAttachment> attachSwitch (juce::AudioProcessorValueTreeState& state,
                                                         const juce::String& parameterID, juce::Button& button)
{
    return attachTo<SwitchParameterAttachment> (state, parameterID, button);
}

std::unique_ptr<ChoiceParameterAttachment> attachChoice (juce::AudioProcessorValueTreeState& state,
                                                         const juce::String& parameterID, juce::ComboBox& comboBox)
{
    return attachTo<ChoiceParameterAttachment> (state, parameterID, comboBox);
}
