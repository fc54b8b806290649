#include "gui/attachments/ParameterGestures.h"

namespace parameter_gestures
{
bool setAsCompleteGesture (juce::RangedAudioParameter& parameter, float normalisedValue, juce::UndoManager* undo)
{
    if (parameter.getValue() == normalisedValue)
        return false;
    if (undo != nullptr)
        undo->beginNewTransaction();
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
    return true;
}
} // namespace parameter_gestures

//==============================================================================
DragGesture::~DragGesture()
{
    cancelPendingUpdate();
    endNow();
}

void DragGesture::beginDrag (juce::UndoManager* undo)
{
    cancelPendingUpdate();
    endNow();
    if (undo != nullptr)
        undo->beginNewTransaction();
}

void DragGesture::touch (juce::RangedAudioParameter& parameter)
{
    for (int i = 0; i < numTouched; ++i)
        if (touched[(size_t) i] == &parameter)
            return;
    if (numTouched == maxParameters)
        return; // never reached by the editor's drags; the edit still reaches the host, without a gesture
    parameter.beginChangeGesture();
    touched[(size_t) numTouched++] = &parameter;
}

void DragGesture::set (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // Snapped to what the parameter can hold (whole pixels of a coordinate): a step that changes nothing is not
    // sent.
    const float value = parameter.convertTo0to1 (parameter.convertFrom0to1 (normalisedValue));
    if (parameter.getValue() == value)
        return;
    touch (parameter);
    parameter.setValueNotifyingHost (value);
}

void DragGesture::endDrag()
{
    if (numTouched > 0)
        triggerAsyncUpdate();
}

void DragGesture::endNow()
{
    for (int i = 0; i < numTouched; ++i)
        touched[(size_t) i]->endChangeGesture();
    numTouched = 0;
}
