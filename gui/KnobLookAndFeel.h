#pragma once

// The editor's look-and-feel family: film-strip knobs, shadowed buttons, needle knobs with dark combo
// boxes, and equal-width LFO tabs. Everything not overridden here is drawn by juce::LookAndFeel_V4.

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing pieces shared by the look-and-feel classes below. */
namespace knob_drawing
{
/** Index of the film-strip frame for value v in [minimum, maximum]: linear, rounded up, 0 .. frames - 1. */
int filmStripFrame (double value, double minimum, double maximum, int numFrames) noexcept;

/** Blits one frame of a vertical film strip (square frames of the strip's width) unscaled, with its top-left
    corner at the top-left of the square centred in (x, y, width, height), one pixel further left. */
void drawFilmStripKnob (juce::Graphics& g, const juce::Image& strip, int x, int y, int width, int height,
                        juce::Slider& slider);

/** A shadow offset by 4 px and a face that sinks 2 px onto it while the button is down. */
void drawShadowedButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool isButtonDown);

/** LookAndFeel_V2's button text, moved with the face while the button is down. */
void drawShiftedButtonText (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::TextButton& button,
                            bool isButtonDown);
} // namespace knob_drawing

/** Knobs of the main knob groups: film strip A (38 px frames). */
class KnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KnobLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Image knobImage;
    float labelFontHeight = 3.0f;
};

/** Knobs of the LFO pages: film strip B (32 px frames). */
class KnobLookAndFeel2 : public juce::LookAndFeel_V4
{
public:
    KnobLookAndFeel2();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Image knobImage;
};

/** Knobs of the filter pages: film strip C (32 px frames), green value text trimmed to two decimals. */
class KnobLookAndFeel3 : public juce::LookAndFeel_V4
{
public:
    KnobLookAndFeel3();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Image knobImage;
};

/** Knobs of the effect panels: film strip A with the value written above the knob. */
class KnobLookAndFeelSpecialForEffect : public juce::LookAndFeel_V4
{
public:
    KnobLookAndFeelSpecialForEffect();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Image knobImage;
};

/** Second control strip: arc-and-needle knobs, orange-edged buttons, dark combo boxes. */
class MyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
};

/** Effect routing window: as MyLookAndFeel, with its own combo-box arrow colour. */
class MyLookAndFeelx : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
};

/** LFO page tabs: equal widths, the front tab filled with the front-text colour. */
class TabLookAndFeel : public juce::LookAndFeel_V4
{
public:
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
};
