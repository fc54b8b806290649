#pragma once

// The effect routing window ("Effect Network"): a separate desktop window, created hidden with the editor
// and deleted with it, that holds the network view and the effect panels.

#include "engine/PluginProcessor.h"
#include "gui/EditorLook.h"
#include "gui/KnobLookAndFeel.h"
#include "gui/routing/EffectNetworkView.h"
#include "gui/routing/MyZelListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The "Effect Network" window. Closing it only hides it; its size is kept in the processor's state. */
class MainWindow : public juce::DocumentWindow, public juce::ChangeListener, public EditorLook::Owner
{
public:
    /** Builds the window hidden at the stored size, and registers listener to be told when the window is
        closed or minimised. It draws with `editorLook`, the look of the editor that owns it (one of its own
        when none is given). */
    MainWindow (QuvexSynthAudioProcessor& owner, MyZelListener* listener, EditorLook* editorLook = nullptr);
    ~MainWindow() override;

    /** Showing puts the window on the desktop (once) when there is a display. */
    void setVisible (bool shouldBeVisible) override;
    void closeButtonPressed() override;
    void minimiseButtonPressed() override;
    void visibilityChanged() override;
    /** A program change: draw the new network and hand its switches to the audio thread. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void addWindowListener (MyZelListener* listener);
    void removeWindowListener (MyZelListener* listener);

    /** True when target can be reached from `from` along connections whose switch is exactly 1. */
    bool checkmatrixLoops (int from, int target) const { return view.checkmatrixLoops (from, target); }

    EditorLook& getEditorLook() noexcept override { return *look; }

    /** The content: network view with the effect panels. */
    EffectNetworkView& getView() noexcept { return view; }

    static constexpr int minimumWidth = 750;
    static constexpr int minimumHeight = 450;
    static constexpr int maximumWidth = 12500;
    static constexpr int maximumHeight = 7500;
    static constexpr int initialPosition = 40; // px from the screen's top-left corner

    /** The content size to open with: the stored one, kept to the 5:3 shape, the limits and the screen. */
    static juce::Point<int> sizeToOpen (int storedWidth, int storedHeight, juce::Rectangle<int> screenArea);

private:
    QuvexSynthAudioProcessor& processor;
    EditorLook ownLook;
    EditorLook* look;
    MyLookAndFeelx lookAndFeel;
    EffectNetworkView view;
    std::vector<MyZelListener*> windowListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
