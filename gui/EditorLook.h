#pragma once

// The scale and panel colours of one editor. Its main window and its routing window draw with them, so two
// instances open at different sizes and in different colours each keep their own; the colours are stored
// with each instance's state (setAllEColorValue). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

struct EditorLook
{
    float globalResizeRatio = 0.0f;                      // main window width / 1150; 0 until its first layout
    float globalEffectResizeRatio = 1.0f;                // routing window width / 1000 (its base width)
    juce::Colour mycolour{0xff0f0f0f};                   // panel colour
    juce::Colour mycolourdark{0xff0f0f0f};               // header strips; follows mycolour
    juce::Colour myFromDrawBackgroundColour{0x00000000}; // translucent overlay of the display panels

    /** A window whose components draw with its look: the editor, and the routing window (with its editor's). */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual EditorLook& getEditorLook() noexcept = 0;
    };

    /** The owner that `component` is or belongs to (its nearest owning parent), or nullptr. */
    static Owner* ownerOf (const juce::Component& component) noexcept;

    /** The look that `component` draws with; the defaults for a component outside any editor window. */
    static const EditorLook& of (const juce::Component& component) noexcept;
};
