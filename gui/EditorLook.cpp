/*
 * Finds the look a component draws with by walking up its parent chain to the nearest Owner, or
 * falls back to one shared default-constructed look.
 */
#include "gui/EditorLook.h"

EditorLook::Owner* EditorLook::ownerOf (const juce::Component& component) noexcept
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* owner = dynamic_cast<Owner*> (const_cast<juce::Component*> (c)))
            return owner;
    return nullptr;
}

const EditorLook& EditorLook::of (const juce::Component& component) noexcept
{
    static const EditorLook defaults;
    if (auto* owner = ownerOf (component))
        return owner->getEditorLook();
    return defaults;
}
