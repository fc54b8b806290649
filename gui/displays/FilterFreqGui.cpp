/*
 * Draws and edits the filter response display. Each FilterFreqDrawGui plots one set's response
 * column by column from the display_geometry functions and caches the result as an image until
 * setResponse changes cutoff, resonance or type. FilterFreqGui stacks both curves inside the
 * shared frame and keeps the two sets' cutoff and Q knobs. On a drag it turns mouse movement into
 * knob changes, which reach the parameters through the knobs themselves.
 */
#include "gui/displays/FilterFreqGui.h"

FilterFreqDrawGui::FilterFreqDrawGui (int set) : setFlag (set)
{
    setInterceptsMouseClicks (false, false); // the display handles the mouse
    setBufferedToImage (true);               // redrawn only when the response or the size changes
}

void FilterFreqDrawGui::setResponse (double cutoff, double resonance, int type)
{
    // Exact comparison; an identical call leaves the cached image untouched.
    if (cutoff == fc && resonance == q && type == filterType)
        return;
    fc = cutoff;
    q = resonance;
    filterType = type;
    repaint();
}

void FilterFreqDrawGui::paint (juce::Graphics& g)
{
    constexpr float leadIn = -20.0f; // px: the curve enters from outside the left edge ...
    constexpr float leadOut = 10.0f; // ... and leaves past the right edge along the bottom
    constexpr juce::uint8 shadowAlpha = 0x1a;
    const int w = getWidth();
    const int h = getHeight();
    // Below 2 px the column loop would have nothing to plot.
    if (w < 2)
        return;

    juce::Path curve;
    const auto cutoff = (float) fc;
    const auto resonance = (float) q;
    // Column 0 is skipped; each column i maps to 10^(i/w)/10 of the decade, so a 200 px curve
    // covers 0.1 at the left to just under 1 at the right.
    for (int i = 1; i < w; ++i)
    {
        const float c = display_geometry::filterColumnFrequency (i, w);
        const float y = display_geometry::filterCurveY (
            display_geometry::filterResponseLog10 (c, cutoff, resonance, filterType), h);
        // On the first column the path opens below the left edge at (-20, h) when the curve starts
        // above the bottom, so it rises in from outside; otherwise it starts flat on the bottom
        // edge.
        if (i == 1)
        {
            if (y < (float) h)
                curve.startNewSubPath (leadIn, (float) h);
            else
                curve.startNewSubPath (0.0f, y);
        }
        curve.lineTo ((float) i, y);
    }
    // The last point runs past the right edge along the bottom so the rounded stroke end stays out
    // of view.
    curve.lineTo ((float) w + leadOut, (float) h);

    g.setColour (display_frame::setColour (setFlag));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Shadow tint: orange-red for set 1, yellow for set 0.
    const auto shadow = setFlag == 1 ? juce::Colours::orangered : juce::Colours::yellow;
    juce::DropShadow (shadow.withAlpha (shadowAlpha), 1, {0, 1}).drawForPath (g, curve);
}

//==============================================================================
FilterFreqGui::FilterFreqGui() : EditableDisplay ("Filter")
{
    addAndMakeVisible (curves[0]);
    // Added second, so the set-2 curve paints over set 1.
    addAndMakeVisible (curves[1]); // set 2 over set 1
}

void FilterFreqGui::setFilterKnobs (int set, MySlider* cutoff, MySlider* q)
{
    // Other set numbers would index past the two cutoff slots, so they are ignored.
    if (set != 0 && set != 1)
        return;
    // Slots 0 and 1 hold the cutoffs and 2 and 3 the Qs, so set 1's Q is at index 3.
    knobs[(size_t) set] = cutoff;
    knobs[(size_t) (2 + set)] = q;
}

void FilterFreqGui::resized()
{
    display_frame::placeCurves (*this, curves[0], curves[1]);
}

void FilterFreqGui::mouseDown (const juce::MouseEvent& e)
{
    // The pressed button picks the set whose cutoff knob is looked up.
    auto* cutoff = knobs[(size_t) setFromButtons (e.mods)].getComponent();
    auto* state = cutoff != nullptr ? cutoff->getValueTreeState() : nullptr;
    beginEdit (e, state != nullptr ? state->undoManager : nullptr);
}

void FilterFreqGui::mouseDrag (const juce::MouseEvent& e)
{
    const auto delta = takeDragDelta (e);
    // The set was chosen from the buttons on this same event.
    const int set = getSelectedSet();
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    if (w <= 0.0 || h <= 0.0)
        return;
    // Both knobs span a range of about 1: a drag across the display sweeps the cutoff from end to end.
    if (auto* cutoff = knobs[(size_t) set].getComponent())
        moveKnob (cutoff, cutoff->getValue() + (double) delta.x / w);
    if (auto* q = knobs[(size_t) (2 + set)].getComponent())
        moveKnob (q, q->getValue() - (double) delta.y / h);
}
