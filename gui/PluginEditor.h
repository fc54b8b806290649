#pragma once

#include "engine/PluginProcessor.h"
#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"
#include "gui/KnobLookAndFeel.h"
#include "gui/SlidersGroup.h"
#include "gui/analysers/SimpleVueMeter.h"
#include "gui/analysers/SpectrumView.h"
#include "gui/analysers/Visualiser.h"
#include "gui/displays/ADSRGui.h"
#include "gui/displays/FilterFreqGui.h"
#include "gui/displays/WaveFormGUI.h"
#include "gui/pages/FilterGUI.h"
#include "gui/pages/LFOTabbedComponent.h"
#include "gui/strips/ControlPanel.h"
#include "gui/strips/ControlPanel2.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <memory>

/** The instrument's main window: top bar, two oscillator lines with a display row between them, the bottom row
    with the "Algorithms" group and the analysers, and the on-screen keyboard. Size and panel colours are kept in
    the processor's state tree. */
class QuvexSynthAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Slider::Listener,
                                       public juce::Timer,
                                       public juce::Button::Listener,
                                       public juce::ChangeListener,
                                       public EditorLook::Owner
{
public:
    explicit QuvexSynthAudioProcessorEditor (QuvexSynthAudioProcessor& owner);
    ~QuvexSynthAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Lays out oscillator line 0 or 1 inside area, taking the groups from its left. */
    void resizeLine (int line, juce::Rectangle<int>& area);

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    EditorLook& getEditorLook() noexcept override { return look; }

    /** The "Lights" strip: dragging along it sets the display overlay from black to white. */
    class ColourPanel : public juce::Component
    {
    public:
        ColourPanel (QuvexSynthAudioProcessor* owner, QuvexSynthAudioProcessorEditor* editorWindow)
            : processor (owner), editor (editorWindow)
        {
        }
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override { setOverlayFrom (e); }
        void mouseDrag (const juce::MouseEvent& e) override { setOverlayFrom (e); }

    private:
        void setOverlayFrom (const juce::MouseEvent& e);

        QuvexSynthAudioProcessor* processor;
        QuvexSynthAudioProcessorEditor* editor;
    };

    /** This window's scale and colours (and its routing window's): declared first, every panel reads it. */
    EditorLook look;

    // Displays of the display row (envelopes, filter response, waveforms), shared by both oscillator lines.
    ADSRGui ampEnvelopeDisplay, filterEnvelopeDisplay;
    FilterFreqGui filterResponseDisplay;
    WaveFormGUI oscWaveDisplay{display_geometry::waveTraceOscillator}, lfoWaveDisplay{display_geometry::waveTraceLfo};

    QuvexSynthAudioProcessor& processor;
    int knobGap = 0;         // px between knob columns
    float knobWidth = 44.0f; // px per knob column, scaled by look.globalResizeRatio at layout

    // Oscillator lines: index 0 = set 1, 1 = set 2.
    std::array<std::unique_ptr<SliderGroup>, 2> ampGroups, filterEnvelopeGroups, oscGroups;
    std::array<std::unique_ptr<FilterGUI>, 2> filterPages;
    std::array<std::unique_ptr<LFOTabbedComponent>, 2> lfoPages;

    std::unique_ptr<SliderGroup> algorithmsGroup;
    VisualiserRect oscilloscope;
    SimpleVueMeter levelMeter;
    std::unique_ptr<SpectrumView> spectrumAnalyser;
    std::unique_ptr<ControlPanel> controlPanel;
    ControlPanel2 controlPanel2;
    juce::MidiKeyboardComponent keyboard;
    juce::Label title;
    ColourPanel lightsStrip;
    juce::TextButton selectColourButton{"Select Colour"};
    juce::TextButton pedalButton{"PEDAL ON!!"};
    juce::HyperlinkButton link;
    int blinkCounter = 0;

private:
    juce::Component::SafePointer<juce::ColourSelector> openColourSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuvexSynthAudioProcessorEditor)
};
