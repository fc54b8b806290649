#pragma once

// The effect strip of the main window: the dry/effect mix and the button that shows or hides the effect
// routing window, which this strip creates and owns.

#include "engine/PluginProcessor.h"
#include "gui/KnobLookAndFeel.h"
#include "gui/attachments/PolledAttachments.h"
#include "gui/routing/MainWindow.h"
#include "gui/routing/MyZelListener.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** "DRY ... EFFECT MIX ... WET" slider and the "Effects Routing" toggle; owns the routing window. */
class ControlPanel2 : public juce::Component, public MyZelListener
{
public:
    /** The routing window it owns draws with `editorLook` (the editor's; one of its own when none is given). */
    explicit ControlPanel2 (QuvexSynthAudioProcessor& owner, EditorLook* editorLook = nullptr);
    ~ControlPanel2() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The routing window was closed or minimised: the toggle follows its visibility. */
    void effectWindowsChange() override;

    /** Repaints the routing window (panel colours changed). */
    void repaintRoutingWindow();

    QuvexSynthAudioProcessor& processor;
    juce::TextButton routingButton{"Effects Routing"};
    juce::Slider dryWetSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    juce::Label mixLabel;
    /** The routing window: created hidden with the strip, deleted with it. */
    std::unique_ptr<MainWindow> effectWindow;

private:
    MyLookAndFeel lookAndFeel;
    std::unique_ptr<KnobParameterAttachment> dryWetAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlPanel2)
};
