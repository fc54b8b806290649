#include "gui/routing/MainWindow.h"

#include "gui/routing/RoutingGeometry.h"

#include <algorithm>

namespace
{
const juce::Identifier effectWindowTag{"lastSizeEffectWindow"};
constexpr float menuBackgroundShade = 0.4f; // the menus' dark grey, darkened by this
} // namespace

juce::Point<int> MainWindow::sizeToOpen (int storedWidth, int storedHeight, juce::Rectangle<int> screenArea)
{
    // The width decides (the window keeps 5:3); a stored height that disagrees is corrected.
    juce::ignoreUnused (storedHeight);
    int width = juce::jlimit (minimumWidth, maximumWidth, storedWidth);
    if (!screenArea.isEmpty())
    {
        // Never larger than the screen (it could not be moved or resized back), never below the minimum.
        const int fitsWidth = juce::jmin (screenArea.getWidth(), screenArea.getHeight() * routing::baseWindowWidth /
                                                                     routing::baseWindowHeight);
        width = juce::jmax (minimumWidth, juce::jmin (width, fitsWidth));
    }
    return {width, width * routing::baseWindowHeight / routing::baseWindowWidth};
}

MainWindow::MainWindow (QuvexSynthAudioProcessor& owner, MyZelListener* listener, EditorLook* editorLook)
    : juce::DocumentWindow ("Effect Network", juce::Colours::limegreen, juce::DocumentWindow::closeButton, false),
      processor (owner), look (editorLook != nullptr ? editorLook : &ownLook), view (owner)
{
    setName ("Effect Network");
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::yellow);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::darkgrey.darker (menuBackgroundShade));
    setLookAndFeel (&lookAndFeel);

    // Read before anything is laid out: every layout of the view stores its size.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto stored = processor.valueTreeState.state.getOrCreateChildWithName (effectWindowTag, nullptr);
    const auto size = sizeToOpen ((int) stored.getProperty ("width", routing::baseWindowWidth),
                                  (int) stored.getProperty ("height", routing::baseWindowHeight),
                                  display != nullptr ? display->userArea : juce::Rectangle<int>());

    setUsingNativeTitleBar (true);
    setContentNonOwned (&view, false);
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio ((double) routing::baseWindowWidth / (double) routing::baseWindowHeight);
    setContentComponentSize (size.x, size.y);
    setAlwaysOnTop (true);
    setTopLeftPosition (initialPosition, initialPosition);

    // The switches as they stand are handed to the audio thread once, so the network in use matches them.
    view.pushCurrentSwitches();
    processor.programChangeBroadcaster.addChangeListener (this);
    addWindowListener (listener);
}

MainWindow::~MainWindow()
{
    // A menu still open on the window would outlive it until its next check: close it with the window.
    juce::PopupMenu::dismissAllActiveMenus();
    processor.programChangeBroadcaster.removeChangeListener (this);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void MainWindow::addWindowListener (MyZelListener* listener)
{
    if (listener != nullptr &&
        std::find (windowListeners.begin(), windowListeners.end(), listener) == windowListeners.end())
        windowListeners.push_back (listener);
}

void MainWindow::removeWindowListener (MyZelListener* listener)
{
    windowListeners.erase (std::remove (windowListeners.begin(), windowListeners.end(), listener),
                           windowListeners.end());
}

void MainWindow::setVisible (bool shouldBeVisible)
{
    // The native window is made when the window is first shown: an editor opened and closed without a look at
    // the network creates none, and without a display (a headless test or tool) the window stays a plain
    // component, since there is nothing to show it on.
    if (shouldBeVisible && !isOnDesktop() && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        addToDesktop (getDesktopWindowStyleFlags());
    juce::DocumentWindow::setVisible (shouldBeVisible);
}

void MainWindow::closeButtonPressed()
{
    setVisible (false);
    for (auto* listener : windowListeners)
        listener->effectWindowsChange();
}

void MainWindow::minimiseButtonPressed()
{
    for (auto* listener : windowListeners)
        listener->effectWindowsChange();
}

void MainWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    view.setWatchingParameters (isVisible());
}

void MainWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    view.pushCurrentSwitches();
    view.repaint();
}
