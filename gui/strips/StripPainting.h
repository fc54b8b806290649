#pragma once

// The background shared by the editor's control strips.

#include <juce_gui_basics/juce_gui_basics.h>

/** Fills the strip with a vertical gradient from the panel colour to a darker shade of it and outlines it
    with a rounded rectangle in the border colour. */
void paintStripBackground (juce::Graphics& g, juce::Component& strip);
