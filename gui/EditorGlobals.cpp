#include "gui/EditorGlobals.h"

float globalResizeRatio = 0.0f;
float globalEffectResizeRatio = 1.0f;

juce::Colour mycolour (0xff0f0f0f);
juce::Colour mycolourdark (0xff0f0f0f);
juce::Colour mybordercolour (juce::Colours::black);
juce::Colour myCommonButontextColour (juce::Colours::antiquewhite);
juce::Colour myFromDrawBackgroundColour (0x00000000);
juce::Colour myButtonColour (0x40000000);
juce::Colour myComboBoxColour (juce::Colours::lightgrey);
juce::Colour myComboBoxColourx (juce::Colours::lightgrey);
