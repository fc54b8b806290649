#pragma once

// The content of the effect routing window: the network drawn as boxes and wires above the docked effect
// panels, and every mouse edit of it (connect, disconnect, levels, box positions).

#include "engine/PluginProcessor.h"
#include "gui/attachments/EditorClock.h"
#include "gui/attachments/ParameterGestures.h"
#include "gui/effectpanels/EffectPanel.h"
#include "gui/routing/RoutingGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The effect network as boxes and wires, edited with the mouse, with the effect panels docked under it.
    Every edit is written through the parameters' host notification (drags inside a gesture). */
class EffectNetworkView : public juce::Component
{
public:
    explicit EffectNetworkView (QuvexSynthAudioProcessor& owner);
    ~EffectNetworkView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    /** True when target can be reached from `from` along connections whose switch is exactly 1. */
    bool checkmatrixLoops (int from, int target) const;
    /** Copies the switches into editMatrix and pushes it whole (at creation and after a program change). */
    void pushCurrentSwitches();

    /** The boxes as they are drawn now (from the position parameters and the window's scale). */
    routing::Boxes currentBoxes() const;
    /** Which connections are switched on now. */
    routing::Switches currentSwitches() const;
    /** The window's scale (width / 1000). */
    float getScale() const noexcept { return routing::scaleForWidth (getWidth()); }
    /** The area above the panels, in which the boxes live. */
    juce::Rectangle<int> graphArea() const noexcept;

    /** Darkens node's box while its panel is pressed (-1: none). */
    void setPanelHighlight (int node);

    /** Starts or stops following changes made outside the window (host automation, generic views):
        only while the window is shown. */
    void setWatchingParameters (bool shouldWatch);

    /** Shows a popup menu and calls back with the chosen item id (0 when dismissed). Replaceable, so that
        tests can pick an item. */
    std::function<void (const juce::PopupMenu&, std::function<void (int)>)> showMenu;
    /** Shows the message of the effect menu. Replaceable, so that tests can see it. */
    std::function<void()> showFutureProjectMessage;

    EffectPanel effectPanel;

    // Interaction state (read by tests).
    bool connecting = false;
    int connectionSource = -1;
    juce::Point<int> connectionStart, dragPoint;
    int hoverTarget = -1;
    int pressedBox = -1;
    int panelHighlight = -1;
    routing::Connection grabbedConnection, hoveredConnection;
    float lastDragY = 0.0f;
    std::vector<std::vector<int>> editMatrix;

private:
    /** Draws what host automation, a host's generic view or another editor moved. */
    void showOutsideChanges();
    void paintBox (juce::Graphics& g, int node, juce::Rectangle<int> box) const;
    void paintConnection (juce::Graphics& g, const routing::Boxes& boxes, int source, int destination) const;
    void showEffectMenu();
    void showDeleteMenu (routing::Connection connection);
    void connect (int from, int to);
    void disconnect (int a, int b);
    void moveBox (int node, juce::Point<int> mouse);
    void dragLevel (float mouseY);
    float levelOf (int source, int destination) const;
    SwitchReader switchReader() const;
    /** Compares every routing parameter with its value when last seen; true when any changed. */
    bool routingValuesChanged();

    static constexpr int tooltipDelayMs = 700;

    QuvexSynthAudioProcessor& processor;
    DragGesture drag; // box and level drags, which write their parameters directly
    juce::Point<int> lastPressOnScreen;
    std::vector<float> lastSeenValues;
    EditorClock::Task watch{*this, [this] { showOutsideChanges(); }};
    std::unique_ptr<juce::AlertWindow> messageBox;
    juce::TooltipWindow tooltips{this, tooltipDelayMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectNetworkView)
};
