/*
 * Binds a knob to the parameter named by its component name and mirrors a Control-click mark into
 * the processor's randomizeFilter list. A click or set_for_randomisation flips randomizeFlag and
 * adds or removes the name in that list at the same time. resetTheRandomizeSelection clears both
 * for matching names, and paint draws the mark whenever the flag is set. Because the slider
 * listens to itself, giving it a name after construction picks up a selection already stored in
 * the list.
 */
#include "gui/MySlider.h"

#include <algorithm>

namespace
{
/** Keeps the randomiser's selection in step with a knob mark: selected identifiers are listed once. */
void addRandomizeFilter (QuvexSynthAudioProcessor& processor, const juce::String& id, bool selected)
{
    // addIfNotAlreadyThere stops a second mark of the same identifier from adding a duplicate
    // entry.
    if (selected)
        processor.randomizeFilter.addIfNotAlreadyThere (id);
    else
        processor.randomizeFilter.removeString (id);
}
} // namespace

MySlider::MySlider (QuvexSynthAudioProcessor* owner) : processor (owner)
{
    // Listening to itself is what makes componentNameChanged run when this knob's own name is set.
    addComponentListener (this);
}

MySlider::~MySlider()
{
    removeComponentListener (this);
}

juce::AudioProcessorValueTreeState* MySlider::getValueTreeState() const noexcept
{
    return processor != nullptr ? &processor->valueTreeState : nullptr;
}

juce::RangedAudioParameter* MySlider::getParameter() const
{
    return processor != nullptr ? processor->valueTreeState.getParameter (getName()) : nullptr;
}

void MySlider::toggleRandomisation()
{
    randomizeFlag = !randomizeFlag;
    if (processor != nullptr)
        addRandomizeFilter (*processor, getName(), randomizeFlag);
}

void MySlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown())
        toggleRandomisation();
    repaint();
    juce::Slider::mouseDown (e);
}

void MySlider::set_for_randomisation()
{
    if (juce::ModifierKeys::currentModifiers.isCtrlDown())
        toggleRandomisation();
    repaint();
}

void MySlider::componentNameChanged (juce::Component& component)
{
    // This only ever sets the flag; a name that is not in the list leaves an earlier mark as it
    // is.
    if (processor != nullptr && processor->randomizeFilter.contains (component.getName()))
        randomizeFlag = true;
}

void MySlider::resetTheRandomizeSelection (std::vector<juce::String> names)
{
    if (std::find (names.begin(), names.end(), getName()) == names.end())
        return;
    randomizeFlag = false;
    if (processor != nullptr)
        addRandomizeFilter (*processor, getName(), false);
    repaint();
}

void MySlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    if (!randomizeFlag)
        return;

    // A hot-pink bar at the foot of the knob and a grey frame mark it for the randomiser.
    constexpr int markHeight = 10;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, w / 2.0f, 0.7f * h,
                                             juce::Colours::hotpink, w / 2.0f, h, false));
    g.fillRect (getWidth() / 4, getHeight() - markHeight, getWidth() / 2, markHeight);
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds(), 1);
}
