/*
 * Gives every effect panel its common frame: a title taken from the node's entry in
 * effectProcessData, a Rand button, and owned knobs, toggles and lists, each bound to a parameter
 * through an attachment. PanelGrid turns a panel size into a title band of at most 30 px, four
 * equal rows under it and an inner width 20 px less than the panel. It offers left, right, centre,
 * list, toggle and Rand rectangles inside that grid. resized() builds a grid, places the title and
 * Rand, then calls the subclass's layoutControls. Rand sets each knob and list flagged as
 * randomised to a random value, and a mouse listener on the panel and all its children reports
 * presses with the panel's node.
 */
#include "gui/effectpanels/EffectPanelBase.h"

#include "engine/EffectGraph.h"
#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"
#include "gui/attachments/ParameterGestures.h"
#include "gui/attachments/PolledAttachments.h"

#include <cmath>

namespace
{
constexpr int maximumTitleHeight = 30;  // px
constexpr int sideMargin = 20;          // px taken from the width for the columns
constexpr int columnX = 13;             // px, left edge of the left column
constexpr int columnGap = 6;            // px kept free right of each column
constexpr int centreX = 10;             // px added to a quarter of the inner width
constexpr int choiceX = 14;             // px
constexpr int choiceHeightMargin = 30;  // px a list box is shorter than a row (at the base size)
constexpr int minimumChoiceHeight = 16; // px: still readable in the smallest window
constexpr int maximumChoiceHeight = 26; // px: list text stays 12 px high, so taller boxes only look empty
constexpr int minimumToggleWidth = 44;  // px: room for "Sync" or "No Tail"
constexpr int toggleClearance = 2;      // px kept between a toggle and "Rand"
constexpr int syncToggleX = 23;         // px
constexpr int syncToggleMargin = 26;    // px a sync toggle is narrower than the inner width
constexpr float normalTitleHeight = 15.0f;
constexpr float focusedTitleHeight = 18.0f;
constexpr float fullBrightness = 10.0f; // JUCE limits it to 1: the node's hue at full brightness
constexpr juce::uint8 randOutlineAlpha = 0x4c;
constexpr juce::uint8 titleShadeAlpha = 0x1a;
constexpr juce::uint32 randTextColour = 0xFFFFF2CC;

/** A knob's value readout: as many decimals as a few characters above a small knob allow. */
juce::String compactValueText (double value)
{
    // For example, 123.6 shows as 124, 12.34 as 12.3 and 1.234 as 1.23; negative values are judged
    // by their magnitude.
    constexpr double wholeNumbersFrom = 100.0;
    constexpr double oneDecimalFrom = 10.0;
    const double magnitude = std::abs (value);
    if (magnitude >= wholeNumbersFrom)
        return juce::String (juce::roundToInt (value));
    return juce::String (value, magnitude >= oneDecimalFrom ? 1 : 2);
}

juce::Colour nodeColour (int node)
{
    // The node number itself is the table index, as in the constructor's title lookup.
    return juce::Colour (effectProcessData[(size_t) node].colour);
}
} // namespace

//==============================================================================
PanelGrid::PanelGrid (int panelWidth, int panelHeight) noexcept
    : width (panelWidth), height (panelHeight), titleHeight (juce::jmin (panelHeight, maximumTitleHeight)),
      rowHeight (juce::jmax (panelHeight - titleHeight, 0) / 4),
      innerWidth (panelWidth < sideMargin + 1 ? 0 : panelWidth - sideMargin)
{
}

int PanelGrid::rowTop (int row) const noexcept
{
    // Row 1 starts right under the title. A 430 px high panel has a 30 px title and 100 px rows,
    // so row 3 starts at 230.
    return titleHeight + (row - 1) * rowHeight;
}

juce::Rectangle<int> PanelGrid::title() const noexcept
{
    return {0, 0, width, titleHeight};
}

juce::Rectangle<int> PanelGrid::left (int row) const noexcept
{
    // At a 100 px panel width the inner width is 80. Left columns are then 34 px wide from x 13
    // and right columns 34 px wide from x 53, each leaving 6 px free on its right.
    return {columnX, rowTop (row), juce::jmax (0, innerWidth / 2 - columnGap), rowHeight};
}

juce::Rectangle<int> PanelGrid::right (int row) const noexcept
{
    return {columnX + innerWidth / 2, rowTop (row), juce::jmax (0, innerWidth - innerWidth / 2 - columnGap), rowHeight};
}

juce::Rectangle<int> PanelGrid::centre (int row) const noexcept
{
    // At an inner width of 80, the centre slot is 40 px wide from x 30.
    return {innerWidth / 4 + centreX, rowTop (row), juce::jmax (0, innerWidth - 2 * (innerWidth / 4)), rowHeight};
}

int PanelGrid::choiceHeight() const noexcept
{
    // A 100 px row gives 70, which is clamped to 26. Rows under 46 px give the 16 px minimum.
    return juce::jlimit (minimumChoiceHeight, maximumChoiceHeight, rowHeight - choiceHeightMargin);
}

juce::Rectangle<int> PanelGrid::choiceBox (int row) const noexcept
{
    // Centred in the row: 15 px under the row's top at the window's base size.
    const int h = choiceHeight();
    return {choiceX, rowTop (row) + (rowHeight - h) / 2, juce::jmax (0, innerWidth - 8), h};
}

juce::Rectangle<int> PanelGrid::toggle (juce::Rectangle<int> slot) const noexcept
{
    // A narrow slot (small window) is widened so that the button's word still fits, and the button never
    // reaches down onto "Rand".
    const int wanted = juce::jmin (juce::jmax (slot.getWidth(), minimumToggleWidth), innerWidth);
    // For example, a 30 px wide slot becomes 44 px wide if the inner width allows, and keeps its
    // centre. The button keeps the slot's y unless that would put its bottom less than 2 px above
    // Rand's top, in which case it is moved up.
    const int y = juce::jmin (slot.getY(), randButton().getY() - toggleHeight - toggleClearance);
    return slot.withSizeKeepingCentre (wanted, toggleHeight).withY (y);
}

juce::Rectangle<int> PanelGrid::syncToggle (int y) const noexcept
{
    return toggle ({syncToggleX, y, juce::jmax (0, innerWidth - syncToggleMargin), toggleHeight});
}

juce::Rectangle<int> PanelGrid::randButton() const noexcept
{
    // m: three fifths of a quarter of the panel; the button sits 5 px inside it.
    const int m = juce::jmin (height, (int) ((double) (height / 4) * 3.0 / 5));
    return {width / 4, height - m + 5, width - 2 * (width / 4), m < 11 ? 0 : m - 10};
}

//==============================================================================
void makePropRandButton (juce::TextButton& button)
{
    button.setButtonText ("Rand");
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (randTextColour));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    // The outline colour that JUCE's button-background drawing strokes connected edges with.
    button.setColour (juce::ComboBox::outlineColourId, juce::Colours::magenta.withAlpha (randOutlineAlpha));
}

//==============================================================================
struct EffectPanelBase::Knob
{
    std::unique_ptr<CustomRoratySlider> slider;
    // The attachment is declared after the slider, so it is destroyed first while the slider it is
    // bound to still exists; Toggle and Choice keep the same order.
    std::unique_ptr<KnobParameterAttachment> attachment;
    // This is null when the ID names no parameter, and randomise skips such knobs.
    juce::RangedAudioParameter* parameter = nullptr;
    bool randomised = false;
};

struct EffectPanelBase::Toggle
{
    std::unique_ptr<juce::TextButton> button;
    std::unique_ptr<SwitchParameterAttachment> attachment;
    // The ID is kept separately for findToggle, which matches on it.
    juce::String parameterID;
};

struct EffectPanelBase::Choice
{
    std::unique_ptr<juce::ComboBox> box;
    std::unique_ptr<ChoiceParameterAttachment> attachment;
    juce::RangedAudioParameter* parameter = nullptr;
    bool randomised = false;
};

/** Hears presses on the panel and on every control inside it. */
class EffectPanelBase::PressListener : public juce::MouseListener
{
public:
    explicit PressListener (EffectPanelBase& owner) : panel (owner) {}
    // The listener is registered on the panel for all nested children, so a press on any knob,
    // list or button also reaches pressed(). The title lets clicks through to the panel.
    void mouseDown (const juce::MouseEvent&) override { panel.pressed (true); }
    void mouseUp (const juce::MouseEvent&) override { panel.pressed (false); }

private:
    EffectPanelBase& panel;
};

//==============================================================================
EffectPanelBase::EffectPanelBase (QuvexSynthAudioProcessor& owner, int effectNode)
    : processor (owner), node (effectNode), pressListener (std::make_unique<PressListener> (*this))
{
    title.setText (effectProcessData[(size_t) node].name, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
    // Sets the unfocused title font and colours before the first paint.
    setTitleFocus (false);

    makePropRandButton (randButton);
    randButton.onClick = [this] { randomise(); };
    addAndMakeVisible (randButton);

    addMouseListener (pressListener.get(), true);
}

EffectPanelBase::~EffectPanelBase()
{
    // Unregisters the listener here, before the pressListener member that owns it is destroyed
    // after this body.
    removeMouseListener (pressListener.get());
}

CustomRoratySlider& EffectPanelBase::addKnob (const juce::String& label, const char* parameterID, Randomised randomised)
{
    auto knob = std::make_unique<Knob>();
    knob->slider = std::make_unique<CustomRoratySlider> (label);
    // The parameter ID doubles as the slider's name, which findKnob searches on.
    knob->slider->setName (parameterID);
    knob->attachment = attachKnob (processor.valueTreeState, parameterID, *knob->slider);
    // getParameter returns nullptr for an unknown ID, and randomise then skips this knob.
    knob->parameter = processor.valueTreeState.getParameter (parameterID);
    // Continuous values would show seven decimals; choices and whole numbers keep their parameter's text.
    if (dynamic_cast<juce::AudioParameterFloat*> (knob->parameter) != nullptr)
        knob->slider->textFromValueFunction = compactValueText;
    knob->randomised = randomised == Randomised::yes;
    addAndMakeVisible (*knob->slider);
    // The reference stays valid after the move into knobs, because the slider lives on the heap
    // and only the owning pointer moves.
    auto& slider = *knob->slider;
    knobs.push_back (std::move (knob));
    return slider;
}

juce::TextButton& EffectPanelBase::addToggle (const juce::String& label, const char* parameterID)
{
    auto toggle = std::make_unique<Toggle>();
    toggle->button = std::make_unique<juce::TextButton> (label);
    auto& button = *toggle->button;
    button.setName (parameterID);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::orange);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.setColour (juce::TextButton::buttonColourId, myButtonColour);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
    toggle->parameterID = parameterID;
    toggle->attachment = attachSwitch (processor.valueTreeState, parameterID, button);
    // Clicked by the user and also when the parameter changes (program, host): the knobs it swaps follow.
    button.onClick = [this] { resized(); };
    addAndMakeVisible (button);
    toggles.push_back (std::move (toggle));
    return button;
}

juce::ComboBox& EffectPanelBase::addChoiceBox (const char* parameterID, const juce::StringArray& items,
                                               Randomised randomised)
{
    auto choice = std::make_unique<Choice>();
    choice->box = std::make_unique<juce::ComboBox>();
    auto& box = *choice->box;
    box.setName (parameterID);
    // Item IDs start at 1, so item index i has ID i + 1, and randomise relies on this.
    box.addItemList (items, 1);
    choice->attachment = attachChoice (processor.valueTreeState, parameterID, box);
    choice->parameter = processor.valueTreeState.getParameter (parameterID);
    choice->randomised = randomised == Randomised::yes;
    addAndMakeVisible (box);
    choices.push_back (std::move (choice));
    return box;
}

CustomRoratySlider* EffectPanelBase::findKnob (const juce::String& parameterID) const
{
    // A linear search that returns the first match, or nullptr when no knob has that ID.
    for (const auto& knob : knobs)
        if (knob->slider->getName() == parameterID)
            return knob->slider.get();
    return nullptr;
}

juce::TextButton* EffectPanelBase::findToggle (const juce::String& parameterID) const
{
    for (const auto& toggle : toggles)
        if (toggle->parameterID == parameterID)
            return toggle->button.get();
    return nullptr;
}

juce::ComboBox* EffectPanelBase::findChoiceBox (const juce::String& parameterID) const
{
    for (const auto& choice : choices)
        if (choice->box->getName() == parameterID)
            return choice->box.get();
    return nullptr;
}

void EffectPanelBase::placeEither (juce::Component& whenOff, juce::Component& whenOn, bool on,
                                   juce::Rectangle<int> slot)
{
    // The hidden component is only made invisible and keeps its old bounds.
    auto& shown = on ? whenOn : whenOff;
    auto& hidden = on ? whenOff : whenOn;
    hidden.setVisible (false);
    shown.setBounds (slot);
    shown.setVisible (true);
}

//==============================================================================
void EffectPanelBase::setTitleFocus (bool focused)
{
    titleFocused = focused;
    const auto colour = nodeColour (node);
    title.setFont (juce::Font (focused ? focusedTitleHeight : normalTitleHeight));
    title.setColour (juce::Label::textColourId, focused ? colour.withBrightness (fullBrightness) : colour);
    title.setColour (juce::Label::outlineColourId, focused ? juce::Colours::lightgreen : mybordercolour);
}

void EffectPanelBase::randomise()
{
    auto& random = juce::Random::getSystemRandom();
    constexpr float belowOne = 0.9999999f;
    for (const auto& knob : knobs)
    {
        if (!knob->randomised || knob->parameter == nullptr)
            continue;
        // r is capped at 0.9999999 and scaled over the range in real units. For a 0..100 range, r
        // = 0.25 gives 25, which convertTo0to1 then maps onto the normalised scale, applying any
        // skew, so a skewed knob's position is not spread evenly.
        const float r = juce::jmin (random.nextFloat(), belowOne);
        const auto& range = knob->parameter->getNormalisableRange();
        const float value = range.start + r * (range.end - range.start);
        parameter_gestures::setAsCompleteGesture (*knob->parameter, knob->parameter->convertTo0to1 (value));
    }
    for (const auto& choice : choices)
    {
        // Empty lists are skipped, so nextInt always gets a positive bound.
        if (!choice->randomised || choice->parameter == nullptr || choice->box->getNumItems() == 0)
            continue;
        const int itemIndex = random.nextInt (choice->box->getNumItems()); // item id - 1
        // convertTo0to1 takes the item index as a value in the parameter's own range, which for a
        // choice parameter counts items from 0.
        parameter_gestures::setAsCompleteGesture (*choice->parameter,
                                                  choice->parameter->convertTo0to1 ((float) itemIndex));
    }
}

juce::MouseListener& EffectPanelBase::getPressListener() noexcept
{
    return *pressListener;
}

void EffectPanelBase::pressed (bool isDown)
{
    if (onPressed)
        onPressed (node, isDown);
}

//==============================================================================
void EffectPanelBase::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (EditorLook::of (*this).mycolourdark);

    constexpr float cornerSize = 3.0f;
    g.setColour (mybordercolour);
    // The border is inset 2 px and its size is clamped to 0, so tiny panels never get a negative
    // rectangle.
    g.drawRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, w - 4), (float) juce::jmax (0, h - 4), cornerSize, 1.0f);

    const auto titleBounds = title.getBounds();
    constexpr float titleLineThickness = 0.3f;
    g.setColour (juce::Colours::white);
    // The frame and shade are drawn under the title label, which as a child component paints over
    // them.
    g.drawRoundedRectangle (titleBounds.reduced (4, 2).toFloat(), 1.0f, titleLineThickness);
    g.setColour (juce::Colours::black.withAlpha (titleShadeAlpha));
    g.fillRect (titleBounds.reduced (6, 4));
}

void EffectPanelBase::resized()
{
    // This runs on every resize and after every toggle click, so each layoutControls must place
    // and show its controls from the current size and toggle states alone.
    const PanelGrid grid (getWidth(), getHeight());
    title.setBounds (grid.title());
    randButton.setBounds (grid.randButton());
    layoutControls (grid);
}
