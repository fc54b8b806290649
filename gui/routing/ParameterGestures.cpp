#include "gui/routing/ParameterGestures.h"

#include <algorithm>

namespace routing
{
void setAsCompleteGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void ParameterDrag::set (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // Snapped to what the parameter can hold (whole pixels of a coordinate): a step that changes nothing
    // is not sent, and a press without movement opens no gesture.
    const float value = parameter.convertTo0to1 (parameter.convertFrom0to1 (normalisedValue));
    if (parameter.getValue() == value)
        return;
    if (std::find (open.begin(), open.end(), &parameter) == open.end())
    {
        open.push_back (&parameter);
        parameter.beginChangeGesture();
    }
    parameter.setValueNotifyingHost (value);
}

void ParameterDrag::end()
{
    for (auto* parameter : open)
        parameter->endChangeGesture();
    open.clear();
}
} // namespace routing
