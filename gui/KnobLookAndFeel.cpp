/*
 * Draws the editor's controls for several JUCE look-and-feel classes. The film-strip knobs
 * (KnobLookAndFeel, 2, 3 and SpecialForEffect) each load an embedded PNG holding square frames
 * stacked vertically, and pick one frame from the slider's value and range. The first three also
 * share a face that sits on a drop shadow and sinks when pressed, with button text that moves with
 * it. MyLookAndFeel and MyLookAndFeelx hand their buttons, combo boxes, knobs and text boxes to
 * the needle helpers and differ only in the arrow colour they pass. TabLookAndFeel gives every tab
 * an equal width and draws a gradient, edges and rotated text. The effect knob reads its text size
 * from EditorLook::of, so it grows with its editor's routing window.
 */
#include "gui/KnobLookAndFeel.h"

#include "BinaryData.h"
#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

#include <cmath>

namespace knob_drawing
{
// Maps the value to its proportion of the range, scales that to the last frame index, rounds up
// and clamps. For example, 60 frames over 0..1 with value 0.5 gives ceil(59 * 0.5) = 30. Values
// outside the range clamp to the first or last frame.
int filmStripFrame (double value, double minimum, double maximum, int numFrames) noexcept
{
    // One frame leaves nothing to choose. A range whose maximum is not above its minimum, NaN
    // bounds included, would divide by zero or give a meaningless proportion below.
    if (numFrames <= 1 || !(maximum > minimum))
        return 0;
    const double proportion = (value - minimum) / (maximum - minimum);
    // Rounding up means only the exact minimum shows frame 0; with 60 frames, any value a hair
    // above the minimum already shows frame 1.
    const auto frame = (int) std::ceil ((double) (numFrames - 1) * proportion);
    return juce::jlimit (0, numFrames - 1, frame);
}

// Draws the chosen frame at the strip's own size; it is not scaled to the slider's bounds.
void drawFilmStripKnob (juce::Graphics& g, const juce::Image& strip, int x, int y, int width, int height,
                        juce::Slider& slider)
{
    const int side = strip.getWidth();
    // An image with no width, such as one that failed to decode, draws nothing.
    if (side <= 0)
        return;
    // The frame count is the height over the width, rounded down. A strip shorter than it is wide
    // gives 0 frames, which filmStripFrame turns into frame 0.
    const int numFrames = strip.getHeight() / side;
    const auto range = slider.getRange();
    const int frame = filmStripFrame (slider.getValue(), range.getStart(), range.getEnd(), numFrames);
    const float radius = juce::jmin ((float) width * 0.5f, (float) height * 0.5f);
    // The top-left of a square of side 2 * radius, centred in the bounds, is moved 1 px left. The
    // frame is centred only when its side equals the smaller of width and height. For example, x
    // 0, y 0, width 60, height 40 gives radius 20 and a destination of (9, 0).
    const auto destX = (int) ((float) x + (float) width * 0.5f - radius - 1.0f);
    const auto destY = (int) ((float) y + (float) height * 0.5f - radius);
    g.drawImage (strip, destX, destY, side, side, 0, frame * side, side, side);
}

void drawShadowedButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool isButtonDown)
{
    // The shadow sits 4 px right and down; the face covers it up to its top-left and sinks 2 px when pressed.
    constexpr int shadowOffset = 4;
    constexpr int pressDepth = 2;
    const int w = button.getWidth();
    const int h = button.getHeight();
    // Capping the offsets at the button's size keeps the rectangle sizes from going negative; a 3
    // px-wide button gets dx 3 and a shadow of zero width.
    const int dx = juce::jmin (w, shadowOffset);
    const int dy = juce::jmin (h, shadowOffset);
    g.setColour (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x80));
    g.fillRect (dx, dy, w - dx, h - dy);

    const int sink = isButtonDown ? pressDepth : 0;
    g.setColour (backgroundColour);
    // The face has the shadow's size but starts 4 px up-left of it, which is the origin for
    // buttons of 4 px or more. It leaves the right and bottom 4 px of shadow showing. For example,
    // a 50x20 button has a shadow at (4,4,46,16) and a face at (0,0,46,16), or at (2,2,46,16) when
    // pressed.
    g.fillRect (dx + sink - shadowOffset, dy + sink - shadowOffset, w - dx, h - dy);
}

void drawShiftedButtonText (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::TextButton& button,
                            bool isButtonDown)
{
    // The font comes from the calling look-and-feel, so each knob look's own getTextButtonFont
    // applies.
    const juce::Font font (lookAndFeel.getTextButtonFont (button, button.getHeight()));
    g.setFont (font);
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The vertical inset is 30% of the height, at most 4 px. A 24 px button gets min(4, 7) = 4.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A side joined to a neighbour takes a quarter of the corner size instead of half, and each
    // side is capped at 60% of the font height. For example, an 80x24 button with a 15 px font has
    // cornerSize 12 and fontHeight 9. Its left indent is min(9, 8) = 8 when free, or min(9, 5) = 5
    // when connected.
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;
    const int shift = isButtonDown ? 2 : 0; // follows the face of drawShadowedButtonBackground

    // Text is skipped when the indents leave no width. The text box loses a further 4 px of height
    // and fits at most two lines.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent + shift, yIndent + shift, textWidth,
                          button.getHeight() - yIndent * 2 - 4, juce::Justification::centred, 2);
}
} // namespace knob_drawing

namespace
{
juce::Image loadStrip (const char* data, int size)
{
    // Loading goes through JUCE's ImageCache, so looks that load the same embedded PNG can share
    // one decoded image.
    return juce::ImageCache::getFromMemory (data, size);
}

/** Cuts a number's text after two decimals; text without a point keeps its first two characters. */
juce::String keepTwoDecimals (const juce::String& text)
{
    const int point = text.indexOfChar ('.');
    // "3.14159" becomes "3.14". "0.5" stays as it is because substring stops at the end of the
    // text.
    return point >= 0 ? text.substring (0, point + 3) : text.substring (0, 2);
}

// Shared by MyLookAndFeel and MyLookAndFeelx, which differ only in the combo-box arrow colour.
namespace needle
{
void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                           bool isHighlighted, bool isDown)
{
    constexpr float cornerSize = 6.0f;
    // Insetting by half a pixel puts the 1 px outline on whole pixels instead of half outside the
    // button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // Keyboard focus raises saturation by 30%, while an unfocused face is 10% duller. A disabled
    // button gets half alpha.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                          .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (isDown || isHighlighted)
        baseColour = baseColour.contrasting (isDown ? 0.2f : 0.05f);
    g.setColour (baseColour);

    const bool flatOnLeft = button.isConnectedOnLeft();
    const bool flatOnRight = button.isConnectedOnRight();
    const bool flatOnTop = button.isConnectedOnTop();
    const bool flatOnBottom = button.isConnectedOnBottom();

    // A corner is rounded only when neither of its two sides is connected. A button joined on the
    // left keeps only its top-right and bottom-right corners rounded.
    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
    {
        juce::Path path;
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize,
                                  cornerSize, !(flatOnLeft || flatOnTop), !(flatOnRight || flatOnTop),
                                  !(flatOnLeft || flatOnBottom), !(flatOnRight || flatOnBottom));
        g.fillPath (path);
        // Connected buttons take their outline from the ComboBox outline colour.
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
    else
    {
        // A free-standing button has four rounded corners and a fixed orange outline.
        g.fillRoundedRectangle (bounds, cornerSize);
        g.setColour (juce::Colours::orange);
        g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
    }
}

juce::Font comboBoxFont (juce::ComboBox& box)
{
    constexpr float maximumHeight = 12.0f;
    // The height is 85% of the box, never above 12 px; a 20 px box gives min(17, 12) = 12. The
    // outer clamp keeps a zero or negative box height from asking for a font of that size.
    return juce::Font (juce::jlimit (0.1f, 10000.0f, juce::jmin ((float) box.getHeight() * 0.85f, maximumHeight)));
}

void positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    constexpr int arrowSpace = 20; // px kept free on the right for the arrow
    // The label loses 1 px on each edge and the arrow column on the right. It uses the same font
    // that getComboBoxFont returns.
    label.setBounds (1, 1, box.getWidth() - arrowSpace, box.getHeight() - 2);
    label.setFont (comboBoxFont (box));
}

void drawComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box, juce::Colour arrowColour)
{
    // Boxes inside a ChoicePropertyComponent get square corners; all others get 3 px corners.
    const float cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);
    g.setColour (juce::Colours::orange.withAlpha ((juce::uint8) 0x4c));
    // The outline is inset half a pixel and made 1 px smaller so the stroke stays inside the box.
    // jmax stops a zero-size box from giving a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                            cornerSize, 1.0f);

    juce::Path arrow;
    // A chevron sits in the right 12 px, 5 px tall around the vertical centre. A 100x20 box gives
    // the points (88,8), (92,13) and (97,8).
    arrow.startNewSubPath ((float) (width - 12), (float) (height / 2 - 2));
    arrow.lineTo ((float) (width - 8), (float) (height / 2 + 3));
    arrow.lineTo ((float) (width - 3), (float) (height / 2 - 2));
    g.setColour (arrowColour);
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                       float rotaryEndAngle, juce::Slider& slider)
{
    constexpr int margin = 5;
    const auto bounds = juce::Rectangle<int> (x + margin, y + margin, juce::jmax (width - 2 * margin, 0),
                                              juce::jmax (height - 2 * margin, 0))
                            .toFloat();
    const float radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    // The proportion is interpolated linearly between the two angles. With start -2.4, end 2.4 and
    // position 0.25, it gives -1.2 rad.
    const float toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The stroke is 2 px, or half the radius on knobs with a radius under 4 px. The arc is pulled
    // in by half the stroke so the stroke's outer edge meets the inset bounds.
    const float lineW = juce::jmin (radius * 0.5f, 2.0f);
    const float arcRadius = radius - lineW * 0.5f;
    const juce::PathStrokeType stroke (lineW, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path backgroundArc;
    backgroundArc.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), arcRadius, arcRadius, 0.0f, rotaryStartAngle,
                                 rotaryEndAngle, true);
    g.setColour (juce::Colours::grey);
    g.strokePath (backgroundArc, stroke);

    // A disabled knob shows only the grey track, but its needle is still drawn below.
    if (slider.isEnabled())
    {
        juce::Path valueArc;
        valueArc.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), arcRadius, arcRadius, 0.0f, rotaryStartAngle,
                                toAngle, true);
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
        g.strokePath (valueArc, stroke);
    }

    // Needle from the centre of the arc's box to just inside the arc; angles run clockwise from 12 o'clock.
    const juce::Point<float> tip (
        bounds.getCentreX() + (arcRadius - 1.0f) * std::cos (toAngle - juce::MathConstants<float>::halfPi),
        bounds.getCentreY() + (arcRadius - 1.0f) * std::sin (toAngle - juce::MathConstants<float>::halfPi));
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.drawLine (juce::Line<float> (backgroundArc.getBounds().getCentre(), tip), lineW);
}

void styleSliderTextBox (juce::LookAndFeel_V4& lookAndFeel, juce::Slider& slider, juce::Label& label)
{
    constexpr float textHeight = 12.0f;
    const bool isBar = slider.getSliderStyle() == juce::Slider::LinearBar ||
                       slider.getSliderStyle() == juce::Slider::LinearBarVertical;
    // Only bar-style sliders under the dark colour scheme get the translucent orange text. Every
    // text box gets the 12 px height.
    if (lookAndFeel.getCurrentColourScheme() == juce::LookAndFeel_V4::getDarkColourScheme() && isBar)
        label.setColour (juce::Label::textColourId, juce::Colours::orange.withAlpha ((juce::uint8) 0xb2));
    label.setFont (label.getFont().withHeight (textHeight));
}
} // namespace needle
} // namespace

//==============================================================================
KnobLookAndFeel::KnobLookAndFeel() : knobImage (loadStrip (BinaryData::knobstripA_png, BinaryData::knobstripA_pngSize))
{
    setColour (juce::Slider::thumbColourId, juce::Colours::red);
}

void KnobLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    // Only the pressed state changes the face; the highlight flag is ignored.
    knob_drawing::drawShadowedButtonBackground (g, button, backgroundColour, shouldDrawButtonAsDown);
}

void KnobLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    knob_drawing::drawShiftedButtonText (*this, g, button, shouldDrawButtonAsDown);
}

juce::Font KnobLookAndFeel::getLabelFont (juce::Label& label)
{
    // The label keeps its typeface and style, and only its height is replaced.
    return label.getFont().withHeight (labelFontHeight);
}

// The position and angles JUCE passes are ignored; the frame depends only on the slider's value
// and range.
void KnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                        juce::Slider& slider)
{
    knob_drawing::drawFilmStripKnob (g, knobImage, x, y, width, height, slider);
}

//==============================================================================
KnobLookAndFeel2::KnobLookAndFeel2()
    : knobImage (loadStrip (BinaryData::knobstripB_png, BinaryData::knobstripB_pngSize))
{
    setColour (juce::Slider::thumbColourId, juce::Colours::red);
}

// This draws the same face as KnobLookAndFeel; this class differs in the strip it loads.
void KnobLookAndFeel2::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    knob_drawing::drawShadowedButtonBackground (g, button, backgroundColour, shouldDrawButtonAsDown);
}

void KnobLookAndFeel2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    knob_drawing::drawShiftedButtonText (*this, g, button, shouldDrawButtonAsDown);
}

void KnobLookAndFeel2::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                         juce::Slider& slider)
{
    knob_drawing::drawFilmStripKnob (g, knobImage, x, y, width, height, slider);
}

//==============================================================================
KnobLookAndFeel3::KnobLookAndFeel3()
    : knobImage (loadStrip (BinaryData::knobstripC_png, BinaryData::knobstripC_pngSize))
{
    setColour (juce::Slider::thumbColourId, juce::Colours::red);
}

void KnobLookAndFeel3::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    knob_drawing::drawShadowedButtonBackground (g, button, backgroundColour, shouldDrawButtonAsDown);
}

void KnobLookAndFeel3::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    knob_drawing::drawShiftedButtonText (*this, g, button, shouldDrawButtonAsDown);
}

void KnobLookAndFeel3::drawLabel (juce::Graphics& g, juce::Label& label)
{
    constexpr float textHeight = 10.0f;
    // The background is filled even while the label is being edited. Only the text is skipped
    // then.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (label.isBeingEdited())
        return;

    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    auto font = getLabelFont (label);
    // This rewrites the label's own text, not just what is drawn, so the stored text also keeps
    // two decimals. dontSendNotification keeps listeners from firing during paint.
    label.setText (keepTwoDecimals (label.getText()), juce::dontSendNotification);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    font.setHeight (textHeight);
    g.setFont (font);
    // Any justification that is not exactly horizontallyCentred is replaced, including centred
    // with a vertical flag.
    if (label.getJustificationType() != juce::Justification (juce::Justification::horizontallyCentred))
        label.setJustificationType (juce::Justification::horizontallyCentred);
    // The line count is how many 10 px lines fit the label's height, at least one; a 25 px label
    // allows 2.
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(),
                      juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

void KnobLookAndFeel3::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                         juce::Slider& slider)
{
    knob_drawing::drawFilmStripKnob (g, knobImage, x, y, width, height, slider);
}

juce::Label* KnobLookAndFeel3::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Every value box this look creates gets light green text.
    label->setColour (juce::Label::textColourId, juce::Colours::lightgreen);
    return label;
}

juce::Slider::SliderLayout KnobLookAndFeel3::getSliderLayout (juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V4::getSliderLayout (slider);
    // The text box keeps its size but moves to x 0, one box-height down. A 20 px-high box goes to
    // (0, 20) whatever position the base layout chose.
    layout.textBoxBounds.setPosition (0, layout.textBoxBounds.getHeight());
    return layout;
}

//==============================================================================
KnobLookAndFeelSpecialForEffect::KnobLookAndFeelSpecialForEffect()
    : knobImage (loadStrip (BinaryData::knobstripA_png, BinaryData::knobstripA_pngSize))
{
    setColour (juce::Slider::thumbColourId, juce::Colours::red);
}

// The frame is chosen as drawFilmStripKnob does. The knob's size comes from the strip instead of
// the slider bounds, and a value readout is added at the top.
void KnobLookAndFeelSpecialForEffect::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float,
                                                        float, float, juce::Slider& slider)
{
    const int side = knobImage.getWidth();
    if (side <= 0)
        return;
    const int numFrames = knobImage.getHeight() / side;
    const auto range = slider.getRange();
    const double value = slider.getValue();
    const int frame = knob_drawing::filmStripFrame (value, range.getStart(), range.getEnd(), numFrames);
    // For a strip of at least one frame this is half its width, so the frame is centred on the
    // bounds' centre less 1 px left. For example, width 80 and side 50 place it at x + 14.
    const int r = juce::jmin (knobImage.getHeight() / 2, side / 2);
    g.drawImage (knobImage, (int) ((double) width * 0.5 + x - r - 1), (int) ((double) height * 0.5 + y - r), side, side,
                 0, frame * side, side, side);

    // Value readout above the knob, growing with the effect window.
    const auto text = slider.getTextFromValue (value);
    // At routing-window ratio 1, which is also the default outside an editor, the text is the
    // slider's text-box height. At ratio 1.5 with a 20 px box it is 1.25 * 10 * 20 / 10 = 25 px.
    // The clamp stops zero or negative results.
    const float fontHeight = juce::jlimit (0.1f, 10000.0f,
                                           (EditorLook::of (slider).globalEffectResizeRatio * 0.5f + 0.5f) * 10.0f *
                                               (float) slider.getTextBoxHeight() / 10.0f);
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), "Regular", fontHeight);
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text));
    const auto readoutWidth = (int) ((float) width * 0.55f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // The readout is centred in the middle 55% of the width, at y 0, in a quarter of the height.
    // For width 100 and text 30 px wide, x is (55 - 30) * 0.5 + 22 = 34.5, truncated to 34.
    g.drawText (text, (int) ((float) (readoutWidth - textWidth) * 0.5f + (float) ((width - readoutWidth) / 2)), 0,
                textWidth, (int) ((float) height * 0.25f), juce::Justification::centred, false);
}

//==============================================================================
void MyLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    needle::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

juce::Font MyLookAndFeel::getPopupMenuFont()
{
    // Popup menus use a fixed 12 px font, whatever the box size.
    return juce::Font (12.0f);
}

void MyLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    // The arrow colour is the only argument that differs from MyLookAndFeelx.
    needle::drawComboBox (g, width, height, box, myComboBoxColour);
}

juce::Font MyLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return needle::comboBoxFont (box);
}

void MyLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    needle::positionComboBoxText (box, label);
}

void MyLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                      juce::Slider& slider)
{
    needle::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
}

juce::Label* MyLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // The base class builds the text box, and only its colour and height are adjusted.
    needle::styleSliderTextBox (*this, slider, *label);
    return label;
}

//==============================================================================
void MyLookAndFeelx::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    needle::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

juce::Font MyLookAndFeelx::getPopupMenuFont()
{
    return juce::Font (12.0f);
}

void MyLookAndFeelx::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                   juce::ComboBox& box)
{
    // This passes MyLookAndFeelx's own arrow colour; the rest of the drawing is shared with
    // MyLookAndFeel.
    needle::drawComboBox (g, width, height, box, myComboBoxColourx);
}

juce::Font MyLookAndFeelx::getComboBoxFont (juce::ComboBox& box)
{
    return needle::comboBoxFont (box);
}

void MyLookAndFeelx::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    needle::positionComboBoxText (box, label);
}

void MyLookAndFeelx::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                       juce::Slider& slider)
{
    needle::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
}

juce::Label* MyLookAndFeelx::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    needle::styleSliderTextBox (*this, slider, *label);
    return label;
}

//==============================================================================
int TabLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    auto& bar = button.getTabbedButtonBar();
    // Every tab gets an equal share of the bar's width, whatever its text. jmax stops a bar with
    // no tabs from dividing by zero.
    return bar.getWidth() / juce::jmax (1, bar.getNumTabs());
}

void TabLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto activeArea = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto background = button.getTabBackgroundColour();
    const auto frontColour = findColour (juce::TabbedButtonBar::frontTextColourId);

    // The front tab is filled flat with the front text colour. The other tabs get a gradient from
    // brighter on the outer edge to darker toward the content.
    if (button.getToggleState())
    {
        g.setColour (frontColour);
    }
    else
    {
        juce::Point<int> p1, p2;
        // The four cases cover every orientation, so p1 and p2 are always set before the gradient
        // uses them.
        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom:
                p1 = activeArea.getBottomLeft();
                p2 = activeArea.getTopLeft();
                break;
            case juce::TabbedButtonBar::TabsAtTop:
                p1 = activeArea.getTopLeft();
                p2 = activeArea.getBottomLeft();
                break;
            case juce::TabbedButtonBar::TabsAtRight:
                p1 = activeArea.getTopRight();
                p2 = activeArea.getTopLeft();
                break;
            case juce::TabbedButtonBar::TabsAtLeft:
                p1 = activeArea.getTopLeft();
                p2 = activeArea.getTopRight();
                break;
        }
        g.setGradientFill (juce::ColourGradient (background.brighter (0.2f), p1.toFloat(), background.darker (0.1f),
                                                 p2.toFloat(), false));
    }
    g.fillRect (activeArea);

    // One-pixel edges on every side except the one facing the content.
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    auto r = activeArea;
    // Each removeFrom shrinks r, so later edges stop short of the ones already drawn and no corner
    // pixel is filled twice.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (r.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (r.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (r.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (r.removeFromRight (1));

    // The alpha is 1 when hovered or pressed, 0.8 at rest and 0.3 when disabled.
    const float alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto textColour = background.contrasting().withMultipliedAlpha (alpha);
    // Inside a TabbedButtonBar, the contrast colour and its alpha give way to black on the front
    // tab and a brightened front colour on the others.
    if (button.findParentComponentOfClass<juce::TabbedButtonBar>() != nullptr)
        textColour = button.isFrontTab() ? juce::Colours::black : frontColour.brighter (0.4f);

    const auto area = button.getTextArea().toFloat();
    float length = area.getWidth();
    float depth = area.getHeight();
    // On vertical bars the text runs along the tab's height, so length and depth swap here and the
    // rotation below turns the text back.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout textLayout;
    juce::LookAndFeel_V3::createTabTextLayout (button, length, depth, textColour, textLayout);

    juce::AffineTransform transform;
    // Left tabs turn a quarter anticlockwise from the area's bottom-left, so their text reads
    // upward. Right tabs turn clockwise from the top-right and read downward.
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            transform =
                transform.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform =
                transform.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }
    g.addTransform (transform);
    // The layout is drawn at the origin in a length by depth box, and the transform places and
    // turns it inside the text area.
    textLayout.draw (g, juce::Rectangle<float> (length, depth));
}
