/*
 * Implements the analyser views' shared pieces: value fading, the panel outline, caption setup and
 * placement, and TimerWhileShowing. TimerWhileShowing matches a view's timer to whether the view
 * is showing, at construction and on each peer or visibility change.
 */
#include "gui/analysers/AnalyserFrame.h"

#include "gui/EditorGlobals.h"
#include "gui/EditorLook.h"

namespace analysers
{
namespace
{
constexpr float outlineCorner = 2.0f;    // px
constexpr float outlineThickness = 1.0f; // px
constexpr int captionWidth = 70;         // px
constexpr int captionHeight = 20;        // px
constexpr int captionTop = 4;            // px
} // namespace

// 0.01 lowered by 0.01 comes out as 0 even with float rounding, and any value lowered past zero
// also gives 0.
float fadeTowardsZero (float value, double step) noexcept
{
    const double lowered = (double) value - step; // in double, as the fades have always stepped
    return lowered < (double) fadeResidue ? 0.0f : (float) lowered;
}

void drawPanelOutline (juce::Graphics& g, const juce::Component& view)
{
    g.setColour (EditorLook::of (view).mycolour);
    g.drawRoundedRectangle (view.getLocalBounds().toFloat(), outlineCorner, outlineThickness);
}

void setUpCaption (juce::Label& caption, const juce::String& text, juce::Colour colour)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setColour (juce::Label::textColourId, colour);
    caption.setInterceptsMouseClicks (false, false);
    caption.setBufferedToImage (true);
}

juce::Rectangle<int> captionBounds (int viewWidth) noexcept
{
    // In a 200 px view the caption starts at x 65.
    return {(viewWidth - captionWidth) / 2, captionTop, captionWidth, captionHeight};
}

TimerWhileShowing::TimerWhileShowing (juce::Component& viewToWatch, juce::Timer& timerToRun, int intervalMs)
    : juce::ComponentMovementWatcher (&viewToWatch), view (viewToWatch), timer (timerToRun), interval (intervalMs)
{
    update();
}

// A running timer is left alone, so repeated notifications do not restart its interval.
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
