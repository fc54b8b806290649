#pragma once

// Host gestures for edits that do not come from a knob's own drag: a drag on an envelope or filter display, and
// the set-2 twin that a Shift-drag on a set-1 knob moves along.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** One host gesture per drag for every parameter the drag touches: a parameter's gesture begins the first time the
    drag touches it, and all of them end once the drag is over. Hosts then record the drag as one automation pass
    and one undo step.

    Display drags move their knobs with asynchronous notification, so a knob's last value reaches its parameter
    only when the message loop delivers it: endDrag() therefore ends the gestures from the message loop too, after
    every notification posted before it. */
class DragGesture : private juce::AsyncUpdater
{
public:
    DragGesture() = default;
    /** Ends the gestures still open. */
    ~DragGesture() override;

    /** A new drag: ends what an earlier drag left open and starts an undo transaction (undo may be null). */
    void beginDrag (juce::UndoManager* undo);
    /** Begins parameter's gesture unless this drag already did. */
    void touch (juce::RangedAudioParameter& parameter);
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
