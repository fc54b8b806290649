#pragma once

// Rows of parameter knobs: the titled knob groups of the main window and the knob row of an LFO page.

#include "engine/ParametersData.h"
#include "engine/PluginProcessor.h"
#include "gui/KnobLookAndFeel.h"
#include "gui/MySlider.h"
#include "gui/attachments/ParameterGestures.h"
#include "gui/attachments/PolledAttachments.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class ADSRGui;
class WaveFormGUI;

/** Forwards mouse-down to a function; every other mouse callback does nothing. */
class MyMouseListener : public juce::MouseListener
{
public:
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (onMouseDown)
            onMouseDown (e);
    }

    std::function<void (const juce::MouseEvent&)> onMouseDown;
};

/** True while the user Shift-drags knob: only then does a set-1 edit move its set-2 twin. */
bool isShiftDragOf (juce::Slider& knob);

/** Linked editing: moves the set-2 twin (row twinRow) of a set-1 knob that changed by setOneChange (real units) by
    that change taken as a share of the twin row's maximum, in normalised units, inside gesture. An unchanged knob,
    or a twin held at the end of its range, moves nothing and opens no gesture. */
void moveLinkedTwin (juce::AudioProcessorValueTreeState& state, const ParametersData& twinRow, float setOneChange,
                     DragGesture& gesture);

/** A titled panel of knobs built from description rows: "Osc", "ASDR Amp", "ASDR Filter" (one per oscillator
    set) and "Algorithms". The set-1 groups can drive their set-2 twins (Shift-drag). The envelope groups drive an
    envelope display (ADSRGui), the oscillator groups a waveform display (WaveFormGUI). */
class SliderGroup : public juce::Component, public juce::Slider::Listener
{
public:
    SliderGroup (QuvexSynthAudioProcessor& owner, ParametersData* rows, int numRows, juce::String name,
                 juce::Component* display, int set);
    SliderGroup (QuvexSynthAudioProcessor& owner, ParametersData* rows, int numRows, juce::String name);

    /** A group of one oscillator set (set 0 or 1) driving display (may be null). */
    template <size_t N>
    SliderGroup (QuvexSynthAudioProcessor& owner, ParametersData (&rowTable)[N], juce::String name,
                 juce::Component* display, int set)
        : SliderGroup (owner, rowTable, (int) N, name, display, set)
    {
    }
    /** A group without oscillator set and without display. */
    template <size_t N>
    SliderGroup (QuvexSynthAudioProcessor& owner, ParametersData (&rowTable)[N], juce::String name)
        : SliderGroup (owner, rowTable, (int) N, name)
    {
    }
    ~SliderGroup() override;

    void createMainGUI (juce::String titleText);
    /** Refreshes the value caption of knob i. */
    void update_slider (int i);
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void resetRandomize (std::vector<juce::String> names);

    int getNumKnobs() const noexcept { return count; }

    MyMouseListener titleListener;
    KnobLookAndFeel knobLook;
    juce::Label title;
    juce::OwnedArray<MySlider> knobs;
    juce::OwnedArray<juce::Label> nameLabels;
    juce::OwnedArray<KnobParameterAttachment> attachments;
    juce::OwnedArray<juce::Label> valueLabels;

protected:
    /** True while the user Shift-drags the changed knob: only then does a set-1 edit move set 2. */
    virtual bool isLinkedEditGesture (juce::Slider& changed) const;

private:
    /** The set-2 rows matching this group's name, or nullptr when the group has no twin. */
    const ParametersData* linkedRows() const noexcept;
    void editLinkedSet (bool followSet2);
    /** Shows the group's values on its display: the envelope curve or the wave of its set. */
    void updateDisplay();

    QuvexSynthAudioProcessor* processor;
    ParametersData* rows;
    int count;
    juce::Component* groupDisplay; // envelope or waveform display driven by the group, may be null
    juce::String groupName;
    int oscSet; // 0 or 1, -1 for a group without oscillator set
    static constexpr int maxKnobs = 10;
    std::array<float, maxKnobs> lastValues{};
    DragGesture linkedGesture; // the set-2 twins moved by one Shift-drag

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderGroup)
};

/** The five knobs of one voice LFO (rate, tempo-synced rate, depth, wave, offset); the rate and synced-rate
    knobs share one place and one caption, and the LFO's sync switch decides which is shown. While its LFO page is
    the open one (or it stands on its own), it shows its LFO on the LFO waveform display. */
class LFOSliderGroup : public juce::Component, public juce::Slider::Listener
{
public:
    LFOSliderGroup (QuvexSynthAudioProcessor& owner, int set, int lfoIndex, juce::Component* lfoWaveformDisplay);
    ~LFOSliderGroup() override;

    void update_slider (int i);
    void sliderValueChanged (juce::Slider* slider) override;
    void resized() override;
    /** Laid out again when its page comes back into the window (its scale is the window's). */
    void parentHierarchyChanged() override { resized(); }
    void paint (juce::Graphics& g) override;
    /** Shows the tempo-synced rate knob instead of the free rate knob when on. */
    void setSyncShown (bool on);
    /** Shows this LFO's wave on its set's trace of the LFO display, shifted by the offset knob when retrigger is
        on, if this group's page is the open one. */
    void updateWaveDisplay (bool retrigger);
    /** The LFO's retrigger switch, read through its value handle. */
    bool isRetriggerOn() const noexcept;

    static constexpr int numKnobs = 5;

    KnobLookAndFeel2 knobLook;
    juce::OwnedArray<MySlider> knobs;
    juce::OwnedArray<juce::Label> nameLabels;
    juce::OwnedArray<KnobParameterAttachment> attachments;
    juce::OwnedArray<juce::Label> valueLabels;
    bool syncFlag = false;

    QuvexSynthAudioProcessor* processor;
    ParametersData* rows;
    int lfoIndex;
    int set;
    WaveFormGUI* waveDisplay;

private:
    /** True when this group's LFO is the one its set shows: its page is open, or it has no page. */
    bool drivesDisplay() const noexcept;

    ValueHandle retriggerHandle = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOSliderGroup)
};

/** Value caption of a knob: whole numbers for stepped rows, two decimals for continuous ones, the entry's name
    for list rows, percentages for "%" rows, then the row's unit. parameter is the knob's parameter (may be null). */
juce::String formatKnobValue (const ParametersData& row, juce::Slider& knob,
                              const juce::RangedAudioParameter* parameter);

/** A knob's value caption: small azure text, centred. */
void setUpValueLabel (juce::Label& label);

/** Fills a knob-group panel: a vertical gradient of the panel colour and a rounded outline. */
void paintGroupBackground (juce::Graphics& g, juce::Component& panel);
/** The header strip behind a group's title. */
void paintGroupHeader (juce::Graphics& g, juce::Component& panel);
