/*
 * Builds the synth's main window. It has two sets of oscillator, amplitude-envelope, filter,
 * filter-envelope and LFO pages that share one display of each kind, a bottom row of algorithm
 * knobs, analysers and control strips, and a top bar. The window size and the panel colour and
 * overlay are read from child trees of the processor's state. The size is written back on every
 * resize and the colours on every colour change. resized lays out the rows from top to bottom, and
 * resizeLine must run before the display row and the algorithm group, because both depend on
 * widths and on the knobWidth that it sets.
 */
#include "gui/PluginEditor.h"

namespace
{
const juce::Identifier mainWindowSizeTag{"lastSizeMainWindow"};
const juce::Identifier effectWindowTag{"lastSizeEffectWindow"}; // also holds the panel colours

constexpr int baseWidth = 1150; // px: look.globalResizeRatio is the window width over this
constexpr int baseHeight = 600;
constexpr int minWidth = 920;
constexpr int minHeight = 480;
constexpr int maxWidth = 1437;
constexpr int maxHeight = 750;
constexpr int defaultColourComponent = 10; // 0..255 per channel of the default panel colour
constexpr juce::uint8 overlayAlpha = 0x33;

constexpr int blinkDelayMs = 5000;     // first link blink after opening
constexpr int blinkFlashMs = 50;       // yellow flash length
constexpr int blinkIntervalMs = 90000; // time between flashes

/** Writes the panel colour and the overlay level (its red component, 0..1) into the state tree. */
void storeColourSettings (QuvexSynthAudioProcessor& processor, const EditorLook& look)
{
    // The overlay is a grey with equal channels, so its red component alone carries the level:
    // white gives 1.0 and black gives 0.0.
    processor.setAllEColorValue (look.mycolour, (float) look.myFromDrawBackgroundColour.getRed() / 255.0f);
}

juce::String titleText()
{
    juce::String decoration (" ");
    for (int i = 0; i < 10; ++i)
        decoration += "-  ";
    // Ten copies of the dash pattern frame each side of the spaced-out name.
    return "< " + decoration + "Q  U  V  E  X  S  Y  N  T  H    V 3 " + decoration + " >";
}

/** Width of a knob group of n knobs. */
int groupWidth (int n, float knobWidth, int knobGap)
{
    // There is one gap before each knob and one after the last: at knobWidth 44, six knobs take
    // 264 px plus seven gaps.
    return (int) ((float) n * knobWidth + (float) ((n + 1) * knobGap));
}
} // namespace

//==============================================================================
QuvexSynthAudioProcessorEditor::QuvexSynthAudioProcessorEditor (QuvexSynthAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), oscilloscope (&p), levelMeter (&p), controlPanel2 (p, &look),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard), lightsStrip (&p, this),
      link ("Donate", juce::URL ("https://quvexsynth.org"))
{
    // Displays and analysers: plain panels until their views are in place.
    ampEnvelopeDisplay.setName ("ampEnvelopeDisplay");
    filterEnvelopeDisplay.setName ("filterEnvelopeDisplay");
    filterResponseDisplay.setName ("filterResponseDisplay");
    oscWaveDisplay.setName ("oscWaveDisplay");
    lfoWaveDisplay.setName ("lfoWaveDisplay");
    oscilloscope.setName ("oscilloscope");
    for (juce::Component* display : std::initializer_list<juce::Component*>{
             &ampEnvelopeDisplay, &filterEnvelopeDisplay, &filterResponseDisplay, &oscWaveDisplay, &lfoWaveDisplay})
        addAndMakeVisible (display);
    addAndMakeVisible (oscilloscope);

    controlPanel2.setName ("controlPanel2");
    addAndMakeVisible (controlPanel2);

    levelMeter.setName ("levelMeter");
    addAndMakeVisible (keyboard);
    addAndMakeVisible (levelMeter);
    addAndMakeVisible (title);
    addAndMakeVisible (lightsStrip);
    addAndMakeVisible (selectColourButton);
    addAndMakeVisible (link);
    addAndMakeVisible (pedalButton);

    // Panel colour and overlay as last stored.
    auto stored = processor.valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr);
    // Each stored channel is clamped to 0..255 before it is shifted, so an out-of-range property
    // cannot spill into a neighbouring channel; a missing channel gives 10.
    const auto channel = [&stored] (const char* key)
    { return (juce::uint32) juce::jlimit (0, 255, (int) stored.getProperty (key, defaultColourComponent)); };
    // Alpha is forced to 0xff and the channels are packed as red, green and blue; with nothing
    // stored, this gives the opaque colour (10, 10, 10).
    look.mycolour = juce::Colour (0xff000000u | channel ("colourMainR") << 16 | channel ("colourMainG") << 8 |
                                  channel ("colourMainB"));
    look.mycolourdark = look.mycolour;
    // The stored level is truncated to an integer before the test, so only a level of 1 or more
    // picks the white overlay; 0.5 becomes 0 and picks black.
    look.myFromDrawBackgroundColour = (int) (double) stored.getProperty ("myFromDrawBackgroundColour", 1.0) > 0
                                          ? juce::Colours::white.withAlpha (overlayAlpha)
                                          : juce::Colours::black.withAlpha (overlayAlpha);

    for (int set = 0; set < numOscSets; ++set)
    {
        // Each set gets its own groups and pages, but all sets share the single display of each
        // kind, which is passed in together with the set index.
        ampGroups[(size_t) set] =
            std::make_unique<SliderGroup> (processor, envAmpParData[set], "ASDR Amp", &ampEnvelopeDisplay, set);
        filterEnvelopeGroups[(size_t) set] = std::make_unique<SliderGroup> (processor, envFilterParData[set],
                                                                            "ASDR Filter", &filterEnvelopeDisplay, set);
        filterPages[(size_t) set] = std::make_unique<FilterGUI> (processor, set, filterResponseDisplay);
        oscGroups[(size_t) set] =
            std::make_unique<SliderGroup> (processor, oscGenParData[set], "Osc", &oscWaveDisplay, set);
        lfoPages[(size_t) set] = std::make_unique<LFOTabbedComponent> (processor, set, &lfoWaveDisplay);

        addAndMakeVisible (*ampGroups[(size_t) set]);
        addAndMakeVisible (*filterEnvelopeGroups[(size_t) set]);
        addAndMakeVisible (*filterPages[(size_t) set]);
        addAndMakeVisible (*oscGroups[(size_t) set]);
        addAndMakeVisible (*lfoPages[(size_t) set]);
        // The tabs take the current panel colour now; later colour changes reach them through
        // changeListenerCallback.
        lfoPages[(size_t) set]->setTabColours (look.mycolourdark);
        lfoPages[(size_t) set]->setCurrentTabIndex (0);
    }

    algorithmsGroup = std::make_unique<SliderGroup> (processor, AlgorithmParData, "Algorithms");
    addAndMakeVisible (*algorithmsGroup);
    spectrumAnalyser = std::make_unique<SpectrumView> (&p);
    spectrumAnalyser->setName ("spectrumAnalyser");
    addAndMakeVisible (*spectrumAnalyser);

    title.setText (titleText(), juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (0xff00ffff));
    title.setInterceptsMouseClicks (false, false);

    controlPanel = std::make_unique<ControlPanel> (processor);
    addAndMakeVisible (*controlPanel);

    // Size as last stored, kept to the 1150:600 shape and its limits.
    const auto size = processor.valueTreeState.state.getOrCreateChildWithName (mainWindowSizeTag, nullptr);
    // The stored size may not match the 1150:600 shape or the limits, so once those are installed,
    // setBoundsConstrained pulls the window back within them.
    setSize ((int) size.getProperty ("width", baseWidth), (int) size.getProperty ("height", baseHeight));
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    getConstrainer()->setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    setBoundsConstrained (getBounds());

    // Buttons.
    pedalButton.setClickingTogglesState (true);
    pedalButton.setColour (juce::TextButton::textColourOffId, myCommonButontextColour);
    pedalButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    pedalButton.setColour (juce::TextButton::buttonColourId, juce::Colours::black);
    pedalButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::yellow);
    // Only a latched sustain (1) shows the button as on; a pending release (2) shows it as off.
    pedalButton.setToggleState (processor.pedalMode.load() == 1, juce::dontSendNotification);
    pedalButton.onClick = [this]
    {
        // 0 -> 1 latches the sustain; 1 -> 2 asks the audio thread to release the notes (it then sets 0);
        // a pending release (2) stays pending.
        int expected = 0;
        // The compare-exchanges leave a value unchanged if the audio thread has written a
        // different mode in the meantime, instead of overwriting it.
        if (!processor.pedalMode.compare_exchange_strong (expected, 1))
        {
            expected = 1;
            processor.pedalMode.compare_exchange_strong (expected, 2);
        }
    };

    selectColourButton.setColour (juce::TextButton::textColourOffId, myCommonButontextColour);
    selectColourButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    selectColourButton.setColour (juce::TextButton::buttonColourId, myButtonColour);
    selectColourButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
    selectColourButton.onClick = [this]
    {
        constexpr int allOptions = juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
                                   juce::ColourSelector::editableColour | juce::ColourSelector::showSliders |
                                   juce::ColourSelector::showColourspace;
        auto selector = std::make_unique<juce::ColourSelector> (allOptions, 4);
        selector->setName ("background");
        // The selector starts from the editor's button colour, not from the stored panel colour.
        selector->setCurrentColour (findColour (juce::TextButton::buttonColourId));
        selector->addChangeListener (this);
        selector->setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
        selector->setSize (300, 400);
        // The raw pointer is kept only so the destructor can detach and close the box; the
        // call-out box takes ownership of the selector.
        openColourSelector = selector.get();
        juce::CallOutBox::launchAsynchronously (std::move (selector), getScreenBounds(), nullptr);
    };

    // The first callback comes after 5 s; from then on, timerCallback chooses each next delay.
    startTimer (blinkDelayMs);
}

QuvexSynthAudioProcessorEditor::~QuvexSynthAudioProcessorEditor()
{
    // The call-out box is not a child of this window: stop its selector from calling back into a deleted
    // editor, and close it with the window instead of leaving it floating over the host on its own.
    if (openColourSelector != nullptr)
    {
        openColourSelector->removeChangeListener (this);
        if (auto* box = openColourSelector->findParentComponentOfClass<juce::CallOutBox>())
        {
            box->setVisible (false);
            box->exitModalState (0); // its owner deletes it (and the selector) on the next message loop turn
        }
    }
}

//==============================================================================
void QuvexSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x66));
    const auto w = (float) getWidth();
    constexpr float lineThickness = 2.0f;
    // The separators sit one pixel above the algorithm row and the first oscillator line, so they
    // follow those groups as the window is resized.
    g.drawLine (0.0f, (float) (algorithmsGroup->getY() - 1), w, (float) (algorithmsGroup->getY() - 1), lineThickness);
    g.drawLine (0.0f, (float) (oscGroups[0]->getY() - 1), w, (float) (oscGroups[0]->getY() - 1), lineThickness);
}

void QuvexSynthAudioProcessorEditor::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // At the base width r is 1, and at the maximum width of 1437 it is about 1.25; every scaled
    // width below uses it.
    const auto r = (float) ((double) W / (double) baseWidth);
    look.globalResizeRatio = r;

    // Every resize, including the one triggered by the constructor's setSize, stores the new size
    // for the next time the window opens.
    auto size = processor.valueTreeState.state.getOrCreateChildWithName (mainWindowSizeTag, nullptr);
    size.setProperty ("width", W, nullptr);
    size.setProperty ("height", H, nullptr);

    constexpr int numRows = 5;
    constexpr int rowSpacing = 15;
    // At 1150 x 600, rowH = (600 - 15) / 5 = 117 and topH = 30, which leaves 570 px below the top
    // bar.
    const int rowH = (H - rowSpacing) / numRows;
    const int topH = juce::jmin (H, (int) (r * 30.0f));
    int heightLeft = H - topH;

    // Top bar: link, pedal switch, title, colour button, "Lights" strip.
    const int w1 = juce::jmin (W, (int) (r * 80.0f));
    link.setBounds (0, 0, w1, topH);
    int rest = W - w1;
    // The buttons are inset 4 px at top and bottom; at topH 30 they are 22 px high, and a topH
    // below 8 gives them a height of 0.
    const int hb = juce::jmax (topH, 8) - 8;
    const int w2 = juce::jmin (rest, 100);
    pedalButton.setBounds (w1, 4, w2, hb);
    rest -= w2;
    const int w3 = juce::jmin (rest, 150);
    // The Lights strip is right-aligned; at base size it starts at x 1002 and is 146 px wide, so
    // the 2 px offset and 4 px trim leave a gap on each side.
    lightsStrip.setBounds (W - w3 + 2, 4, juce::jmax (w3, 4) - 4, hb);
    rest -= w3;
    const int w4 = juce::jmin (rest, 120);
    selectColourButton.setBounds (w1 + w2 + rest - w4 + 2, 4, juce::jmax (w4, 4) - 4, hb);
    rest -= w4;
    // The title takes whatever width remains between the pedal button and the colour button: at
    // base size, 1150 - 80 - 100 - 150 - 120 = 700 px, starting at x 180.
    title.setBounds (w1 + w2, 0, rest, topH);

    // Oscillator line 1.
    const int h1 = juce::jmin (heightLeft, rowH);
    juce::Rectangle<int> line1 (0, topH, W, h1);
    // resizeLine also sets knobWidth, which the algorithm group's width further down depends on.
    resizeLine (0, line1);
    heightLeft -= h1;

    // Display row: each display under the set-1 group it belongs to.
    const int hd = juce::jmin (heightLeft, rowH * 5 / 6);
    // The display row is five sixths of a row, 97 px at base size, with a 1 px margin above and
    // below it, leaving 95 px for the displays.
    const int displayY = topH + h1 + 1;
    const int displayH = juce::jmax (hd, 2) - 2;
    int x = 1;
    const std::pair<juce::Component*, juce::Component*> columns[] = {
        {&oscWaveDisplay, oscGroups[0].get()},
        {&ampEnvelopeDisplay, ampGroups[0].get()},
        {&filterResponseDisplay, filterPages[0].get()},
        {&filterEnvelopeDisplay, filterEnvelopeGroups[0].get()}};
    for (const auto& [display, group] : columns)
    {
        // Each display takes the width just given to the set-1 group above it, clamped to the
        // space left; the LFO display then takes the rest.
        const int gw = juce::jmin (group->getWidth(), juce::jmax (0, W - x));
        display->setBounds (x, displayY, juce::jmax (gw, 2) - 2, displayH);
        x += gw;
    }
    lfoWaveDisplay.setBounds (x, displayY, juce::jmax (W - x, 2) - 2, displayH);
    heightLeft -= hd;

    // Oscillator line 2.
    const int h2 = juce::jmin (heightLeft, rowH);
    juce::Rectangle<int> line2 (0, topH + h1 + hd, W, h2);
    resizeLine (1, line2);
    heightLeft -= h2;

    const int gap = juce::jmin (heightLeft, 2);
    heightLeft -= gap;

    // Bottom row: "Algorithms", spectrum, oscilloscope, meter, first control strip.
    const int y3 = topH + h1 + hd + h2 + gap;
    const int hb3 = juce::jmin (heightLeft, rowH);
    heightLeft -= hb3;
    const int wa = juce::jmin (W, groupWidth (algorithmsGroup->getNumKnobs(), knobWidth, knobGap));
    algorithmsGroup->setBounds (0, y3, wa, hb3);
    rest = W - wa;
    const int ws = juce::jmin (rest, (int) (r * 330.0f));
    spectrumAnalyser->setBounds (wa, y3, ws, hb3);
    rest -= ws;
    const int wo = juce::jmin (rest, (int) (r * 330.0f));
    oscilloscope.setBounds (wa + ws, y3, wo, hb3);
    rest -= wo;
    const int wm = juce::jmin (rest, (int) (r * 30.0f));
    levelMeter.setBounds (wa + ws + wo, y3, wm, hb3);
    rest -= wm;
    // The control strip reaches down into the keyboard row.
    constexpr float controlPanelStretch = 1.3f;
    // The strip gets all the width left after the algorithms, spectrum, oscilloscope and meter,
    // and 1.3 rows of height (152 px at base size), so it extends down into the keyboard row.
    controlPanel->setBounds (W - juce::jmax (rest, 0), y3, juce::jmax (rest, 0),
                             juce::jmax ((int) ((float) hb3 * controlPanelStretch), 0));

    // Keyboard, with the second control strip to its right under the first.
    const int keyboardWidth = W - controlPanel->getWidth();
    // At base size the keyboard spans y 480 to 597 and the first strip ends at y 515, so the
    // second strip fills the last 85 px beside the keyboard.
    keyboard.setBounds (0, y3 + hb3, keyboardWidth, juce::jmin (heightLeft, rowH));
    const int strip2Top = controlPanel->getBottom();
    controlPanel2.setBounds (keyboardWidth, strip2Top, W - keyboardWidth, H - strip2Top);
}

void QuvexSynthAudioProcessorEditor::resizeLine (int line, juce::Rectangle<int>& area)
{
    constexpr float baseKnobWidth = 44.0f; // px per knob column at the base size
    constexpr int knobsPerGroup = 6;
    constexpr int filterKnobs = 3;
    constexpr int filterPagePadding = 20;
    // Written here and read again by resized for the algorithm group; both derive it from the
    // globalResizeRatio that resized sets first.
    knobWidth = look.globalResizeRatio * baseKnobWidth;
    const auto set = (size_t) line;

    // Each component takes its width from the left of area, clamped to what is left, so a narrow
    // window shrinks the later groups first and the LFO pages get whatever remains.
    const auto take = [&area] (juce::Component& component, int width)
    { component.setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), width))); };
    take (*oscGroups[set], groupWidth (oscGroups[set]->getNumKnobs(), knobWidth, knobGap));
    take (*ampGroups[set], groupWidth (ampGroups[set]->getNumKnobs(), knobWidth, knobGap));
    // A filter page holds three knob columns plus fixed padding: 152 px at base size.
    take (*filterPages[set], (int) ((float) filterKnobs * knobWidth + (float) filterPagePadding));
    // The filter envelope group is sized for six knobs, whatever its own knob count is.
    take (*filterEnvelopeGroups[set], groupWidth (knobsPerGroup, knobWidth, knobGap));
    lfoPages[set]->setBounds (area);
}

//==============================================================================
void QuvexSynthAudioProcessorEditor::timerCallback()
{
    // Odd counts flash the link yellow for 50 ms, and even counts restore its colour and wait 90
    // s, so flashes and restores alternate from one callback to the next.
    const int before = blinkCounter++;
    if (before % 2 != 0)
    {
        link.setColour (juce::HyperlinkButton::textColourId, juce::Colours::yellow);
        startTimer (blinkFlashMs);
    }
    else
    {
        link.setColour (juce::HyperlinkButton::textColourId, findColour (juce::HyperlinkButton::textColourId));
        startTimer (blinkIntervalMs);
    }
}

void QuvexSynthAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A source that is not a colour selector leaves the colour unchanged, but the editor is still
    // repainted and the colour still stored.
    if (auto* selector = dynamic_cast<juce::ColourSelector*> (source))
        look.mycolour = selector->getCurrentColour();
    look.mycolourdark = look.mycolour;
    repaint();
    controlPanel2.repaintRoutingWindow();
    storeColourSettings (processor, look);
    // Every set's LFO tabs follow the new colour.
    for (auto& pages : lfoPages)
        pages->setTabColours (look.mycolour);
}

//==============================================================================
void QuvexSynthAudioProcessorEditor::ColourPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkslategrey);
    g.setColour (myCommonButontextColour);
    g.drawText ("->Lights->", getLocalBounds(), juce::Justification::centred, false);
}

void QuvexSynthAudioProcessorEditor::ColourPanel::setOverlayFrom (const juce::MouseEvent& e)
{
    // This check keeps the division below from running on a zero-width panel.
    if (getWidth() <= 0)
        return;
    const float x = e.position.x / (float) getWidth();
    // The pointer position maps linearly onto 0..255 and is clamped at both ends: halfway across
    // gives roundToInt(127.5) = 128.
    const auto level = (juce::uint8) (x <= 0.0f ? 0 : x >= 1.0f ? 255 : juce::roundToInt (255.0f * x));
    // Equal channels keep the red component equal to the level that storeColourSettings saves.
    editor->look.myFromDrawBackgroundColour = juce::Colour (level, level, level).withAlpha (overlayAlpha);
    editor->repaint();
    editor->controlPanel2.repaintRoutingWindow();
    storeColourSettings (*processor, editor->look);
}

juce::AudioProcessorEditor* QuvexSynthAudioProcessor::createEditor()
{
    // The caller takes ownership of the returned editor, as with any JUCE createEditor.
    return new QuvexSynthAudioProcessorEditor (*this);
}
