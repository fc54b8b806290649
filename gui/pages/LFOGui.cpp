/*
 * Builds one LFO page: the LFO's knob group fills the lower part, and the "Sync" and "Retrgr"
 * toggle buttons above it are bound to the group's sync and retrigger parameters. Clicking "Sync"
 * tells the group which rate knob to show and refreshes both rate knobs. Clicking "Retrgr", or the
 * page becoming visible, pushes this LFO to the waveform display with the current retrigger state.
 */
#include "gui/pages/LFOGui.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

LFOGui::LFOGui (QuvexSynthAudioProcessor& processor, int set, int lfoIndex, juce::Component* lfoWaveformDisplay)
    : group (processor, set, lfoIndex, lfoWaveformDisplay)
{
    addAndMakeVisible (group);
    for (auto* button : {&syncButton, &retriggerButton})
    {
        button->setClickingTogglesState (true);
        // The buttons borrow the group's look-and-feel, which the destructor removes from them
        // again.
        button->setLookAndFeel (&group.knobLook);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::lightgreen);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        button->setColour (juce::TextButton::buttonColourId, myButtonColour);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::lightgreen);
        button->addListener (this);
        addAndMakeVisible (button);
    }
    syncAttachment = attachSwitch (processor.valueTreeState, group.rows[lfoSyncSwitch].parameterID, syncButton);
    retriggerAttachment =
        attachSwitch (processor.valueTreeState, group.rows[lfoRetrigger].parameterID, retriggerButton);
}

LFOGui::~LFOGui()
{
    syncAttachment.reset();
    retriggerAttachment.reset();
    for (auto* button : {&syncButton, &retriggerButton})
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
}

void LFOGui::paint (juce::Graphics& g)
{
    g.fillAll (EditorLook::of (*this).mycolour);
}

void LFOGui::resized()
{
    constexpr float buttonRowHeight = 22.0f; // px at the base size, above the knob row
    // px: below this the buttons' text has no room at the smallest window size.
    constexpr int minimumButtonRowHeight = 20;
    constexpr int buttonTop = 4;
    const float r = EditorLook::of (*this).globalResizeRatio;
    const int w = getWidth();
    const int h = getHeight();

    // Gives about 22 px times the scale ratio: h 100 and ratio 1 give 100 - 78 = 22; if the scaled
    // row exceeds h, the jmin makes scaledTop larger than h and the next line caps it.
    const int scaledTop = h - juce::jmin (h, (int) ((float) h - buttonRowHeight * r));
    // The row is at least 20 px and never below the page's bottom: a ratio of 0.8 gives 18, raised
    // to 20.
    const int top = juce::jmin (h, juce::jmax (scaledTop, minimumButtonRowHeight));
    group.setBounds (0, top, w, h - top);

    const int fifth = w / 5;
    // Each button is a quarter wider than a fifth: w 500 gives width 125 at x 50 and 250.
    const auto buttonWidth = (int) ((float) fifth * 1.25f);
    // Starting 4 px down and 6 px shorter than the row leaves a 2 px gap above the group; a row
    // under 7 px gives no height instead of a negative one.
    const int buttonHeight = top < 7 ? 0 : top - 6;
    syncButton.setBounds (w / 10, buttonTop, buttonWidth, buttonHeight);
    retriggerButton.setBounds (w / 10 + 2 * fifth, buttonTop, buttonWidth, buttonHeight);
}

void LFOGui::buttonClicked (juce::Button* button)
{
    if (button == &syncButton)
    {
        group.setSyncShown (syncButton.getToggleState());
        group.update_slider (lfoRate);
        group.update_slider (lfoRateSync);
    }
    else if (button == &retriggerButton)
    {
        group.updateWaveDisplay (retriggerButton.getToggleState());
    }
}

void LFOGui::visibilityChanged()
{
    // Opening the page's tab shows its LFO on the display (a page being hidden leaves the display alone).
    group.updateWaveDisplay (group.isRetriggerOn());
}
