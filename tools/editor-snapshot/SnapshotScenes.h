#pragma once

// Pictures that editor-snapshot paints besides the main window at its sizes. Each family of components
// registers its own scenes from a file of its own in this folder:
//
//     static const snapshot::SceneRegistration displays ("displays", [] (const snapshot::SceneContext& context)
//     { return context.write ("displays-envelopes.png", paintSomething()); });
//
// A scene returns the number of pictures it failed to write.

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace snapshot
{
struct SceneContext
{
    juce::File folder;

    /** Writes image as folder/fileName (PNG) and reports it; false when the file could not be written. */
    bool write (const juce::String& fileName, const juce::Image& image) const;
    /** Paints a component with its children into an image of its current size. */
    static juce::Image paint (juce::Component& component);
    /** Paints the full editor of processor at width x height. */
    static juce::Image paintEditor (QuvexSynthAudioProcessor& processor, int width, int height);
};

using SceneFunction = std::function<int (const SceneContext&)>;

struct Scene
{
    juce::String name;
    SceneFunction render;
};

/** Every registered scene, in registration order. */
std::vector<Scene>& scenes();

/** Registers a scene when the program starts (use as a static object). */
struct SceneRegistration
{
    SceneRegistration (const char* name, SceneFunction render) { scenes().push_back ({name, std::move (render)}); }
};
} // namespace snapshot
