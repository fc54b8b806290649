#pragma once

// Loading, restoring and releasing an instance of the built plug-in the way hosts do on their GUI (message)
// thread, timed by the wall clock: a call that waits for a message loop that cannot run shows up as seconds
// spent, whatever the CPU did meanwhile. Shared by the host suite (a hang detector) and the benchmark (which
// reports the times).

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>

namespace host_validation
{
/** How the host's message thread runs while it makes the calls. */
enum class HostLoop
{
    notRunning, // the calls follow one another; nothing dispatches the host's message loop in between
    running,    // each call is made from a message of the host's running loop, as a DAW's GUI handlers do
    editorOpen  // as running, while another instance shows its editor (the plug-in's loop then runs there)
};

juce::String hostLoopName (HostLoop loop);

/** How GoogleTest prints a loop mode in test names and messages. */
void PrintTo (HostLoop loop, std::ostream* stream);

/** Wall-clock seconds of each step. */
struct LifecycleTimes
{
    double load = 0.0;    // createPluginInstance, then prepareToPlay
    double restore = 0.0; // setStateInformation
    double release = 0.0; // releaseResources, then deleting the instance (editor closed first)
};

/** Creates an instance of `description`, restores `state` into it and releases it, on the calling thread,
    which must be the host's message thread, and times each step. In editorOpen mode a second instance
    shows its editor on the desktop meanwhile (an X display is needed); it is closed and released after, and
    that release is timed too (`companionRelease`). False with a reason in `error` when something could not
    be set up. */
bool timeLifecycle (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& description, HostLoop loop,
                    const juce::MemoryBlock& state, LifecycleTimes& times, double& companionRelease,
                    juce::String& error);

/** Runs `work` as a message of the host's running loop and returns once it has run: the loop keeps
    dispatching (other messages, the plug-in's, timers) before and after it. Message thread only. */
void runFromRunningLoop (const std::function<void()>& work);

/** Deletes an editor from the message queue, after every message already posted (JUCE 7.0.5's XEmbed host
    posts calls that still refer to the embedding component after a resize), and waits for it. */
void deleteEditorAfterPendingMessages (std::unique_ptr<juce::AudioProcessorEditor> editor);

/** Shows the instance's editor on the desktop and waits (up to `timeoutMs`) until the plug-in's view has
    sized it to at least `minimumWidth`. Returns the editor, or nullptr when it could not be created. */
std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& instance, int minimumWidth,
                                                        int timeoutMs);
} // namespace host_validation
