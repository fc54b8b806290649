/*
 * Records the parameters whose host gestures one drag has begun, in a fixed array without
 * duplicates. All of them end together, either at once or on a later message-loop turn.
 */
#include "gui/ParameterGesture.h"

DragGesture::~DragGesture()
{
    cancelPendingUpdate();
    endNow();
}

void DragGesture::beginDrag (juce::UndoManager* undo)
{
    // Without the cancel, a pending end left by the previous drag would fire later and close this
    // drag's new gestures early.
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
