// The routing window edited with synthetic mouse events, on a real window bound to a real processor:
// connections, refused cycles, level and box drags, "Delete", the effect menu, what a host hears of it,
// and the panels' link to the boxes.

#include "gui/GuiTestSupport.h"
#include "gui/routing/MainWindow.h"
#include "support/DesktopWindows.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <vector>

using gui_test::valueOf;

namespace
{
using Point = juce::Point<float>;

/** What a host sees of the processor's parameters: values and gestures, by parameter identifier. */
struct HostRecorder : public juce::AudioProcessorListener
{
    struct Event
    {
        juce::String kind; // "begin", "value", "end"
        juce::String id;
        float value = 0.0f; // normalised, for "value"
    };

    explicit HostRecorder (QuvexSynthAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    juce::String idOf (int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->paramID;
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({"value", idOf (index), value});
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({"begin", idOf (index)});
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({"end", idOf (index)});
    }

    /** The kinds of events for one parameter, in order ("begin value value end"). */
    juce::String sequenceFor (const juce::String& id) const
    {
        juce::StringArray kinds;
        for (const auto& e : events)
            if (e.id == id)
                kinds.add (e.kind);
        return kinds.joinIntoString (" ");
    }

    QuvexSynthAudioProcessor& processor;
    std::vector<Event> events;
};

struct RecordingListener : public MyZelListener
{
    int calls = 0;
    void effectWindowsChange() override { ++calls; }
};

/** A prepared processor and its routing window at 1000 x 600 (scale 1), with the boxes placed on a grid:
    In (50, 50), Out (850, 50); the effects in two rows of five from (100, 150), 150 px apart. */
class RoutingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        place (nodeIn, 50, 50);
        place (nodeOut, 850, 50);
        for (int node = nodeReverb; node <= nodeCombFilter; ++node)
            place (node, 100 + 150 * ((node - 1) % 5), 150 + 100 * ((node - 1) / 5));
        window = std::make_unique<MainWindow> (processor, &windowListener);
        view().setSize (1000, 600);
        view().showMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> done)
        {
            shownMenus.add (itemsOf (menu));
            menuCallback = std::move (done);
        };
        view().showFutureProjectMessage = [this] { ++messagesShown; };
        block(); // the window's first push is taken
    }

    EffectNetworkView& view() { return window->getView(); }

    void place (int node, int x, int y)
    {
        test_support::setParameter (processor, coordXId (node), (float) x);
        test_support::setParameter (processor, coordYId (node), (float) y);
    }

    static juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text);
        return items;
    }

    /** Centre and output point of a node's box (scale 1). */
    juce::Point<int> centreOf (int node) { return routing::boxCentre (view().currentBoxes()[(size_t) node]); }
    juce::Point<int> outputOf (int node) { return routing::outputPoint (view().currentBoxes()[(size_t) node]); }

    juce::MouseEvent at (juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        return gui_test::mouseEventAt (view(), p.toFloat(), mods);
    }

    /** Press, drag through the given points, release at the last. */
    void gesture (juce::Point<int> from, std::initializer_list<juce::Point<int>> path)
    {
        view().mouseDown (at (from, juce::ModifierKeys::leftButtonModifier));
        auto last = from;
        for (auto p : path)
        {
            view().mouseDrag (at (p, juce::ModifierKeys::leftButtonModifier));
            last = p;
        }
        view().mouseUp (at (last));
    }

    /** A connection drag from a point 8 px right of from's output point, dropped on to's centre. */
    void connectByMouse (int from, int to) { gesture (outputOf (from) + juce::Point<int> (8, 0), {centreOf (to)}); }

    void rightClick (juce::Point<int> p)
    {
        view().mouseDown (at (p, juce::ModifierKeys::rightButtonModifier));
        view().mouseUp (at (p));
    }

    float switchOf (int from, int to) { return processor.getHandle (connectionSwitchId (from, to))->load(); }
    float levelOf (int from, int to) { return processor.getHandle (connectionLevelId (from, to))->load(); }

    void block()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    QuvexSynthAudioProcessor processor;
    RecordingListener windowListener;
    std::unique_ptr<MainWindow> window;
    juce::Array<juce::StringArray> shownMenus;
    std::function<void (int)> menuCallback;
    int messagesShown = 0;
};
} // namespace

TEST_F (RoutingWindow, DraggingFromAnOutputOntoABoxConnectsAndTheNextBlockRebuildsTheGraph)
{
    view().mouseDown (at (outputOf (nodeIn) + juce::Point<int> (8, 0), juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (view().connecting);
    EXPECT_EQ (view().connectionSource, nodeIn);
    view().mouseDrag (at (centreOf (nodeReverb), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (view().hoverTarget, nodeReverb);
    view().mouseUp (at (centreOf (nodeReverb)));

    EXPECT_FALSE (view().connecting);
    EXPECT_EQ (view().connectionSource, -1);
    EXPECT_EQ (view().hoverTarget, -1);
    EXPECT_EQ (switchOf (nodeIn, nodeReverb), 1.0f);
    EXPECT_EQ (switchOf (nodeReverb, nodeIn), 0.0f);
    EXPECT_EQ (switchOf (nodeIn, nodeOut), 1.0f); // untouched
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeReverb], 0);

    block();
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeReverb], 1);
    EXPECT_EQ (processor.effectCounts[nodeReverb].count, 1);
}

TEST_F (RoutingWindow, DropsThatWouldCloseACycleOrLandOutsideABoxChangeNothing)
{
    connectByMouse (nodeIn, nodeReverb);
    connectByMouse (nodeReverb, nodeDelay);
    ASSERT_EQ (switchOf (nodeReverb, nodeDelay), 1.0f);

    connectByMouse (nodeDelay, nodeReverb); // direct reverse
    connectByMouse (nodeDelay, nodeIn);     // through Reverb
    connectByMouse (nodeReverb, nodeIn);    // reverse of In -> Reverb
    EXPECT_EQ (switchOf (nodeDelay, nodeReverb), 0.0f);
    EXPECT_EQ (switchOf (nodeDelay, nodeIn), 0.0f);
    EXPECT_EQ (switchOf (nodeReverb, nodeIn), 0.0f);
    EXPECT_EQ (switchOf (nodeReverb, nodeDelay), 1.0f);
    EXPECT_EQ (switchOf (nodeIn, nodeReverb), 1.0f);

    // Released on the box it started from, or on empty space: no connection.
    gesture (outputOf (nodeChorus) + juce::Point<int> (8, 0), {centreOf (nodeChorus)});
    gesture (outputOf (nodeChorus) + juce::Point<int> (8, 0), {{600, 320}});
    for (int to = 0; to < numEffectNodes; ++to)
        EXPECT_EQ (switchOf (nodeChorus, to), 0.0f) << to;
    EXPECT_FALSE (view().connecting);
}

TEST_F (RoutingWindow, TwoConnectionsMadeWithoutAudioBetweenThemBothReachTheGraph)
{
    connectByMouse (nodeIn, nodeChorus);
    connectByMouse (nodeChorus, nodeOut);
    EXPECT_EQ (switchOf (nodeIn, nodeChorus), 1.0f);
    EXPECT_EQ (switchOf (nodeChorus, nodeOut), 1.0f);
    block();
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeChorus], 1);
    EXPECT_EQ (processor.effectMatrix[nodeChorus][nodeOut], 1);
    EXPECT_EQ (processor.effectCounts[nodeOut].count, 2);
}

TEST_F (RoutingWindow, HandleDraggedUpFiftyPixelsFromPointNineFiveReachesOne)
{
    const auto handle = routing::handlePoint (view().currentBoxes()[nodeIn], view().currentBoxes()[nodeOut]);
    ASSERT_FLOAT_EQ (levelOf (nodeIn, nodeOut), 0.95f);
    view().mouseDown (at (handle, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (view().grabbedConnection, (routing::Connection{nodeIn, nodeOut}));
    // 0.95 is 0.9495 normalised; 50 px up adds 0.5: past the top, so 1.
    view().mouseDrag (at (handle - juce::Point<int> (0, 50), juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (levelOf (nodeIn, nodeOut), 1.0f);
    // 10 px back down from there: 1 - 0.1 normalised = 0.01 + 0.9 x 0.99.
    view().mouseDrag (at (handle - juce::Point<int> (0, 40), juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (levelOf (nodeIn, nodeOut), 0.01f + 0.9f * 0.99f, 1e-5f);
    view().mouseUp (at (handle - juce::Point<int> (0, 40)));
    EXPECT_FALSE (view().grabbedConnection.isValid());
}

TEST_F (RoutingWindow, BoxDragFollowsTheMouseAndStopsAtTheEdges)
{
    const auto start = centreOf (nodeReverb); // (135, 170)
    view().mouseDown (at (start, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (view().pressedBox, nodeReverb);
    EXPECT_TRUE (view().effectPanel.reverb.hasTitleFocus());

    view().mouseDrag (at ({400, 300}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (valueOf (processor, "XCOORD1"), 365.0f);
    EXPECT_EQ (valueOf (processor, "YCOORD1"), 280.0f);
    // Far right: the centre stops half a box before the edge, so the box ends at it.
    view().mouseDrag (at ({5000, 300}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (valueOf (processor, "XCOORD1"), 1000.0f - 70.0f);
    // Far down: the box stays above the panels (graph area 1000 x 350).
    view().mouseDrag (at ({500, 5000}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (valueOf (processor, "YCOORD1"), 350.0f - 40.0f);
    view().mouseDrag (at ({-80, -80}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (valueOf (processor, "XCOORD1"), 0.0f);
    EXPECT_EQ (valueOf (processor, "YCOORD1"), 0.0f);
    view().mouseUp (at ({-80, -80}));
    EXPECT_EQ (view().pressedBox, -1);
    EXPECT_FALSE (view().effectPanel.reverb.hasTitleFocus());
}

TEST_F (RoutingWindow, BoxDragAtTheLargerSizeStoresUnscaledPositions)
{
    view().setSize (1500, 900);
    view().mouseDown (at (centreOf (nodeDelay), juce::ModifierKeys::leftButtonModifier));
    view().mouseDrag (at ({600, 300}, juce::ModifierKeys::leftButtonModifier));
    // Boxes are 105 x 60: top-left (600 - 52, 300 - 30) in pixels, stored / 1.5 (whole units).
    EXPECT_EQ (valueOf (processor, "XCOORD2"), (float) juce::roundToInt (548.0f / 1.5f));
    EXPECT_EQ (valueOf (processor, "YCOORD2"), 180.0f);
    view().mouseUp (at ({600, 300}));
}

TEST_F (RoutingWindow, RightClickBesideTheCentreLineOffersDeleteWhichRemovesBothDirections)
{
    // Reverb (135, 170) and Decimator (135, 270) one above the other; the host also switched on the reverse
    // direction (a cycle from outside).
    connectByMouse (nodeReverb, nodeDecimator);
    test_support::setParameter (processor, connectionSwitchId (nodeDecimator, nodeReverb), 1.0f);
    ASSERT_EQ (switchOf (nodeReverb, nodeDecimator), 1.0f);

    rightClick ({135 + 8, 220 + 15}); // 8 px beside the straight segment, far from the drawn curve
    ASSERT_EQ (shownMenus.size(), 1);
    EXPECT_EQ (shownMenus[0], juce::StringArray ("1:Delete"));
    menuCallback (1);
    EXPECT_EQ (switchOf (nodeReverb, nodeDecimator), 0.0f);
    EXPECT_EQ (switchOf (nodeDecimator, nodeReverb), 0.0f);

    rightClick ({135 + 8, 220 + 15}); // nothing connected there any more
    rightClick ({700, 320});          // empty space
    EXPECT_EQ (shownMenus.size(), 1);
}

TEST_F (RoutingWindow, DismissingTheDeleteMenuKeepsTheConnection)
{
    rightClick ({400, 60}); // 10 px above the In -> Out centre line (y 70): not closer than 10
    EXPECT_EQ (shownMenus.size(), 0);
    rightClick ({400, 62});
    ASSERT_EQ (shownMenus.size(), 1);
    menuCallback (0);
    EXPECT_EQ (switchOf (nodeIn, nodeOut), 1.0f);
}

TEST_F (RoutingWindow, EffectMenuOnEffectBoxesOnlyAndEveryChoiceOnlyShowsTheMessage)
{
    rightClick (centreOf (nodeIn));
    rightClick (centreOf (nodeOut));
    EXPECT_EQ (shownMenus.size(), 0);

    rightClick (centreOf (nodeDelay));
    ASSERT_EQ (shownMenus.size(), 1);
    EXPECT_EQ (shownMenus[0].size(), 10);
    EXPECT_EQ (shownMenus[0][0], "1:Reverb");
    EXPECT_EQ (shownMenus[0][9], "10:CombFilter");
    menuCallback (nodeDelay); // the effect already in the box
    EXPECT_EQ (messagesShown, 1);
    menuCallback (0); // dismissed
    EXPECT_EQ (messagesShown, 1);
    for (int to = 0; to < numEffectNodes; ++to)
        EXPECT_EQ (switchOf (nodeDelay, to), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "XCOORD2"), 250.0f);
}

TEST_F (RoutingWindow, HostHearsConnectionsLevelDragsAndBoxMovesWithGestures)
{
    HostRecorder host (processor);
    connectByMouse (nodeIn, nodePhaser);
    EXPECT_EQ (host.sequenceFor ("EFFECTCONN0-4"), "begin value end");
    EXPECT_EQ (host.sequenceFor ("EFFECTCONN4-0"), ""); // unchanged switches are not sent

    const auto handle = routing::handlePoint (view().currentBoxes()[nodeIn], view().currentBoxes()[nodePhaser]);
    gesture (handle, {handle + juce::Point<int> (0, 10), handle + juce::Point<int> (0, 30)});
    EXPECT_EQ (host.sequenceFor ("PAREFFECTCONNVOL0-4"), "begin value value end");
    EXPECT_NEAR (host.events[host.events.size() - 2].value, (0.95f - 0.01f) / 0.99f - 0.3f, 1e-5f);
    EXPECT_NEAR (levelOf (nodeIn, nodePhaser), 0.01f + ((0.95f - 0.01f) / 0.99f - 0.3f) * 0.99f, 1e-5f);

    host.events.clear();
    gesture (centreOf (nodeChorus), {{420, 200}, {440, 210}});
    EXPECT_EQ (host.sequenceFor ("XCOORD3"), "begin value value end");
    EXPECT_EQ (host.sequenceFor ("YCOORD3"), "begin value value end");

    // A click that moves nothing opens no gesture.
    host.events.clear();
    gesture (centreOf (nodeChorus), {});
    EXPECT_TRUE (host.events.empty());
}

TEST_F (RoutingWindow, HoverShowsTheLevelArcOnlyNearAHandle)
{
    const auto handle = routing::handlePoint (view().currentBoxes()[nodeIn], view().currentBoxes()[nodeOut]);
    view().mouseMove (at (handle + juce::Point<int> (0, 19)));
    EXPECT_EQ (view().hoveredConnection, (routing::Connection{nodeIn, nodeOut}));
    view().mouseMove (at (handle + juce::Point<int> (0, 20)));
    EXPECT_FALSE (view().hoveredConnection.isValid());
}

TEST_F (RoutingWindow, PressingAPanelDarkensItsBoxUntilReleased)
{
    auto& knob = *view().effectPanel.phaser.findKnob ("PHASERRATE");
    const auto press = gui_test::mouseEventAt (knob, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
    view().effectPanel.phaser.getPressListener().mouseDown (press);
    EXPECT_EQ (view().panelHighlight, nodePhaser);
    view().effectPanel.phaser.getPressListener().mouseUp (press);
    EXPECT_EQ (view().panelHighlight, -1);
}

TEST_F (RoutingWindow, ProgramChangeHandsTheNewSwitchesToTheAudioThread)
{
    auto program = processor.makeProgramFromCurrentState ("Routed");
    program.connections[nodeIn][nodeOut] = 0;
    program.connections[nodeIn][nodeTremolo] = 1;
    program.connections[nodeTremolo][nodeOut] = 1;
    processor.programs.clear();
    processor.programs.push_back (std::make_unique<QuvexSynthProgram> (program));
    processor.setCurrentProgram (1);
    processor.programChangeBroadcaster.dispatchPendingMessages();
    block();
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeTremolo], 1);
    EXPECT_EQ (processor.effectMatrix[nodeIn][nodeOut], 0);
    EXPECT_EQ (view().editMatrix[nodeTremolo][nodeOut], 1);
}

TEST_F (RoutingWindow, CloseAndMinimiseTellTheListeners)
{
    gui_test::allowDesktopWindowsWithoutWindowManager();
    window->setVisible (true);
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (windowListener.calls, 1);
    window->minimiseButtonPressed();
    EXPECT_EQ (windowListener.calls, 2);
}
