// The effect strip inside a real editor: its mix slider, and the routing window it owns, created hidden
// with the editor, shown and hidden by "Effects Routing", and gone with the editor.

#include "gui/PluginEditor.h"
#include "gui/RoutingTestSupport.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

namespace
{
/** Top-level windows on the desktop with this name. */
int desktopWindowsNamed (const juce::String& name)
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->getName() == name)
            ++count;
    return count;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

TEST (ControlPanel2, RoutingWindowIsHiddenWithTheEditorToggledByTheButtonAndGoneWithTheEditor)
{
    gui_test::allowDesktopWindowsWithoutWindowManager();
    QuvexSynthAudioProcessor processor;
    const int before = desktopWindowsNamed ("Effect Network");
    {
        QuvexSynthAudioProcessorEditor editor (processor);
        auto& strip = editor.controlPanel2;
        auto& window = *strip.effectWindow;
        EXPECT_FALSE (window.isVisible());
        EXPECT_FALSE (strip.routingButton.getToggleState());
        EXPECT_EQ (window.getName(), "Effect Network");
        EXPECT_TRUE (window.isAlwaysOnTop());

        gui_test::click (strip.routingButton);
        EXPECT_TRUE (window.isVisible());
        EXPECT_TRUE (strip.routingButton.getToggleState());
        EXPECT_EQ (window.isOnDesktop(), hasDisplay());
        EXPECT_EQ (desktopWindowsNamed ("Effect Network"), before + (hasDisplay() ? 1 : 0));

        gui_test::click (strip.routingButton);
        EXPECT_FALSE (window.isVisible());
        EXPECT_FALSE (strip.routingButton.getToggleState());

        // Closed with its own close button: the button follows.
        gui_test::click (strip.routingButton);
        window.closeButtonPressed();
        EXPECT_FALSE (window.isVisible());
        EXPECT_FALSE (strip.routingButton.getToggleState());

        gui_test::click (strip.routingButton); // left open when the editor closes
        EXPECT_TRUE (window.isVisible());
    }
    EXPECT_EQ (desktopWindowsNamed ("Effect Network"), before);
}

TEST (ControlPanel2, RoutingWindowOpensAtTheStoredSize)
{
    QuvexSynthAudioProcessor processor;
    auto stored = processor.valueTreeState.state.getOrCreateChildWithName ("lastSizeEffectWindow", nullptr);
    stored.setProperty ("width", 1200, nullptr).setProperty ("height", 720, nullptr);
    QuvexSynthAudioProcessorEditor editor (processor);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // The stored size, unless the screen is too small for it.
    const auto expected =
        MainWindow::sizeToOpen (1200, 720, display != nullptr ? display->userArea : juce::Rectangle<int>());
    const auto& view = editor.controlPanel2.effectWindow->getView();
    EXPECT_EQ (view.getWidth(), expected.x);
    EXPECT_EQ (view.getHeight(), expected.y);
    EXPECT_EQ ((int) stored.getProperty ("width"), expected.x);
}

TEST (ControlPanel2, MixSliderIsBoundToTheDryWetParameter)
{
    QuvexSynthAudioProcessor processor;
    QuvexSynthAudioProcessorEditor editor (processor);
    auto& slider = editor.controlPanel2.dryWetSlider;
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
    slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (gui_test::valueOf (processor, "EFFECTDRYWET"), 0.25f);
    gui_test::setValue (processor, "EFFECTDRYWET", 0.75f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.75);
    EXPECT_EQ (editor.controlPanel2.mixLabel.getText(), "DRY           EFFECT MIX           WET");
}
