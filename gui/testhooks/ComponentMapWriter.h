#pragma once

// A test-only window into the running app: with QUVEX_COMPONENT_MAP naming a file, the Standalone keeps
// that file up to date with where each showing component is on the screen and what it shows, so that an
// end-to-end script driving the app with synthetic mouse events can find a control by its name or text
// instead of guessing pixels. Without the variable nothing is started and nothing is written.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace component_map
{
/** The environment variable that names the map file. */
inline constexpr const char* environmentVariable = "QUVEX_COMPONENT_MAP";

/** One line per showing component of every desktop window, parents before children, fields separated by
    tabs: window title, component type, name, text, value, x, y, width and height in screen pixels as the
    app sees them, then x and y inside the window (a window manager may move a window with a title bar of
    its own without the app learning of it at once, so scripts add these to the window's X position).
    Text is a button's, label's, combo box's or text editor's text, else the component's title; value is a
    slider's value, a button's toggle state (0/1), a combo box's selected item id, "focused" for a window
    with the keyboard focus, else empty. A menu item's or list row's text is its accessible title. An
    on-screen keyboard adds a line of type "key" named "note<N>" for each visible C; the routing window's
    network adds a line of type "effectBox" named "node<N>" for each box (text: the effect's name; value: the
    nodes it feeds, comma-separated). */
juce::String describeDesktop();

/** One line of describeDesktop() for one component (no keyboard extras). */
juce::String describeComponent (juce::Component& component);
} // namespace component_map

/** Rewrites the map file whenever the description of the desktop changes, from a message-thread timer. */
class ComponentMapWriter : public juce::DeletedAtShutdown, private juce::Timer
{
public:
    explicit ComponentMapWriter (const juce::File& target);
    ~ComponentMapWriter() override;

    /** Starts the process-wide writer when the variable is set and the plug-in runs as the Standalone
        (plug-in hosts never get one). Call on the message thread; later calls do nothing. */
    static void startIfRequested (juce::AudioProcessor::WrapperType wrapperType);

    /** Writes the map now if it changed since the last write; returns false when the file can't be written. */
    bool writeIfChanged();

private:
    void timerCallback() override { writeIfChanged(); }

    juce::File file;
    juce::String lastWritten;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMapWriter)
};
