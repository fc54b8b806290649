#pragma once

// The editor's fixed palette, the same in every instance (nothing writes it). The colours and the scale
// that the user changes belong to each editor: gui/EditorLook.h.

#include <juce_graphics/juce_graphics.h>

extern const juce::Colour mybordercolour;          // panel outlines
extern const juce::Colour myCommonButontextColour; // text of buttons and captions
extern const juce::Colour myButtonColour;          // translucent button face
extern const juce::Colour myComboBoxColour;        // combo-box arrow of MyLookAndFeel
extern const juce::Colour myComboBoxColourx;       // combo-box arrow of MyLookAndFeelx
