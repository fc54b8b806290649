#pragma once

// Process-wide settings shared by every editor component. Written on the message thread only.

#include <juce_graphics/juce_graphics.h>

/** Main window width / 1150; 0 until the main window has been laid out once. */
extern float globalResizeRatio;
/** Effect routing window width / 1000 (its base width). */
extern float globalEffectResizeRatio;

extern juce::Colour mycolour;                   // panel colour
extern juce::Colour mycolourdark;               // header strips; follows mycolour
extern juce::Colour mybordercolour;             // panel outlines
extern juce::Colour myCommonButontextColour;    // text of buttons and captions
extern juce::Colour myFromDrawBackgroundColour; // translucent overlay of the display panels
extern juce::Colour myButtonColour;             // translucent button face
extern juce::Colour myComboBoxColour;           // combo-box arrow of MyLookAndFeel
extern juce::Colour myComboBoxColourx;          // combo-box arrow of MyLookAndFeelx
