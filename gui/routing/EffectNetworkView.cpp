/*
 * Draws and edits the routing graph of the effect nodes. Each node is a coloured box placed by the
 * processor's X and Y coordinate values, and each switched-on cell of the connection matrix is
 * drawn as a wire with a handle and a level label. The mouse moves boxes, drags new wires from a
 * box onto another box, drags a handle to change that wire's level, and opens menus to delete a
 * wire or choose an effect. Positions and levels are written to parameters through drag. Wiring
 * changes build a new matrix from the live switches and pass it to seyEffectmatrixProcessor. A
 * polling watch compares a snapshot of every routing value so that outside changes get repainted,
 * and the effect panel strip is docked along the bottom.
 */
#include "gui/routing/EffectNetworkView.h"

#include "engine/EffectGraph.h"
#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

namespace
{
// This names the state child where resized stores the window's latest width and height.
const juce::Identifier effectWindowTag{"lastSizeEffectWindow"};

constexpr float arrowThickness = 3.0f;   // px
constexpr float arrowHeadWidth = 10.0f;  // px
constexpr float arrowHeadLength = 20.0f; // px
constexpr float inputStub = 10.0f;       // px, arrow into every box
constexpr float outputStub = 15.0f;      // px, arrow out of every box
constexpr float longStub = 40.0f;        // px, arrows into In and out of Out
constexpr float wireThickness = 2.0f;    // px
constexpr float handleDiameter = 6.0f;   // px
constexpr float boxOutline = 1.0f;       // px
constexpr float targetOutline = 6.0f;    // px, the box a connection is dragged from or onto
constexpr float shadeAmount = 0.4f;      // brighter / darker
constexpr float nameFontHeight = 14.0f;  // at scale 1
constexpr float smallestNameFont = 10.0f;
constexpr float largestNameFont = 21.0f;
constexpr float labelFontHeight = 14.0f; // at scale 1 and above; smaller windows shrink it down to 3/4
constexpr float smallestLabelScale = 0.75f;
constexpr juce::uint8 labelAlpha = 0x99;
constexpr juce::uint8 arcTrackAlpha = 0x80;
constexpr float arcRadius = 15.0f;        // px
constexpr float arcThickness = 3.0f;      // px
constexpr float arcTrackThickness = 1.5f; // px
constexpr float arcTrackEnd = 2.355f;     // rad
constexpr int menuMinimumWidth = 200;     // px
constexpr int watchIntervalMs = 50;       // outside changes are drawn within this

const char* const futureProjectText =
    "Unfortunately not yet implemented in QuvexSynth. You could create different combinations (even selecting the "
    "same effect for all the box). ZelMultiEffect has this feature. But  if this feature is embedded in this "
    "plugin, it seems that it wouldn't be bad.\nif i find a motivation i will do it:-)";

// The head sits at toX, so the arrow points from fromX toward toX.
void drawHorizontalArrow (juce::Graphics& g, float fromX, float toX, float y)
{
    g.drawArrow ({fromX, y, toX, y}, arrowThickness, arrowHeadWidth, arrowHeadLength);
}
} // namespace

//==============================================================================
EffectNetworkView::EffectNetworkView (QuvexSynthAudioProcessor& owner)
    : effectPanel (owner), editMatrix ((size_t) numEffectNodes, std::vector<int> ((size_t) numEffectNodes, 0)),
      processor (owner)
{
    // The view is marked opaque because paint always fills the whole area black first.
    setOpaque (true);
    addAndMakeVisible (effectPanel);
    // While the panel reports a node, that node's box is drawn darker (see paintBox).
    effectPanel.onPanelHighlight = [this] (int node) { setPanelHighlight (node); };

    // Every menu goes through this one function and opens on a 1×1 area at lastPressOnScreen. That
    // position is set in mouseDown before any menu is requested.
    showMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> done)
    {
        juce::PopupMenu shown (menu);
        shown.setLookAndFeel (&getLookAndFeel());
        // Opens at the click, and closes by itself if the window goes away first.
        shown.showMenuAsync (juce::PopupMenu::Options()
                                 .withTargetComponent (this)
                                 .withTargetScreenArea ({lastPressOnScreen.x, lastPressOnScreen.y, 1, 1})
                                 .withMinimumWidth (menuMinimumWidth),
                             std::move (done));
    };
    showFutureProjectMessage = [this]
    {
        // Owned here, so it never outlives the window.
        messageBox = std::make_unique<juce::AlertWindow> ("<Future Project>", futureProjectText,
                                                          juce::MessageBoxIconType::InfoIcon, this);
        messageBox->addButton ("Thanks :-)", 1, juce::KeyPress (juce::KeyPress::returnKey));
        messageBox->setAlwaysOnTop (true); // the routing window itself stays on top
        // The callback only hides the window. The AlertWindow object stays in messageBox until the
        // next message replaces it or the view is destroyed, and the SafePointer skips the
        // callback if the view is already gone.
        messageBox->enterModalState (true, juce::ModalCallbackFunction::create (
                                               [safe = SafePointer<EffectNetworkView> (this)] (int)
                                               {
                                                   if (safe != nullptr && safe->messageBox != nullptr)
                                                       safe->messageBox->setVisible (false);
                                               }));
    };
}

EffectNetworkView::~EffectNetworkView()
{
    // A drag cut short by the window closing is ended with the same call that mouseUp makes.
    drag.endNow();
}

//==============================================================================
routing::Boxes EffectNetworkView::currentBoxes() const
{
    // Boxes are recomputed from the stored coordinates on every call, so they follow changes made
    // elsewhere without any cached layout.
    routing::Boxes boxes;
    const float scale = getScale();
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
        boxes[i] = routing::boxBounds (processor.effectCoordX[i]->load(), processor.effectCoordY[i]->load(), scale);
    return boxes;
}

routing::Switches EffectNetworkView::currentSwitches() const
{
    // A switch counts as on only when its value truncates to exactly 1. A value of 0.9 becomes 0,
    // so it is off.
    routing::Switches switches{};
    for (size_t r = 0; r < (size_t) numEffectNodes; ++r)
        for (size_t c = 0; c < (size_t) numEffectNodes; ++c)
            switches[r][c] = (int) processor.effectConn[r][c]->load() == 1;
    return switches;
}

// This is the part of the view above the effect strip, and dragged boxes are kept within it.
juce::Rectangle<int> EffectNetworkView::graphArea() const noexcept
{
    return getLocalBounds().withTrimmedBottom (routing::panelStripHeight (getHeight(), getScale()));
}

SwitchReader EffectNetworkView::switchReader() const
{
    // The reader captures this, so it must not be used after the view is gone.
    return [this] (int from, int to) { return (int) processor.effectConn[(size_t) from][(size_t) to]->load(); };
}

float EffectNetworkView::levelOf (int source, int destination) const
{
    return processor.effectConnVol[(size_t) source][(size_t) destination]->load();
}

bool EffectNetworkView::checkmatrixLoops (int from, int target) const
{
    return ::checkmatrixLoops (switchReader(), from, target);
}

void EffectNetworkView::pushCurrentSwitches()
{
    // The edit matrix is rebuilt from the live switches before it is sent, so it matches what is
    // drawn.
    editMatrix = readConnectionMatrix (switchReader());
    processor.seyEffectmatrixProcessor (editMatrix);
}

void EffectNetworkView::setPanelHighlight (int node)
{
    // Nothing is repainted when the same node is reported again.
    if (panelHighlight == node)
        return;
    panelHighlight = node;
    repaint();
}

//==============================================================================
void EffectNetworkView::resized()
{
    const float scale = getScale();
    if (auto* owner = EditorLook::ownerOf (*this))
        owner->getEditorLook().globalEffectResizeRatio = scale; // the effect knobs' value readouts grow with it

    // The child is created on the first resize. With a null undo manager the size writes are not
    // undoable.
    auto size = processor.valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr);
    size.setProperty ("width", getWidth(), nullptr);
    size.setProperty ("height", getHeight(), nullptr);

    // The docked strip spans the window, so its panels scale with the window when both call 1000 px scale 1.
    static_assert (EffectPanel::referenceStripWidth == routing::baseWindowWidth);
    const int stripHeight = routing::panelStripHeight (getHeight(), scale);
    effectPanel.setBounds (0, getHeight() - stripHeight, getWidth(), stripHeight);
}

void EffectNetworkView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const auto boxes = currentBoxes();

    for (int i = 0; i < numEffectNodes; ++i)
        paintBox (g, i, boxes[(size_t) i]);

    g.setColour (juce::Colours::black);
    // The font scales with the window within 10 to 21: scale 2 gives 28, clamped to 21, and scale
    // 0.5 gives 7, raised to 10.
    g.setFont (juce::jlimit (smallestNameFont, largestNameFont, nameFontHeight * getScale()));
    for (int i = 0; i < numEffectNodes; ++i)
        g.drawFittedText (effectProcessData[(size_t) i].name, boxes[(size_t) i], juce::Justification::centred, 1);

    g.setColour (juce::Colours::orange);
    // The wire being dragged starts just past the source's output and ends just short of the
    // pointer.
    if (connecting)
    {
        const juce::Point<float> start ((float) (connectionStart.x + routing::wireStartGap), (float) connectionStart.y);
        const juce::Point<float> end ((float) (dragPoint.x - routing::wireEndGap), (float) dragPoint.y);
        g.strokePath (routing::wireCurve (start, end), juce::PathStrokeType (wireThickness));
    }

    // The network's own input and output.
    const auto& in = boxes[nodeIn];
    const auto inY = (float) routing::boxCentre (in).y;
    // Only In gets the long arrow in and only Out the long arrow out, marking where the signal
    // enters and leaves the network.
    drawHorizontalArrow (g, (float) in.getX() - longStub, (float) in.getX(), inY);
    drawHorizontalArrow (g, (float) in.getRight(), (float) in.getRight() + outputStub, inY);
    const auto& out = boxes[nodeOut];
    const auto outY = (float) routing::boxCentre (out).y;
    drawHorizontalArrow (g, (float) out.getX() - inputStub, (float) out.getX(), outY);
    drawHorizontalArrow (g, (float) out.getRight(), (float) out.getRight() + longStub, outY);

    // Connections are drawn last, so wires, handles and labels lie over the boxes.
    const auto switches = currentSwitches();
    for (int r = 0; r < numEffectNodes; ++r)
        for (int c = 0; c < numEffectNodes; ++c)
            if (switches[(size_t) r][(size_t) c])
                paintConnection (g, boxes, r, c);
}

// The outline is drawn in a brighter shade of the box colour. A thick outline marks the drag
// source and the box under the pointer. The panel highlight then fills the box in a darker shade
// over both outlines, and the input and output arrows are drawn last.
void EffectNetworkView::paintBox (juce::Graphics& g, int node, juce::Rectangle<int> box) const
{
    const juce::Colour colour (effectProcessData[(size_t) node].colour);
    g.setColour (colour);
    g.fillRect (box);
    g.setColour (colour.brighter (shadeAmount));
    g.drawRect (box.toFloat(), boxOutline);
    if (node == hoverTarget || node == connectionSource)
    {
        g.setColour (colour);
        g.drawRect (box.toFloat(), targetOutline);
    }
    if (node == panelHighlight)
    {
        g.setColour (colour.darker (shadeAmount));
        g.fillRect (box);
    }
    g.setColour (juce::Colours::orange);
    const auto y = (float) routing::boxCentre (box).y;
    drawHorizontalArrow (g, (float) box.getX() - inputStub, (float) box.getX(), y);
    drawHorizontalArrow (g, (float) box.getRight(), (float) box.getRight() + outputStub, y);
}

void EffectNetworkView::paintConnection (juce::Graphics& g, const routing::Boxes& boxes, int source,
                                         int destination) const
{
    const float level = levelOf (source, destination);
    const auto& from = boxes[(size_t) source];
    const auto& to = boxes[(size_t) destination];

    // The wire's opacity comes from its level and is clamped to 0..1, so a quiet connection shows
    // as a faint wire.
    const auto wireColour = juce::Colours::orange.withAlpha (juce::jlimit (0.0f, 1.0f, routing::wireAlpha (level)));
    g.setColour (wireColour);
    g.strokePath (routing::connectionCurve (from, to), juce::PathStrokeType (wireThickness));

    // The destination's arrows: the input in the wire's colour, the output at full strength.
    const auto y = (float) routing::boxCentre (to).y;
    drawHorizontalArrow (g, (float) to.getX() - inputStub, (float) to.getX(), y);
    g.setColour (juce::Colours::orange);
    drawHorizontalArrow (g, (float) to.getRight(), (float) to.getRight() + outputStub, y);

    const auto handle = routing::handlePoint (from, to).toFloat();
    // fillEllipse takes a top-left corner, so the 6 px dot extends right and down from the handle
    // point.
    g.fillEllipse (handle.x, handle.y, handleDiameter, handleDiameter);

    const bool hovered = hoveredConnection == routing::Connection{source, destination};
    // Labels are dimmed except on the hovered connection, which gets full yellow and a level arc.
    const auto labelColour = hovered ? juce::Colours::yellow : juce::Colours::yellow.withAlpha (labelAlpha);
    const auto label = routing::levelLabelBounds (from, to);
    g.setColour (labelColour);
    // The label font shrinks with the window but never grows: scale 0.5 gives 14 × 0.75 = 10.5,
    // and any scale from 1 up gives 14.
    g.setFont (labelFontHeight * juce::jlimit (smallestLabelScale, 1.0f, getScale()));
    g.drawText (routing::levelText (level), label, juce::Justification::centred, false);

    if (hovered)
    {
        // The arc is centred arcRadius px to the right of the label's left edge, at half the
        // label's height. The level arc runs from -arcTrackEnd to the level's end angle, and the
        // fainter track covers the whole span from -arcTrackEnd to +arcTrackEnd.
        const auto centre = label.getPosition().toFloat().translated (arcRadius, (float) routing::labelHeight / 2);
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, -arcTrackEnd, routing::levelArcEnd (level),
                           true);
        g.strokePath (arc,
                      juce::PathStrokeType (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        juce::Path track;
        track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, -arcTrackEnd, arcTrackEnd, true);
        g.setColour (juce::Colours::yellow.withAlpha (arcTrackAlpha));
        g.strokePath (track, juce::PathStrokeType (arcTrackThickness));
    }
}

//==============================================================================
void EffectNetworkView::mouseMove (const juce::MouseEvent& e)
{
    const auto m = e.getPosition();
    const auto boxes = currentBoxes();
    const auto hovered = routing::handleNear (boxes, currentSwitches(), m);
    // A box is marked as a drop target only while a wire is being dragged and no handle is under
    // the pointer.
    const int target = hovered.isValid() || !connecting ? -1 : routing::boxContaining (boxes, m);
    // Repainting is skipped when neither the hovered handle nor the target changed.
    if (hovered == hoveredConnection && target == hoverTarget)
        return;
    hoveredConnection = hovered;
    hoverTarget = target;
    repaint();
}

void EffectNetworkView::mouseDown (const juce::MouseEvent& e)
{
    const auto m = e.getPosition();
    lastPressOnScreen = e.getScreenPosition();
    const auto boxes = currentBoxes();
    // One press can both start a wire and select a box. Only a press outside every box checks for
    // the delete menu and for a handle grab.
    const auto press = routing::pressAt (boxes, m);

    if (press.connectionSource >= 0)
    {
        connecting = true;
        connectionSource = press.connectionSource;
        connectionStart = press.connectionStart;
        dragPoint = m;
    }

    if (press.box >= 0)
    {
        pressedBox = press.box;
        effectPanel.setFocusEffect (press.box, true);
        // The In and Out boxes get no effect menu.
        if (e.mods.isPopupMenu() && press.box != nodeIn && press.box != nodeOut)
            showEffectMenu();
        repaint();
        return;
    }

    const auto switches = currentSwitches();
    if (e.mods.isPopupMenu())
    {
        const auto near = routing::connectionNearSegment (boxes, switches, m);
        if (near.isValid())
            showDeleteMenu (near);
    }

    grabbedConnection = routing::handleNear (boxes, switches, m);
    // The drag starts here so that the first level step measures from the press.
    lastDragY = (float) m.y;
    repaint();
}

void EffectNetworkView::mouseDrag (const juce::MouseEvent& e)
{
    const auto m = e.getPosition();
    // A grabbed handle takes precedence, so dragging it changes the level without moving a box or
    // a wire.
    if (grabbedConnection.isValid())
    {
        dragLevel ((float) m.y);
        return;
    }
    if (connecting)
    {
        dragPoint = m;
        hoverTarget = routing::boxContaining (currentBoxes(), m);
    }
    if (pressedBox >= 0)
        moveBox (pressedBox, m);
    repaint();
}

void EffectNetworkView::mouseUp (const juce::MouseEvent& e)
{
    // Every drag state is reset on release. A new wire is connected only if the release lands on a
    // box.
    if (pressedBox >= 0)
        effectPanel.setFocusEffect (pressedBox, false);
    drag.endNow();
    pressedBox = -1;
    panelHighlight = -1;
    grabbedConnection = {};
    hoveredConnection = {};

    if (connecting)
    {
        const int target = routing::boxContaining (currentBoxes(), e.getPosition());
        if (target >= 0)
            connect (connectionSource, target);
    }
    connecting = false;
    connectionSource = -1;
    hoverTarget = -1;
    repaint();
}

//==============================================================================
void EffectNetworkView::connect (int from, int to)
{
    auto matrix = connectNodes (switchReader(), from, to);
    // No repaint happens here because mouseUp repaints after calling this.
    if (matrix.empty())
        return; // would close a cycle: refused
    editMatrix = std::move (matrix);
    processor.seyEffectmatrixProcessor (editMatrix);
}

void EffectNetworkView::disconnect (int a, int b)
{
    editMatrix = disconnectNodes (switchReader(), a, b);
    processor.seyEffectmatrixProcessor (editMatrix);
    // The repaint is needed because this runs from the delete menu's callback, after mouseUp has
    // already repainted.
    repaint();
}

void EffectNetworkView::moveBox (int node, juce::Point<int> mouse)
{
    const auto box = currentBoxes()[(size_t) node];
    const auto position = routing::draggedBoxPosition (mouse, {box.getWidth(), box.getHeight()}, graphArea());
    const float scale = getScale();
    auto* x = processor.valueTreeState.getParameter (coordXId (node));
    auto* y = processor.valueTreeState.getParameter (coordYId (node));
    // A missing parameter or a non-positive scale leaves the box where it is, which avoids
    // dividing by zero.
    if (x == nullptr || y == nullptr || scale <= 0.0f)
        return;
    // The pixel position is divided by the scale to give a scale-1 coordinate, then mapped into
    // the parameter's 0..1 range. At scale 1.5, x 300 px becomes 200.
    drag.set (*x, x->convertTo0to1 ((float) position.x / scale));
    drag.set (*y, y->convertTo0to1 ((float) position.y / scale));
}

void EffectNetworkView::dragLevel (float mouseY)
{
    if (auto* level = processor.valueTreeState.getParameter (
            connectionLevelId (grabbedConnection.source, grabbedConnection.destination)))
        drag.set (*level, routing::levelAfterDrag (level->getValue(), lastDragY, mouseY));
    // Storing the latest Y makes each call apply only the movement since the previous one.
    lastDragY = mouseY;
    repaint();
}

//==============================================================================
void EffectNetworkView::showEffectMenu()
{
    juce::PopupMenu menu;
    // The item IDs are the node indices themselves.
    for (int node = nodeReverb; node <= nodeCombFilter; ++node)
        menu.addItem (node, effectProcessData[(size_t) node].name);
    // Any choice, even the effect already in the box, only tells that this is not available yet.
    showMenu (menu,
              [safe = SafePointer<EffectNetworkView> (this)] (int chosen)
              {
                  // A dismissed menu returns 0, so only a picked item opens the message.
                  if (safe != nullptr && chosen > 0 && safe->showFutureProjectMessage)
                      safe->showFutureProjectMessage();
              });
}

void EffectNetworkView::showDeleteMenu (routing::Connection connection)
{
    constexpr int deleteItem = 1;
    juce::PopupMenu menu;
    menu.addItem (deleteItem, "Delete");
    showMenu (menu,
              [safe = SafePointer<EffectNetworkView> (this), connection] (int chosen)
              {
                  if (safe != nullptr && chosen == deleteItem)
                      safe->disconnect (connection.source, connection.destination);
              });
}

//==============================================================================
void EffectNetworkView::setWatchingParameters (bool shouldWatch)
{
    if (shouldWatch)
    {
        // The values already drawn are taken as the baseline, so the first tick does not repaint
        // for them.
        routingValuesChanged(); // start from what is drawn now
        watch.start (watchIntervalMs);
        repaint();
    }
    else
    {
        watch.stop();
    }
}

bool EffectNetworkView::routingValuesChanged()
{
    // The snapshot holds a switch and a level for each matrix cell, plus X and Y for each node.
    // For 4 nodes that is 32 + 8 = 40 slots.
    constexpr size_t count = 2 * numEffectNodes * numEffectNodes + 2 * numEffectNodes;
    if (lastSeenValues.size() != count)
        lastSeenValues.assign (count, -1.0f);
    bool changed = false;
    size_t k = 0;
    const auto see = [&] (float value)
    {
        if (lastSeenValues[k] != value)
        {
            lastSeenValues[k] = value;
            changed = true;
        }
        ++k;
    };
    for (size_t r = 0; r < (size_t) numEffectNodes; ++r)
        for (size_t c = 0; c < (size_t) numEffectNodes; ++c)
        {
            see (processor.effectConn[r][c]->load());
            see (processor.effectConnVol[r][c]->load());
        }
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
    {
        see (processor.effectCoordX[i]->load());
        see (processor.effectCoordY[i]->load());
    }
    return changed;
}

// The view repaints only when some routing value differs from the last snapshot.
void EffectNetworkView::showOutsideChanges()
{
    if (routingValuesChanged())
        repaint();
}
