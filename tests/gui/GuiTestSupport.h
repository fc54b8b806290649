#pragma once

// Small helpers for the editor tests: synthetic mouse events and parameter access in real units.

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui_test
{
/** A mouse-down event at position on component, with the given modifier keys. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

/** Real-unit value of a parameter, read through its value handle. */
inline float valueOf (QuvexSynthAudioProcessor& processor, const char* id)
{
    return processor.getHandle (id)->load();
}

/** Sets a parameter to a real-unit value as a host would (listeners, and so attachments, follow at once). */
inline void setValue (QuvexSynthAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

/** Lets the message loop deliver what is pending (asynchronous slider notifications, button clicks, async
    updaters). */
inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Restores the modifier keys seen by the GUI when a test ends. */
struct ScopedModifiers
{
    explicit ScopedModifiers (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};
} // namespace gui_test
