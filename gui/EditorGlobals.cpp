/*
 * Defines the fixed palette declared in the header; both combo-box arrow colours hold the same
 * light grey.
 */
#include "gui/EditorGlobals.h"

const juce::Colour mybordercolour (juce::Colours::black);
const juce::Colour myCommonButontextColour (juce::Colours::antiquewhite);
const juce::Colour myButtonColour (0x40000000);
const juce::Colour myComboBoxColour (juce::Colours::lightgrey);
const juce::Colour myComboBoxColourx (juce::Colours::lightgrey);
