/*
 * Drives one plug-in instance through loading, state restore and release on the message thread,
 * and measures each step in wall-clock seconds. timeLifecycle chooses the loop mode. In editorOpen
 * mode it first creates a companion instance and uses showEditor to wait until that instance's
 * view has widened its window. Each step then goes through timeStep, which either calls the step
 * directly or posts it with runFromRunningLoop and keeps dispatching until it has run. Every
 * function here pumps the JUCE message loop, so each must be called on the message thread.
 */
#include "InstanceLifecycle.h"

#include <atomic>

namespace host_validation
{
namespace
{
// Used both for createPluginInstance and for prepareToPlay, so the instance is prepared with the
// same figures it was created with.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int smallestEditorWidth = 920; // the plug-in editor's minimum width
constexpr int editorTimeoutMs = 5000;    // a first view may take a while to attach
constexpr int settleMs = 40;             // after the view has sized the window, before anything else

// Converts a getMillisecondCounterHiRes reading into elapsed seconds; a start of 1000.0 ms read
// again at 3500.0 ms gives 2.5.
double secondsSince (double startMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

/** Times `work`, made as the loop mode says. */
double timeStep (HostLoop loop, const std::function<void()>& work)
{
    // Written by reference from the lambda, so it holds the time once `timed` has run, either
    // directly or after runFromRunningLoop returns, which waits for it.
    double seconds = 0.0;
    const auto timed = [&work, &seconds]
    {
        // The clock starts inside the lambda, so time the posted message spends waiting in the
        // queue is not counted, only the work itself.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        seconds = secondsSince (start);
    };
    // Both running and editorOpen take the posted path; only notRunning calls the work straight
    // from the caller.
    if (loop == HostLoop::notRunning)
        timed();
    else
        runFromRunningLoop (timed);
    return seconds;
}
} // namespace

juce::String hostLoopName (HostLoop loop)
{
    switch (loop)
    {
        case HostLoop::notRunning:
            return "NoRunningLoop";
        case HostLoop::running:
            return "RunningLoop";
        case HostLoop::editorOpen:
            return "EditorOpen";
    }
    // Reached only for a value outside the three enumerators, which then gets an empty name.
    return {};
}

void PrintTo (HostLoop loop, std::ostream* stream)
{
    *stream << hostLoopName (loop);
}

void runFromRunningLoop (const std::function<void()>& work)
{
    // `done` and `work` live on this stack frame and are captured by reference, which holds only
    // because the function does not return before `done` is set, after `work` has returned.
    std::atomic<bool> done{false};
    juce::MessageManager::callAsync (
        [&work, &done]
        {
            work();
            done.store (true);
        });
    // Dispatching in 1 ms slices lets other queued messages and timers run around the posted call,
    // as they would in a host.
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    // A few more turns of the loop, as a host's loop goes on after its handler.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

void deleteEditorAfterPendingMessages (std::unique_ptr<juce::AudioProcessorEditor> editor)
{
    std::atomic<bool> deleted{false};
    juce::MessageManager::callAsync (
        [&deleted, doomed = editor.release()]
        {
            delete doomed;
            deleted.store (true);
        });
    // Blocks until that message has run, so the editor is gone on return.
    while (!deleted.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& instance, int minimumWidth,
                                                        int timeoutMs)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    // The plug-in may offer no editor; nothing is shown then.
    if (editor == nullptr)
        return nullptr;
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    // The plug-in's own view sizes the host's window once it is attached.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The do-while dispatches at least once, then stops when the width reaches minimumWidth or the
    // deadline passes. A timeout still returns the editor, so callers must check the width
    // themselves.
    do
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    while (editor->getWidth() < minimumWidth && juce::Time::getMillisecondCounter() < deadline);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs); // no resize of the view under way
    return editor;
}

bool timeLifecycle (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& description, HostLoop loop,
                    const juce::MemoryBlock& state, LifecycleTimes& times, double& companionRelease,
                    juce::String& error)
{
    // Reset first, so a false return or a mode without a companion leaves 0.
    companionRelease = 0.0;
    std::unique_ptr<juce::AudioPluginInstance> companion;
    std::unique_ptr<juce::AudioProcessorEditor> companionEditor;
    if (loop == HostLoop::editorOpen)
    {
        companion = formats.createPluginInstance (description, sampleRate, blockSize, error);
        if (companion == nullptr)
            return false;
        companionEditor = showEditor (*companion, smallestEditorWidth, editorTimeoutMs);
        // An editor that stays narrower than the minimum after the timeout counts as a setup
        // failure, because the mode would then run without an attached view.
        if (companionEditor == nullptr || companionEditor->getWidth() < smallestEditorWidth)
        {
            error = "the companion instance's editor did not show";
            return false;
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    times.load = timeStep (loop,
                           [&]
                           {
                               // On failure createPluginInstance fills `error`; the null check
                               // after timeStep returns false with that reason, and `load` still
                               // holds the time taken to fail.
                               instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
                               if (instance == nullptr)
                                   return;
                               instance->enableAllBuses();
                               instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
                               instance->prepareToPlay (sampleRate, blockSize);
                           });
    if (instance == nullptr)
        return false;

    times.restore = timeStep (loop, [&] { instance->setStateInformation (state.getData(), (int) state.getSize()); });
    times.release = timeStep (loop,
                              [&]
                              {
                                  instance->releaseResources();
                                  // The reset happens inside the timed lambda, so the instance's
                                  // destructor counts towards `release`.
                                  instance.reset();
                              });

    if (companion != nullptr)
    {
        // The companion's editor goes first, through the queue, and 20 ms more of dispatch passes
        // before the companion is destroyed. That release is always timed from the running loop,
        // whatever `loop` is.
        deleteEditorAfterPendingMessages (std::move (companionEditor));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        companionRelease = timeStep (HostLoop::running, [&] { companion.reset(); });
    }
    return true;
}
} // namespace host_validation
