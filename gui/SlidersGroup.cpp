/*
 * Builds and runs the knob panels. SliderGroup makes a knob, a name caption and a value caption
 * for each description row, binds every knob to its parameter through attachKnob, and on each knob
 * change refreshes that knob's caption. If the group drives a display, it then moves the set-2
 * twins on a Shift-drag and redraws the envelope curve or waveform. LFOSliderGroup does the same
 * for the five knobs of one LFO, shows either the free or the synced rate knob in one shared
 * column, and feeds the LFO display only while its page is open. The free functions format the
 * captions and paint the panels for both classes, and scale and colours are read through
 * EditorLook::of at layout and paint time.
 */
#include "gui/SlidersGroup.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"
#include "gui/displays/ADSRGui.h"
#include "gui/displays/WaveFormGUI.h"

#include <cmath>
#include <string>

namespace
{
constexpr float maxFontHeight = 10000.0f;
constexpr float minFontHeight = 0.1f;
// Darkening of the panel gradient's lower end (5/7 of each colour component).
constexpr float gradientShade = 0.71428573f;

float clampedFontHeight (float height)
{
    return juce::jlimit (minFontHeight, maxFontHeight, height);
}

// Scales red, green and blue by gradientShade and keeps alpha, so a component of 0.7 becomes 0.5.
juce::Colour shaded (juce::Colour c)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * gradientShade, c.getFloatGreen() * gradientShade,
                                        c.getFloatBlue() * gradientShade, c.getFloatAlpha());
}

} // namespace

void setUpValueLabel (juce::Label& label)
{
    constexpr float valueFontHeight = 10.0f;
    label.setFont (juce::Font (valueFontHeight));
    label.setColour (juce::Label::textColourId, juce::Colours::azure);
    label.setJustificationType (juce::Justification::centred);
}

// The row's interval field is read as a kind code here: 2 marks list rows, 1 marks stepped rows,
// and anything else is continuous.
juce::String formatKnobValue (const ParametersData& row, juce::Slider& knob,
                              const juce::RangedAudioParameter* parameter)
{
    const double v = knob.getValue();
    constexpr float listKind = 2.0f;
    constexpr float steppedKind = 1.0f;
    if (row.interval == listKind)
    {
        // Choice parameters name their entry themselves; the oscillator wave selectors are plain floats whose
        // whole part indexes the oscillator wave names.
        if (dynamic_cast<const juce::AudioParameterChoice*> (parameter) != nullptr)
            return knob.getTextFromValue (v);
        // Truncation picks the entry, so 2.7 shows waveChoice_str[2]; a negative or too large
        // index shows an empty caption.
        const auto index = (int) v;
        return juce::isPositiveAndBelow (index, (int) waveChoice_str.size())
                   ? juce::String (waveChoice_str[(size_t) index])
                   : juce::String();
    }

    // std::to_string writes six decimals, so 3.14159 becomes "3.141590"; a stepped row cuts at the
    // point ("3") and a continuous row keeps two decimals ("3.14").
    std::string t = std::to_string (v);
    const auto point = t.find ('.');
    if (row.interval == steppedKind)
        t = t.substr (0, point);
    else // continuous rows (and the fine-stepped glide) show two decimals
        t = point != std::string::npos ? t.substr (0, point + 3) : t.substr (0, 2);

    // Percent rows replace the text built above with the whole part of the value times 100, so
    // 0.256 gives "25" and then "%".
    if (row.suffix != nullptr && std::string (row.suffix) == "%")
    {
        constexpr double percent = 100.0;
        t = std::to_string (v * percent);
        t = t.substr (0, t.find ('.'));
    }
    if (row.suffix != nullptr)
        t += row.suffix;
    return juce::String (t);
}

// Reads the global modifier state rather than an event's, so it reflects Shift at the moment the
// value changes.
bool isShiftDragOf (juce::Slider& knob)
{
    return juce::ModifierKeys::currentModifiers.isShiftDown() && knob.isMouseButtonDown();
}

// With a twin maximum of 10 and a set-1 change of 2, d is 0.2, so a twin at normalised 0.5 goes to
// 0.7; the result is clamped to [0, 1].
void moveLinkedTwin (juce::AudioProcessorValueTreeState& state, const ParametersData& twinRow, float setOneChange,
                     DragGesture& gesture)
{
    auto* parameter = state.getParameter (twinRow.parameterID);
    // A zero maximum would divide by zero, and the negated comparison also turns away a NaN
    // maximum.
    if (parameter == nullptr || setOneChange == 0.0f || !(twinRow.maximum != 0.0))
        return;
    // The set-1 change, as a fraction of the set-2 row's maximum, is added to the set-2 normalised value.
    const auto d = setOneChange / (float) twinRow.maximum;
    gesture.set (*parameter, juce::jlimit (0.0f, 1.0f, parameter->getValue() + d));
}

// The gradient runs down the panel's centre line, from the panel colour at the top to its shaded
// version at the bottom. Only the clip region being repainted is filled, then the whole outline is
// drawn with corner 10 and thickness 2.
void paintGroupBackground (juce::Graphics& g, juce::Component& panel)
{
    const auto w = (float) panel.getWidth();
    const auto h = (float) panel.getHeight();
    const auto mycolour = EditorLook::of (panel).mycolour;
    g.setGradientFill (juce::ColourGradient (mycolour, w / 2.0f, 0.0f, shaded (mycolour), w / 2.0f, h, false));
    g.fillRect (g.getClipBounds());
    g.setColour (mybordercolour);
    g.drawRoundedRectangle (panel.getLocalBounds().toFloat(), 10.0f, 2.0f);
}

void paintGroupHeader (juce::Graphics& g, juce::Component& panel)
{
    // The strip sits 4 px in from the sides and 6 px from the top, 20 px high, behind the title.
    const juce::Rectangle<float> strip (4.0f, 6.0f, (float) panel.getWidth() - 8.0f, 20.0f);
    // The strip is filled with the dark panel colour at corner 2, and its outline uses corner 10,
    // half the strip's height, which gives the outline fully rounded ends.
    g.setColour (EditorLook::of (panel).mycolourdark);
    g.fillRoundedRectangle (strip, 2.0f);
    g.setColour (mybordercolour);
    g.drawRoundedRectangle (strip, 10.0f, 1.0f);
}

//==============================================================================
SliderGroup::SliderGroup (QuvexSynthAudioProcessor& owner, ParametersData* rowTable, int numRows, juce::String title_,
                          juce::Component* display_, int set_)
    : processor (&owner), rows (rowTable), count (juce::jmin (numRows, maxKnobs)), groupDisplay (display_),
      groupName (title_), oscSet (set_)
{
    // count has already been capped at maxKnobs (10), the size of lastValues, so rows past the
    // tenth get no knob.
    createMainGUI (groupName);
}

// Delegates with no display and set -1: the title carries no set number and is gold, and knob
// changes only refresh captions.
SliderGroup::SliderGroup (QuvexSynthAudioProcessor& owner, ParametersData* rowTable, int numRows, juce::String title_)
    : SliderGroup (owner, rowTable, numRows, title_, nullptr, -1)
{
}

SliderGroup::~SliderGroup()
{
    title.removeMouseListener (&titleListener);
    // A knob destroyed mid-drag reports the drag's end; the group must not hear it half torn down.
    for (auto* knob : knobs)
        knob->removeListener (this);
    // Closes a twin gesture left open by a Shift-drag still in progress.
    linkedGesture.endDrag();
    // The attachments go while their knobs still exist.
    attachments.clear();
    // The knobs drop their pointer to knobLook, a member of this group.
    for (auto* knob : knobs)
        knob->setLookAndFeel (nullptr);
}

void SliderGroup::createMainGUI (juce::String titleText)
{
    constexpr float nameFontHeight = 12.0f;
    for (int i = 0; i < count; ++i)
    {
        // Each knob, name label and value label is appended in the same iteration, so knobs[i],
        // nameLabels[i], valueLabels[i] and rows[i] describe the same parameter.
        auto* knob = knobs.add (new MySlider (processor));
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setName (rows[i].parameterID);
        // No built-in text box; the value is shown in valueLabels[i] instead.
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
        knob->setLookAndFeel (&knobLook);
        knob->addListener (this);

        auto* label = nameLabels.add (new juce::Label());
        label->setText (rows[i].label, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setFont (juce::Font ("Courier", "Regular", nameFontHeight));
        addAndMakeVisible (knob);
        addAndMakeVisible (label);

        auto* value = valueLabels.add (new juce::Label());
        setUpValueLabel (*value);
        addAndMakeVisible (value);
    }

    // A set index is shown one-based, so "Osc" with set 0 is titled "Osc 1". The colour is orange
    // for set 0, orange-red for set 1 and gold otherwise.
    title.setText (oscSet != -1 ? titleText + " " + juce::String (oscSet + 1) : titleText, juce::dontSendNotification);
    title.setColour (juce::Label::textColourId, oscSet == 0   ? juce::Colours::orange
                                                : oscSet == 1 ? juce::Colours::orangered
                                                              : juce::Colours::gold);
    title.setBounds (10, 0, 120, 30);
    // A click anywhere on the title calls set_for_randomisation on every knob of the group.
    title.addMouseListener (&titleListener, false);
    titleListener.onMouseDown = [this] (const juce::MouseEvent&)
    {
        for (auto* knob : knobs)
            knob->set_for_randomisation();
    };
    addAndMakeVisible (title);

    for (int i = 0; i < count; ++i)
    {
        // Attaching runs in a second loop, after all knobs and labels exist. The OwnedArray takes
        // ownership of the released attachment, and the caption is filled straight from the
        // attached value.
        attachments.add (attachKnob (processor->valueTreeState, rows[i].parameterID, *knobs[i]).release());
        update_slider (i);
    }
    // The envelope groups hand their attack, decay, sustain and release knobs to the envelope display, which
    // moves them when the curve is dragged.
    if (auto* envelope = dynamic_cast<ADSRGui*> (groupDisplay);
        envelope != nullptr && count > envRelease && (groupName == "ASDR Amp" || groupName == "ASDR Filter"))
        envelope->setEnvelopeKnobs (oscSet, knobs[envAttack], knobs[envDecay], knobs[envSustain], knobs[envRelease]);
    // The attachments only notified the knobs whose value differs from the knob's start value: show them all.
    for (int i = 0; i < count; ++i)
        lastValues[(size_t) i] = (float) knobs[i]->getValue();
    // Seeding lastValues from the attached values makes the first Shift-drag measure its change
    // from the parameter's value rather than from 0. The display is then drawn once from all
    // knobs.
    updateDisplay();
}

// knobs.indexOf gives -1 for a slider not in this group, and the range check turns that into no
// action.
void SliderGroup::update_slider (int i)
{
    if (juce::isPositiveAndBelow (i, count))
        valueLabels[i]->setText (
            formatKnobValue (rows[i], *knobs[i], processor->valueTreeState.getParameter (rows[i].parameterID)),
            juce::dontSendNotification);
}

bool SliderGroup::isLinkedEditGesture (juce::Slider& changed) const
{
    return isShiftDragOf (changed);
}

// Index 1 of the matching table holds the set-2 rows. twins[a] is read for each of this group's
// knobs, so that table needs at least count rows in the same order.
const ParametersData* SliderGroup::linkedRows() const noexcept
{
    if (oscSet != 0)
        return nullptr;
    if (groupName == "ASDR Amp")
        return envAmpParData[1];
    if (groupName == "ASDR Filter")
        return envFilterParData[1];
    if (groupName == "Osc")
        return oscGenParData[1];
    return nullptr;
}

// lastValues is refreshed for every knob on every change, with or without Shift, so a Shift-drag
// passes only the movement since the previous change. A knob going from 3 to 5 passes 2, and every
// other knob passes 0 and moves nothing.
void SliderGroup::editLinkedSet (bool followSet2)
{
    const auto* twins = linkedRows();
    if (twins == nullptr)
        return;

    for (int a = 0; a < count; ++a)
    {
        const auto v = (float) knobs[a]->getValue();
        const float previous = lastValues[(size_t) a];
        lastValues[(size_t) a] = v;
        if (followSet2)
            moveLinkedTwin (processor->valueTreeState, twins[a], v - previous, linkedGesture);
    }
}

// Closes the gesture opened by the twins' moves, so the next Shift-drag opens a new one.
void SliderGroup::sliderDragEnded (juce::Slider*)
{
    linkedGesture.endDrag();
}

void SliderGroup::updateDisplay()
{
    if (groupDisplay == nullptr)
        return;
    if (groupName == "ASDR Amp" || groupName == "ASDR Filter")
    {
        auto* envelope = dynamic_cast<ADSRGui*> (groupDisplay);
        if (envelope == nullptr || count <= envRelease)
            return;
        // Each envelope knob is shown as a fraction of its maximum, so an attack of 0.5 on a knob
        // reaching 2 gives 0.25.
        const auto share = [this] (int i) { return knobs[i]->getValue() / knobs[i]->getMaximum(); };
        envelope->getCurve (oscSet).setFractions (share (envAttack), share (envDecay), share (envSustain),
                                                  share (envRelease));
        return;
    }
    // The oscillator groups show their wave selector (knob 1); any other group with a display its knob 2.
    auto* waves = dynamic_cast<WaveFormGUI*> (groupDisplay);
    // The wave knob's value is truncated to a wave index, and the offset argument is 0 for
    // oscillator waves.
    const int waveKnob = groupName == "Osc" ? oscWave : 2;
    if (waves != nullptr && waveKnob < count)
        waves->setWaveType ((int) knobs[waveKnob]->getValue(), oscSet, 0.0f);
}

// Groups without a display, such as those built through the short constructor, stop after the
// caption and never edit twins.
void SliderGroup::sliderValueChanged (juce::Slider* slider)
{
    const int index = knobs.indexOf (dynamic_cast<MySlider*> (slider));
    update_slider (index);
    if (groupDisplay == nullptr)
        return;
    editLinkedSet (isLinkedEditGesture (*slider));
    updateDisplay();
}

void SliderGroup::resetRandomize (std::vector<juce::String> names)
{
    for (auto* knob : knobs)
        knob->resetTheRandomizeSelection (names);
}

// Knob centres are spaced step apart across the width. When the knobs would not fit, squeeze turns
// negative and pulls each knob toward the middle in proportion to its distance from it. With r 1,
// w 200 and 6 knobs, s is 38, step is 28.57 and squeeze is -4, so the first knob starts at 21 and
// the last at 144, ending at 182. At w 400, squeeze is 0 and the first knob starts at 38.
void SliderGroup::resized()
{
    constexpr float filmStripSide = 38.0f; // frame side of the knob film strip
    constexpr int nameHeight = 20;
    constexpr int valueHeight = 12;
    constexpr float nameFontHeight = 14.0f;

    const float r = EditorLook::of (*this).globalResizeRatio;
    const int w = getWidth();
    const int h = getHeight();
    const int n = count;
    const auto s = (int) (filmStripSide * r);
    const float step = (float) w / (float) (n + 1);
    const float squeeze = juce::jmin (0.0f, (float) (w - n * s) / (float) (n + 1));
    // The name's box grows with its font, so that descenders ("Ring", "Sync") are not cut at large sizes.
    const float nameFont = clampedFontHeight (r * nameFontHeight);
    // At r 2 the name font is 28 px and the box is ceil(36.4) = 37 px instead of 20.
    const int nameBoxHeight = juce::jmax (nameHeight, (int) std::ceil (nameFont * 1.3f));

    for (int i = 0; i < n; ++i)
    {
        const auto x = (int) (((float) i - (float) n / 2.0f) * squeeze + step * (float) (i + 1) - (float) s / 2.0f);
        // Knobs sit at 45% of the panel height, with the value caption in the 12 px just above and
        // the name just below.
        const auto y = (int) ((float) h * 0.45f);
        knobs[i]->setBounds (x, y, s, s);
        nameLabels[i]->setBounds (x, y + s, s, nameBoxHeight);
        nameLabels[i]->setFont (nameLabels[i]->getFont().withHeight (nameFont));
        valueLabels[i]->setBounds (x, y - valueHeight, s, valueHeight);
    }
}

void SliderGroup::paint (juce::Graphics& g)
{
    paintGroupBackground (g, *this);
    paintGroupHeader (g, *this);
}

//==============================================================================
LFOSliderGroup::LFOSliderGroup (QuvexSynthAudioProcessor& owner, int set_, int lfo, juce::Component* lfoWaveformDisplay)
    : processor (&owner),
      rows (LFOParData[juce::jlimit (0, numOscSets - 1, set_)][juce::jlimit (0, numLfosPerSet - 1, lfo)]),
      lfoIndex (lfo), set (set_), waveDisplay (dynamic_cast<WaveFormGUI*> (lfoWaveformDisplay))
{
    // The rows table is picked with set and lfo clamped to its bounds. Each knob takes its row's
    // range before it is attached.
    for (int i = 0; i < numKnobs; ++i)
    {
        auto* knob = knobs.add (new MySlider (processor));
        knob->setName (rows[i].parameterID);
        knob->addListener (this);
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setRange (rows[i].minimum, rows[i].maximum, 0.0);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 30);
        knob->setLookAndFeel (&knobLook);
        addAndMakeVisible (knob);

        auto* label = nameLabels.add (new juce::Label());
        label->setText (rows[i].label, juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);

        auto* value = valueLabels.add (new juce::Label());
        setUpValueLabel (*value);
        addAndMakeVisible (value);

        attachments.add (attachKnob (processor->valueTreeState, rows[i].parameterID, *knob).release());
    }

    // The synced or free rate knob is chosen here from the sync parameter's current value; without
    // a handle, the free rate is shown.
    const auto syncHandle = processor->getHandle (rows[lfoSyncSwitch].parameterID);
    setSyncShown (syncHandle != nullptr && syncHandle->load() != 0.0f);
    nameLabels[lfoRateSync]->setVisible (false); // the column keeps the free rate's caption
    // The handle is kept so isRetriggerOn can read the switch on each knob change without a
    // parameter lookup.
    retriggerHandle = processor->getHandle (rows[lfoRetrigger].parameterID);
    updateWaveDisplay (isRetriggerOn());
    // After the first wave is drawn, every caption is filled.
    for (int i = 0; i < numKnobs; ++i)
        update_slider (i);
}

bool LFOSliderGroup::isRetriggerOn() const noexcept
{
    // A relaxed atomic load, where any non-zero value counts as on.
    return retriggerHandle != nullptr && retriggerHandle->load (std::memory_order_relaxed) != 0.0f;
}

bool LFOSliderGroup::drivesDisplay() const noexcept
{
    // An LFO page is visible exactly while it is its tab set's open page.
    const auto* page = getParentComponent();
    // A group with no parent has no page to check and drives the display.
    return page == nullptr || page->isVisible();
}

void LFOSliderGroup::updateWaveDisplay (bool retrigger)
{
    // The knobs are attached one by one while the group is built: the constructor shows the LFO once all exist.
    if (waveDisplay == nullptr || knobs.size() < numKnobs || !drivesDisplay())
        return;
    // The wave knob is truncated to a wave index. The offset knob's value shifts the trace only
    // with retrigger on; otherwise 0 is passed.
    waveDisplay->setWaveType ((int) knobs[lfoWave]->getValue(), set,
                              retrigger ? (float) knobs[lfoOffset]->getValue() : 0.0f);
}

LFOSliderGroup::~LFOSliderGroup()
{
    // Listeners are removed before the attachments are cleared, so no knob change reaches this
    // group while it is torn down.
    for (auto* knob : knobs)
        knob->removeListener (this);
    attachments.clear();
    for (auto* knob : knobs)
        knob->setLookAndFeel (nullptr);
}

// Both rate knobs get the same bounds in resized, so showing one and hiding the other swaps them
// in one column. The name labels are left as they are.
void LFOSliderGroup::setSyncShown (bool on)
{
    syncFlag = on;
    knobs[lfoRate]->setVisible (!on);
    valueLabels[lfoRate]->setVisible (!on);
    knobs[lfoRateSync]->setVisible (on);
    valueLabels[lfoRateSync]->setVisible (on);
}

void LFOSliderGroup::update_slider (int i)
{
    if (juce::isPositiveAndBelow (i, numKnobs))
        valueLabels[i]->setText (
            formatKnobValue (rows[i], *knobs[i], processor->valueTreeState.getParameter (rows[i].parameterID)),
            juce::dontSendNotification);
}

void LFOSliderGroup::sliderValueChanged (juce::Slider* slider)
{
    // Every knob change redraws the wave, not only changes of the wave or offset knobs, and the
    // retrigger switch is read fresh each time.
    updateWaveDisplay (isRetriggerOn());
    update_slider (knobs.indexOf (dynamic_cast<MySlider*> (slider)));
}

void LFOSliderGroup::resized()
{
    constexpr int s = 32; // frame side of the LFO knob film strip, never scaled
    constexpr int sideMargin = 12;
    constexpr int nameHeight = 30;
    constexpr int valueWidth = 40;
    constexpr int valueHeight = 12;
    const float r = EditorLook::of (*this).globalResizeRatio;
    const int w = getWidth();
    const int h = getHeight();

    // Four columns share the width minus 12 px margins. With w 200, col is 44 and x0 is 18, so the
    // knobs stand at 18, 18, 62, 106 and 150, the first two being the rate pair. Below 25 px wide,
    // col is 0 and all knobs stand at -4.
    const int col = w >= 25 ? (w - 2 * sideMargin) / 4 : 0;
    const auto x0 = (int) ((float) (col - s) * 0.5f + (float) sideMargin);
    // The knob top scales with r (10 px at r 1), but the knob width does not. The knob is two
    // thirds of the panel high and never negative.
    const auto y = (int) (r * 10.0f);
    const int knobHeight = (2 * juce::jmax (h, 0)) / 3;
    const int xs[numKnobs] = {x0, x0, x0 + col, x0 + 2 * col, x0 + 3 * col};

    for (int i = 0; i < numKnobs; ++i)
    {
        knobs[i]->setBounds (xs[i], y, s, knobHeight);
        // The value caption is 40 px wide, centred on the knob and 9 px above its top, so with x
        // 18 it starts at 14.
        valueLabels[i]->setBounds ((2 * xs[i] + s) / 2 - valueWidth / 2, y - 9, valueWidth, valueHeight);
        valueLabels[i]->setFont (valueLabels[i]->getFont().withHeight (clampedFontHeight (r * 10.0f)));
        if (i == lfoRateSync)
            continue;
        // The name rises 9/r px into the knob's lower edge, which is 9 px at r 1; a zero ratio
        // uses 0 instead of dividing by zero. The caption is twice the knob width and centred on
        // it.
        const float nameOffset = r > 0.0f ? 9.0f / r : 0.0f;
        nameLabels[i]->setBounds (xs[i] - s / 2, (int) ((float) (y + knobHeight) - nameOffset), 2 * s, nameHeight);
        nameLabels[i]->setFont (nameLabels[i]->getFont().withHeight (clampedFontHeight (r * 12.0f)));
    }
}

void LFOSliderGroup::paint (juce::Graphics& g)
{
    // LFO groups have no title, so they draw no header strip.
    paintGroupBackground (g, *this);
}
