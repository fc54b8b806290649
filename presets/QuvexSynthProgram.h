#pragma once

#include <juce_core/juce_core.h>

/** One program: a name and the real-unit value of every parameter. */
struct QuvexSynthProgram
{
    juce::String name;
};
