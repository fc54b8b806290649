#pragma once

// The five LFO pages of one oscillator set, as tabs named after the LFOs' destinations.

#include "gui/KnobLookAndFeel.h"
#include "gui/pages/LFOGui.h"

#include <array>
#include <memory>
#include <vector>

/** Tab names: the destination of each voice LFO, in LFO order. */
inline constexpr std::array<const char*, 5> LFO_type_String{"Amp", "Filter", "Pitch", "Sync", "Pan"};

/** The LFO pages of one oscillator set. No page is open until the editor selects a tab. */
class LFOTabbedComponent : public juce::TabbedComponent
{
public:
    LFOTabbedComponent (QuvexSynthAudioProcessor& processor, int set, juce::Component* lfoWaveformDisplay);
    ~LFOTabbedComponent() override;

    void paint (juce::Graphics& g) override;
    /** Clears the randomiser mark of every knob of the five pages named in names. */
    void resetRandomize (std::vector<juce::String> names);
    /** Gives every tab the background colour (the panel colour). */
    void setTabColours (juce::Colour colour);

    LFOGui& getPage (int lfo) noexcept { return *pages[(size_t) juce::jlimit (0, numLfosPerSet - 1, lfo)]; }

    TabLookAndFeel tabLook;

private:
    std::array<std::unique_ptr<LFOGui>, numLfosPerSet> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOTabbedComponent)
};
