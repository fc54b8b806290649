#pragma once

// Writes from the routing window and the effect panels reach the host as its own edits would: with the
// host notified of the value and the edit wrapped in a change gesture, so automation is recorded and a
// host keeps its copy of the value.

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace routing
{
/** Writes a normalised value (0..1) as one complete edit: begin gesture, value, end gesture. Message thread. */
void setAsCompleteGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

/** A drag that writes one or more parameters: each parameter's gesture opens at its first write and all
    close together at end() (or when the drag is destroyed). Message thread. */
class ParameterDrag
{
public:
    ParameterDrag() = default;
    ~ParameterDrag() { end(); }

    /** Writes a normalised value (snapped to the parameter's steps), opening the parameter's gesture at
        the first write that changes it. */
    void set (juce::RangedAudioParameter& parameter, float normalisedValue);
    /** Closes every open gesture. */
    void end();
    bool isActive() const noexcept { return !open.empty(); }

private:
    std::vector<juce::RangedAudioParameter*> open;

    JUCE_DECLARE_NON_COPYABLE (ParameterDrag)
};
} // namespace routing
