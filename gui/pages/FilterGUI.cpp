/*
 * Builds the filter page of one oscillator set: three rotary knobs (cutoff, Q, type) bound to that
 * set's parameters, each with a name caption below it and a value caption above it. Every knob
 * change goes through sliderValueChanged, which redraws this set's curve on the shared filter
 * display and rewrites the changed knob's caption. On the first set (index 0) a Shift-drag of
 * cutoff or Q also moves the second set's parameter by the same amount, through one drag gesture
 * that sliderDragEnded closes. Ctrl-pressing the title marks all three knobs for randomisation.
 */
#include "gui/pages/FilterGUI.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"
#include "gui/displays/DisplayFrame.h"

#include <string>

namespace
{
// A knob value of 0.5 therefore reads as 10000 Hz.
constexpr double cutoffRangeHz = 20000.0; // the cutoff knob's 0..1 spans this many hertz
} // namespace

// Rows other than cutoff and Q fall to the default case, where the value is taken as an index into
// filterType.
juce::String formatFilterValue (int row, double value)
{
    switch (row)
    {
        case filterCutoff:
            // Whole hertz, rounded: the knob's single-precision value lies just below most round settings
            // (0.45 is 0.44999999), which cutting off the decimals would show as 8999Hz.
            return juce::String (juce::roundToInt (value * cutoffRangeHz)) + "Hz";
        case filterQ:
        {
            // std::to_string always writes six decimals ("0.300000"), so keeping the point and two
            // characters after it cuts off the rest without rounding: 0.456 shows "0.45".
            auto text = std::to_string (value);
            const auto point = text.find ('.');
            return juce::String (point != std::string::npos ? text.substr (0, point + 3) : text);
        }
        default:
        {
            // The cast truncates toward zero, so 1.7 shows type 1; a negative index or one past
            // the list gives an empty caption.
            const auto index = (int) value;
            return juce::isPositiveAndBelow (index, (int) filterType.size()) ? juce::String (filterType[(size_t) index])
                                                                             : juce::String();
        }
    }
}

//==============================================================================
FilterGUI::FilterGUI (QuvexSynthAudioProcessor& owner, int set_, FilterFreqGui& display)
    : processor (owner), set (juce::jlimit (0, numOscSets - 1, set_)), filterDisplay (display)
{
    constexpr float nameFontHeight = 12.0f;
    // Indexing is in range because the initialiser clamps set to 0..numOscSets-1.
    const auto* rows = fiterParData[set];
    for (int i = 0; i < numFilterRows; ++i)
    {
        auto* knob = knobs.add (new MySlider (&processor));
        knob->setLookAndFeel (&knobLook);
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 30);
        knob->addListener (this);
        knob->setName (rows[i].parameterID);
        addAndMakeVisible (knob);

        auto* name = nameLabels.add (new juce::Label());
        name->setText (rows[i].label, juce::dontSendNotification);
        name->setColour (juce::Label::textColourId, juce::Colours::white);
        name->setJustificationType (juce::Justification::centred);
        name->setFont (juce::Font (nameFontHeight));
        addAndMakeVisible (name);

        auto* value = valueLabels.add (new juce::Label());
        setUpValueLabel (*value);
        addAndMakeVisible (value);
    }
    // Attached only after all three knobs and labels exist: an attachment may set its knob's value
    // at once, and the sliderValueChanged that follows reads every knob and caption.
    for (int i = 0; i < numFilterRows; ++i)
        attachments.add (attachKnob (processor.valueTreeState, rows[i].parameterID, *knobs[i]).release());
    // Fills every caption from the attached values whether or not attaching fired a change.
    for (int i = 0; i < numFilterRows; ++i)
        updateValueLabel (i);

    title.setText ("Filter " + juce::String (set + 1), juce::dontSendNotification);
    title.setColour (juce::Label::textColourId, display_frame::setColour (set));
    title.setBounds (10, 0, 120, 30);
    title.addMouseListener (&titleListener, false);
    titleListener.onMouseDown = [this] (const juce::MouseEvent& e)
    {
        // A plain press on the title does nothing.
        if (!e.mods.isCtrlDown())
            return;
        for (auto* knob : knobs)
            knob->set_for_randomisation();
    };
    addAndMakeVisible (title);

    filterDisplay.setFilterKnobs (set, knobs[filterCutoff], knobs[filterQ]);
    // Seeds the previous values from the attached ones, so the first linked delta is measured from
    // them rather than from 0.
    lastCutoff = (float) knobs[filterCutoff]->getValue();
    lastQ = (float) knobs[filterQ]->getValue();
    updateDisplay();
}

FilterGUI::~FilterGUI()
{
    title.removeMouseListener (&titleListener);
    attachments.clear();
    for (auto* knob : knobs)
        knob->setLookAndFeel (nullptr);
}

void FilterGUI::updateDisplay()
{
    auto& cutoff = *knobs[filterCutoff];
    auto& q = *knobs[filterQ];
    // The cutoff is passed with the knob's maximum and Q with its range, so the display can
    // normalise them; the type knob's value is truncated to an index.
    filterDisplay.getCurve (set).setResponse (
        display_geometry::filterDisplayCutoff (cutoff.getValue(), cutoff.getMaximum()),
        display_geometry::filterDisplayResonance (q.getValue(), q.getMinimum(), q.getMaximum()),
        (int) knobs[filterKind]->getValue());
}

void FilterGUI::updateValueLabel (int row)
{
    // indexOf gives -1 for a slider that is not one of the knobs, which this guard skips.
    if (juce::isPositiveAndBelow (row, numFilterRows))
        valueLabels[row]->setText (formatFilterValue (row, knobs[row]->getValue()), juce::dontSendNotification);
}

void FilterGUI::sliderValueChanged (juce::Slider* slider)
{
    updateDisplay();
    const int row = knobs.indexOf (dynamic_cast<MySlider*> (slider));
    updateValueLabel (row);

    // Only the first set's cutoff and Q drive a twin; every other change stops here.
    if (set != 0 || (row != filterCutoff && row != filterQ))
        return;
    const auto cutoff = (float) knobs[filterCutoff]->getValue();
    const auto q = (float) knobs[filterQ]->getValue();
    // The twin moves by the change since the last call: cutoff 0.40 to 0.45 moves the second set's
    // cutoff by +0.05.
    if (isLinkedEditGesture (*slider))
        moveLinkedTwin (processor.valueTreeState, fiterParData[1][row],
                        row == filterCutoff ? cutoff - lastCutoff : q - lastQ, linkedGesture);
    // Updated on every change, linked or not, so a later Shift-drag carries only its own movement.
    lastCutoff = cutoff;
    lastQ = q;
}

void FilterGUI::sliderDragEnded (juce::Slider*)
{
    // Closes the linked gesture so that the next Shift-drag starts a new one.
    linkedGesture.endDrag();
}

void FilterGUI::resetRandomize (std::vector<juce::String> names)
{
    for (auto* knob : knobs)
        knob->resetTheRandomizeSelection (names);
}

void FilterGUI::resized()
{
    constexpr float filmStripSide = 32.0f; // frame side of the filter knobs' film strip
    constexpr int sideShift = 5;           // px: the outer knobs sit a little further out
    constexpr int nameHeight = 30;
    constexpr int valueHeight = 10;
    constexpr float nameFontHeight = 14.0f;
    const float r = EditorLook::of (*this).globalResizeRatio;
    // Knob side follows the window scale: a ratio of 1.5 gives 48 px.
    const auto s = (int) (r * filmStripSide);
    const auto y = (int) ((float) getHeight() * 0.45f);
    const int qw = getWidth() / 4;

    // Each knob is centred on a quarter line, the outer two pushed 5 px outward: width 400 and
    // side 32 give x = 79, 184 and 289.
    const int xs[numFilterRows] = {qw - s / 2 - sideShift, 2 * qw - s / 2, 3 * qw - s / 2 + sideShift};
    for (int i = 0; i < numFilterRows; ++i)
    {
        knobs[i]->setBounds (xs[i], y, s, s);
        // Twice the knob's width, starting half a knob to its left, so the name sits centred under
        // it.
        nameLabels[i]->setBounds ((int) ((float) xs[i] - (float) s / 2.0f), y + s, 2 * s, nameHeight);
        // The clamp keeps the font height positive at any ratio.
        nameLabels[i]->setFont (
            nameLabels[i]->getFont().withHeight (juce::jlimit (0.1f, 10000.0f, r * nameFontHeight)));
    }
    // The cutoff caption gets twice the knob's width, centred over it, to fit texts such as
    // "19800Hz".
    valueLabels[filterCutoff]->setBounds (xs[filterCutoff] - s / 2, y - valueHeight, 2 * s, valueHeight);
    valueLabels[filterQ]->setBounds (xs[filterQ], y - valueHeight, s, valueHeight);
    valueLabels[filterKind]->setBounds (xs[filterKind], y - valueHeight, s, valueHeight);
}

void FilterGUI::paint (juce::Graphics& g)
{
    paintGroupBackground (g, *this);
    paintGroupHeader (g, *this);
}
