#pragma once

// The strip of effect panels docked at the bottom of the routing window: one panel per effect, side by
// side in node order.

#include "gui/effectpanels/AllEffectComponent.h"

#include <array>
#include <functional>

/** The ten effect panels in one strip. */
class EffectPanel : public juce::Component
{
public:
    explicit EffectPanel (QuvexSynthAudioProcessor& owner);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Highlights (or returns to normal) the title of node's panel; nodes other than 1-10 do nothing. */
    void setFocusEffect (int node, bool focused);

    /** Width of one panel in a strip this wide. The strip spans its window, whose scale is its width over
        1000 px; a panel is 100 px at scale 1 (the last one is cut to what is left). */
    static int panelWidthForStrip (int stripWidth) noexcept;
    static constexpr int basePanelWidth = 100;       // px at scale 1
    static constexpr int referenceStripWidth = 1000; // px: the strip's width at scale 1

    /** The panel of node 1-10, or nullptr. */
    EffectPanelBase* panelFor (int node) const noexcept;

    /** Called with the node whose panel the mouse presses, and -1 when it is released. */
    std::function<void (int)> onPanelHighlight;

    QuvexSynthAudioProcessor& processor;

    // Built in this order; laid out in node order.
    ReverbePanel reverb;
    DelayPanel delay;
    ChorusPanel chorus;
    DecimatorPanel decimator;
    PitchShifterPanel pitchShifter;
    DistortionPanel distortion;
    PhaserPanel phaser;
    CombFilterPanel combFilter;
    VibratoPanel vibrato;
    TremoloPanel tremolo;

private:
    /** Panels in node order: index 0 is node 1 (Reverb). */
    std::array<EffectPanelBase*, 10> panels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPanel)
};
