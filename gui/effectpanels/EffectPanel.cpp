/*
 * Holds the ten effect panels as members and lays them out left to right in node order, each as
 * wide as the strip's scale allows. A press inside any panel is reported as its node through
 * onPanelHighlight, and setFocusEffect restyles one panel's title.
 */
#include "gui/effectpanels/EffectPanel.h"

#include "engine/EffectGraph.h"

EffectPanel::EffectPanel (QuvexSynthAudioProcessor& owner)
    : processor (owner), reverb (owner), delay (owner), chorus (owner), decimator (owner), pitchShifter (owner),
      distortion (owner), phaser (owner), combFilter (owner), vibrato (owner),
      tremolo (owner), panels{&reverb,    &delay,   &chorus,  &phaser,       &distortion,
                              &decimator, &vibrato, &tremolo, &pitchShifter, &combFilter}
{
    for (auto* panel : panels)
    {
        // A panel press is forwarded as its node and the release as -1. Nothing is reported while
        // onPanelHighlight is empty.
        panel->onPressed = [this] (int node, bool isDown)
        {
            if (onPanelHighlight)
                onPanelHighlight (isDown ? node : -1);
        };
        addAndMakeVisible (panel);
    }
}

int EffectPanel::panelWidthForStrip (int stripWidth) noexcept
{
    const float scale = (float) stripWidth / (float) referenceStripWidth;
    return (int) ((float) basePanelWidth * scale);
}

EffectPanelBase* EffectPanel::panelFor (int node) const noexcept
{
    if (node < nodeReverb || node > nodeCombFilter)
        return nullptr;
    return panels[(size_t) (node - nodeReverb)];
}

void EffectPanel::setFocusEffect (int node, bool focused)
{
    if (auto* panel = panelFor (node))
        panel->setTitleFocus (focused);
}

void EffectPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void EffectPanel::resized()
{
    const int step = panelWidthForStrip (getWidth());
    int x = 0;
    for (auto* panel : panels)
    {
        // Each panel gets the scaled width, clipped to what is left of the strip. For example, a
        // 999 px strip gives step 99, so ten 99 px panels leave 9 px painted black.
        const int width = juce::jmax (0, juce::jmin (step, getWidth() - x));
        panel->setBounds (x, 0, width, getHeight());
        x += width;
    }
}
