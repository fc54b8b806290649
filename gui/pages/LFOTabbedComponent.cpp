/*
 * Builds a top-tabbed component holding one LFOGui page per LFO of a set. The pages live in the
 * pages array, so the tabs only show them and clearTabs merely detaches them. A dedicated
 * TabLookAndFeel colours the tab text grey, the selected tab in the set's colour. No tab is
 * selected at construction.
 */
#include "gui/pages/LFOTabbedComponent.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"
#include "gui/displays/DisplayFrame.h"

namespace
{
constexpr int tabBarDepth = 25; // px
const juce::Colour pageBackground (0xff141e28);
const juce::Colour inactiveTabText (0xffb6b6b6); // white at 5/7 brightness
} // namespace

LFOTabbedComponent::LFOTabbedComponent (QuvexSynthAudioProcessor& processor, int set,
                                        juce::Component* lfoWaveformDisplay)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    tabLook.setColour (juce::Slider::thumbColourId, juce::Colours::red);
    tabLook.setColour (juce::TabbedButtonBar::frontOutlineColourId, juce::Colours::red);
    tabLook.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colours::green);
    tabLook.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colours::lightgreen);
    tabLook.setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::white);
    tabLook.setColour (juce::TabbedComponent::outlineColourId, juce::Colours::lightcyan);

    for (int lfo = 0; lfo < numLfosPerSet; ++lfo)
    {
        pages[(size_t) lfo] = std::make_unique<LFOGui> (processor, set, lfo, lfoWaveformDisplay);
        // The pages are owned here, not by the tabs.
        // Drawn in the editor's panel colour once the pages are in the editor (setTabColours).
        addTab (LFO_type_String[(size_t) lfo], EditorLook::of (*this).mycolourdark, pages[(size_t) lfo].get(), false);
    }

    setLookAndFeel (&tabLook);
    tabLook.setColour (juce::TabbedButtonBar::tabTextColourId, inactiveTabText);
    tabLook.setColour (juce::TabbedButtonBar::frontTextColourId, display_frame::setColour (set));

    setTabBarDepth (tabBarDepth);
    // With index -1 no page is shown, so none pushes its LFO to the waveform display until the
    // editor picks a tab.
    getTabbedButtonBar().setCurrentTabIndex (-1);
}

LFOTabbedComponent::~LFOTabbedComponent()
{
    // Detaches the pages and drops tabLook while both still exist; those members are destroyed
    // only after this body.
    clearTabs();
    setLookAndFeel (nullptr);
}

void LFOTabbedComponent::paint (juce::Graphics& g)
{
    g.fillAll (pageBackground);
    g.setColour (juce::Colours::black);
    // A 2 px black outline with 10 px rounded corners.
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 10.0f, 2.0f);
}

void LFOTabbedComponent::resetRandomize (std::vector<juce::String> names)
{
    for (auto& page : pages)
        for (auto* knob : page->group.knobs)
            knob->resetTheRandomizeSelection (names);
}

void LFOTabbedComponent::setTabColours (juce::Colour colour)
{
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour (i, colour);
    // Repainted at once so the new tab colours show.
    repaint();
}
