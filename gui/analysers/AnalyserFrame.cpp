#include "gui/analysers/AnalyserFrame.h"

#include "gui/EditorGlobals.h"

namespace analysers
{
namespace
{
constexpr juce::uint32 frameEdgeColour = 0x33000000; // black at alpha 0x33 at the bottom of the frame
constexpr float outlineCorner = 2.0f;                // px
constexpr float outlineThickness = 1.0f;             // px
} // namespace

float fadeTowardsZero (float value, double step) noexcept
{
    const double lowered = (double) value - step; // in double, as the fades have always stepped
    return lowered < (double) fadeResidue ? 0.0f : (float) lowered;
}

void fillDisplayFrame (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colours::black);
    const auto centre = (float) (width / 2);
    g.setGradientFill (juce::ColourGradient (myFromDrawBackgroundColour, centre, 0.0f, juce::Colour (frameEdgeColour),
                                             centre, (float) height, true));
    g.fillAll();
}

void DisplayFrameCache::draw (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (!image.isValid() || image.getWidth() != width || image.getHeight() != height ||
        overlay != myFromDrawBackgroundColour)
    {
        image = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics frame (image);
        fillDisplayFrame (frame, width, height);
        overlay = myFromDrawBackgroundColour;
    }
    g.drawImageAt (image, 0, 0);
}

void drawPanelOutline (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour (mycolour);
    g.drawRoundedRectangle (bounds.toFloat(), outlineCorner, outlineThickness);
}

TimerWhileShowing::TimerWhileShowing (juce::Component& viewToWatch, juce::Timer& timerToRun, int intervalMs)
    : juce::ComponentMovementWatcher (&viewToWatch), view (viewToWatch), timer (timerToRun), interval (intervalMs)
{
    update();
}

void TimerWhileShowing::update()
{
    if (!view.isShowing())
        timer.stopTimer();
    else if (!timer.isTimerRunning())
        timer.startTimer (interval);
}
bool TimerWhileShowing::shouldTick()
{
    if (!timer.isTimerRunning())
        return true;
    if (view.getPeer() == nullptr)
    {
        timer.stopTimer();
        return false;
    }
    return view.isShowing();
}
} // namespace analysers
