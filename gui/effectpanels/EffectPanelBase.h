#pragma once

// What every effect panel of the routing window shares: the title, the "Rand" button, knobs, toggles and
// list boxes bound to their parameters, the layout grid, the drawing, the title highlight and the report
// of presses back to the routing window. Each panel only lists its controls and places them.

#include "engine/PluginProcessor.h"
#include "gui/effectpanels/CustomRoratySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Layout grid of one effect panel of w x h pixels: a title, four quarter rows under it, a left and a right
    column, a centre slot and the "Rand" button at the bottom. Rows are numbered 1 to 4 from the top. */
struct PanelGrid
{
    PanelGrid (int panelWidth, int panelHeight) noexcept;

    int width, height;
    int titleHeight; // min(h, 30)
    int rowHeight;   // a quarter of what is under the title
    int innerWidth;  // w - 20, 0 for a panel narrower than 21 px

    int rowTop (int row) const noexcept;
    juce::Rectangle<int> title() const noexcept;
    juce::Rectangle<int> left (int row) const noexcept;
    juce::Rectangle<int> right (int row) const noexcept;
    juce::Rectangle<int> centre (int row) const noexcept;
    /** Height of a list box: a row less 30 px, kept between 16 and 26 px. */
    int choiceHeight() const noexcept;
    /** A list box across the panel, centred in the row (15 px under its top at the base size). */
    juce::Rectangle<int> choiceBox (int row) const noexcept;
    /** A toggle in slot: 20 px high at the slot's top (raised if it would touch "Rand"), widened to fit its
        word in a small window. */
    juce::Rectangle<int> toggle (juce::Rectangle<int> slot) const noexcept;
    /** The "Sync" toggle of the tremolo and comb filter panels, 20 px high, at y. */
    juce::Rectangle<int> syncToggle (int y) const noexcept;
    juce::Rectangle<int> randButton() const noexcept;

    static constexpr int toggleHeight = 20; // px
};

/** Styles a "Rand" button: pale text, transparent face, a faint magenta outline. */
void makePropRandButton (juce::TextButton& button);

/** One effect panel: title, bound controls and "Rand". */
class EffectPanelBase : public juce::Component
{
public:
    EffectPanelBase (QuvexSynthAudioProcessor& owner, int effectNode);
    ~EffectPanelBase() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Node index (1-10) of the effect this panel edits. */
    int getNode() const noexcept { return node; }

    /** Highlights the title (its box is pressed in the routing window) or returns it to normal. */
    void setTitleFocus (bool focused);
    bool hasTitleFocus() const noexcept { return titleFocused; }

    /** "Rand": a random value for every knob and list box marked for it; toggles are never changed. Each
        value reaches the host as one complete edit. */
    void randomise();

    /** Called with (node, true) when the mouse is pressed anywhere on the panel, (node, false) on release. */
    std::function<void (int, bool)> onPressed;

    /** The control bound to a parameter, or nullptr. */
    CustomRoratySlider* findKnob (const juce::String& parameterID) const;
    juce::TextButton* findToggle (const juce::String& parameterID) const;
    juce::ComboBox* findChoiceBox (const juce::String& parameterID) const;

    /** The listener that reports presses on the panel and every control in it (tests send events to it). */
    juce::MouseListener& getPressListener() noexcept;

    juce::Label title;
    juce::TextButton randButton;

protected:
    enum class Randomised
    {
        no,
        yes
    };

    CustomRoratySlider& addKnob (const juce::String& label, const char* parameterID, Randomised randomised);
    /** A text button whose toggle state follows the parameter; changing it lays the panel out again. */
    juce::TextButton& addToggle (const juce::String& label, const char* parameterID);
    /** A list box of items (item id = index + 1) bound to a choice parameter. */
    juce::ComboBox& addChoiceBox (const char* parameterID, const juce::StringArray& items, Randomised randomised);

    /** Places the controls; called by every layout, and so after every toggle change. */
    virtual void layoutControls (const PanelGrid& grid) = 0;

    /** Shows whenOn in slot when on, else whenOff; the other is hidden. */
    static void placeEither (juce::Component& whenOff, juce::Component& whenOn, bool on, juce::Rectangle<int> slot);

    QuvexSynthAudioProcessor& processor;

private:
    struct Knob;
    struct Toggle;
    struct Choice;
    class PressListener;

    void pressed (bool isDown);

    int node;
    bool titleFocused = false;
    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<Toggle>> toggles;
    std::vector<std::unique_ptr<Choice>> choices;
    std::unique_ptr<PressListener> pressListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPanelBase)
};
