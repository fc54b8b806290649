#pragma once

// Host gestures around the editor's own edits, for every control that writes a parameter without a knob's
// own drag: the randomise buttons of the effect panels, the routing window's box and level drags, a drag on
// an envelope or filter display, and the set-2 twin that a Shift-drag on a set-1 knob moves along. Hosts
// record each gesture as one automation pass and one undo step, and keep their copy of the value.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace parameter_gestures
{
/** Writes a normalised value (0..1) as one whole edit: begin gesture, value, end gesture, with a new undo
    transaction first when undo is given. Nothing happens when the parameter holds that value already.
    Returns true when the value was written. Message thread. */
bool setAsCompleteGesture (juce::RangedAudioParameter& parameter, float normalisedValue,
                           juce::UndoManager* undo = nullptr);
} // namespace parameter_gestures

/** One host gesture per drag for every parameter the drag changes: a parameter's gesture begins the first time
    the drag really changes it (or touches it), and all of them end together once the drag is over. Message
    thread; holds no more than a fixed number of parameters and never allocates.

    Drags that move knobs with asynchronous notification (the displays) reach a parameter only when the message
    loop delivers the knob's change: endDrag() therefore ends the gestures from the message loop too, after
    every notification posted before it. Drags that write parameters directly end with endNow(). */
class DragGesture : private juce::AsyncUpdater
{
public:
    DragGesture() = default;
    /** Ends the gestures still open. */
    ~DragGesture() override;

    /** A new drag: ends what an earlier drag left open and starts an undo transaction (undo may be null). */
    void beginDrag (juce::UndoManager* undo);
    /** Begins parameter's gesture unless this drag already did (the caller knows that the edit changes it). */
    void touch (juce::RangedAudioParameter& parameter);
    /** Writes a normalised value (snapped to the parameter's steps) and tells the host, opening the parameter's
        gesture first; a value that the parameter holds already is not sent, so a press without movement opens
        no gesture. */
    void set (juce::RangedAudioParameter& parameter, float normalisedValue);
    /** The drag is over: its gestures end after the notifications already posted. */
    void endDrag();
    /** Ends the open gestures now. */
    void endNow();

    int getNumOpenGestures() const noexcept { return numTouched; }

private:
    void handleAsyncUpdate() override { endNow(); }

    static constexpr int maxParameters = 12; // a display drag touches at most 4, a linked knob row at most 6
    std::array<juce::RangedAudioParameter*, maxParameters> touched{};
    int numTouched = 0;

    JUCE_DECLARE_NON_COPYABLE (DragGesture)
};
