/*
 * ADSRDrawGui paints one envelope from four fractions through display_geometry::envelopeShape, and
 * ADSRGui stacks two of them and turns mouse drags into knob moves. A press takes the set from the
 * mouse buttons, picks the handle nearest the press on that set's curve, and begins an edit with
 * the knobs' undo manager. Each drag step then moves the sustain knob with vertical movement and
 * the picked handle's knob with horizontal movement, through moveKnob.
 */
#include "gui/displays/ADSRGui.h"

namespace
{
constexpr juce::uint8 curveAlpha = 0xb2;
constexpr juce::uint8 shadowAlpha = 0x26;
constexpr float guideOpacity = 0.26f;
constexpr float dotSize = 4.0f; // px, handle markers along the top edge
constexpr float strokeThickness = 2.0f;
// For example, on a display 200 px wide a 50 px drag moves a knob by 50 * 4 * maximum / 200 = its
// whole maximum.
constexpr float dragSpan = 4.0f; // a drag across a quarter of the display spans a knob's whole range
} // namespace

ADSRDrawGui::ADSRDrawGui (int set) : setFlag (set)
{
    setInterceptsMouseClicks (false, false); // the display handles the mouse
    setBufferedToImage (true);               // redrawn only when the envelope or the size changes
}

void ADSRDrawGui::setFractions (double a, double d, double s, double r)
{
    // Exact comparison: unchanged fractions skip the repaint, so the cached image is reused.
    if (a == attack && d == decay && s == sustain && r == release)
        return;
    attack = a;
    decay = d;
    sustain = s;
    release = r;
    repaint();
}

display_geometry::EnvelopeShape ADSRDrawGui::getShape() const noexcept
{
    return display_geometry::envelopeShape (getWidth(), getHeight(), attack, decay, sustain, release);
}

void ADSRDrawGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto shape = getShape();
    const auto top = (float) display_geometry::envelopeTop;
    const auto sustainY = (float) shape.sustainY;

    // Axes along the left and bottom edges.
    g.setColour (juce::Colours::white);
    g.drawLine (0.0f, h, w, h);
    g.drawLine (0.0f, 0.0f, 0.0f, h);

    juce::Path curve;
    // The path starts at bottom left, climbs to the peak at attackX, falls to the sustain level,
    // holds there, then drops to the bottom at releaseEndX.
    curve.startNewSubPath (0.0f, h);
    curve.lineTo ((float) shape.attackX, top);
    curve.lineTo ((float) shape.decayEndX, sustainY);
    curve.lineTo ((float) shape.sustainEndX, sustainY);
    curve.lineTo ((float) shape.releaseEndX, h);

    const auto base = setFlag == 1 ? juce::Colours::orangered : juce::Colours::yellow;
    g.setColour (base.withAlpha (curveAlpha));
    // The dots are centred on the top edge, so only their lower half lies inside the component.
    for (const int x : {shape.attackX, shape.decayEndX, shape.sustainEndX})
        g.fillEllipse ((float) x - dotSize / 2.0f, -dotSize / 2.0f, dotSize, dotSize);
    g.strokePath (curve,
                  juce::PathStrokeType (strokeThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::DropShadow (base.withAlpha (shadowAlpha), 1, {0, 1}).drawForPath (g, curve);

    // Faint guides from the handles down to the bottom edge.
    g.setOpacity (guideOpacity);
    // The guides keep the curve's colour at the reduced opacity set just above.
    g.drawLine ((float) shape.attackX, -dotSize / 2.0f, (float) shape.attackX, h);
    g.drawLine ((float) shape.decayEndX, sustainY, (float) shape.decayEndX, h);
    g.drawLine ((float) shape.sustainEndX, sustainY, (float) shape.sustainEndX, h);
}

//==============================================================================
ADSRGui::ADSRGui() : EditableDisplay ("ADSR")
{
    for (int set = 0; set < 2; ++set)
    {
        curves[(size_t) set] = std::make_unique<ADSRDrawGui> (set);
        // Set 2 is added after set 1, so it is drawn on top.
        addAndMakeVisible (*curves[(size_t) set]); // set 2 over set 1
    }
}

void ADSRGui::setEnvelopeKnobs (int set, MySlider* attackKnob, MySlider* decayKnob, MySlider* sustainKnob,
                                MySlider* releaseKnob)
{
    // Any other set number is ignored.
    if (set != 0 && set != 1)
        return;
    const auto s = (size_t) set;
    // Slots interleave the two sets: decay of set 2 sits at 2 + 1 = 3.
    knobs[attackSlot + s] = attackKnob;
    knobs[decaySlot + s] = decayKnob;
    knobs[sustainSlot + s] = sustainKnob;
    knobs[releaseSlot + s] = releaseKnob;
}

MySlider* ADSRGui::knob (int slot, int set) const noexcept
{
    // SafePointer returns null once the knob has been deleted; each caller checks for it.
    return knobs[(size_t) (slot + set)].getComponent();
}

void ADSRGui::resized()
{
    display_frame::placeCurves (*this, *curves[0], *curves[1]);
}

void ADSRGui::mouseDown (const juce::MouseEvent& e)
{
    const int set = setFromButtons (e.mods);
    auto& curve = getCurve (set);
    // The press position is taken in the chosen curve's coordinates, so it matches the points of
    // its shape.
    dragTarget =
        display_geometry::envelopeDragTarget (e.getEventRelativeTo (&curve).position.x, curve.getShape(), dragTarget);

    // The sustain knob serves only to reach the value-tree state; without it, or without a state,
    // the edit begins with no undo manager.
    auto* anyKnob = knob (sustainSlot, set);
    auto* state = anyKnob != nullptr ? anyKnob->getValueTreeState() : nullptr;
    beginEdit (e, state != nullptr ? state->undoManager : nullptr);
}

void ADSRGui::mouseDrag (const juce::MouseEvent& e)
{
    const auto delta = takeDragDelta (e);
    const int set = getSelectedSet();
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    // A zero size would divide by zero below.
    if (w <= 0.0 || h <= 0.0)
        return;

    if (auto* sustainKnob = knob (sustainSlot, set))
        moveKnob (sustainKnob, sustainKnob->getValue() - (double) delta.y * sustainKnob->getMaximum() / h);

    // Any handle other than decay or release moves the attack knob.
    const int slot = dragTarget == display_geometry::envelopeTargetDecay     ? decaySlot
                     : dragTarget == display_geometry::envelopeTargetRelease ? releaseSlot
                                                                             : attackSlot;
    if (auto* target = knob (slot, set))
        moveKnob (target, target->getValue() + (double) delta.x * dragSpan * target->getMaximum() / w);
}
