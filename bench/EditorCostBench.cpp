// The editor's own cost: the full editor in a window, on a processor that plays a chord through an effect
// chain in real time on its own thread, with JUCE's message loop driving every timer for 10 s. Reports the
// message thread's CPU time per second of wall time ("cpu_percent", percent of one core), with the three
// live views (spectrum, oscilloscope, level meter) animating, with them hidden (their timers stop), and
// with the views shown while the instrument is silent (nothing changes, so nothing repaints), and silent
// with the views hidden.
// Needs an X display: xvfb-run -a build/bench/quvex_bench --benchmark_filter=EditorCost

#include "bench/BenchSupport.h"
#include "engine/EffectGraph.h"
#include "gui/PluginEditor.h"
#include "tests/support/XErrorHandling.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (juce_events): waits for and dispatches one event. Declared here
// because MessageManager::runDispatchLoopUntil polls with 1 ms sleeps between events, which would add a
// thousand wake-ups a second of the harness's own to the figure; a host's or the Standalone's loop blocks.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using bench_support::blockSize;
using bench_support::sampleRate;
using bench_support::setParameter;

constexpr int measuredMs = 10000; // message-thread time measured per case
constexpr int warmUpMs = 1000;    // first paints, font and image caches
constexpr int editorWidth = 1150; // the default editor size
constexpr int editorHeight = 600;

/** CPU time consumed by the calling thread so far, in seconds. */
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Runs the message loop as a host does, blocking between events, for the given time. */
void runMessageLoopFor (int milliseconds)
{
    // A timer of our own ends the last wait on time even when nothing else happens (20 trivial wake-ups a
    // second: a few microseconds each).
    struct Alarm : juce::Timer
    {
        void timerCallback() override {}
    } alarm;
    constexpr int alarmIntervalMs = 50;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    alarm.startTimer (alarmIntervalMs);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Renders the processor block by block on its own thread, paced like a sound card. A chord is struck on
    the first block and held. */
class PacedAudioThread
{
public:
    PacedAudioThread (QuvexSynthAudioProcessor& processorToRun, bool playChord)
        : processor (processorToRun), thread ([this, playChord] { run (playChord); })
    {
    }

    ~PacedAudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run (bool playChord)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        if (playChord)
            for (int note : {45, 52, 57, 61, 64})
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
        const auto blockDuration = std::chrono::duration<double> ((double) blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        while (!stop.load())
        {
            processor.processBlock (buffer, midi);
            midi.clear();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (next);
        }
    }

    QuvexSynthAudioProcessor& processor;
    std::atomic<bool> stop{false};
    std::thread thread;
};

/** Arguments: playing (a held chord, else silence), views (the three live views shown, else hidden). */
void BM_EditorCost (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }
    test_support::ignoreXErrorsAsHostsDo();
    const bool playing = state.range (0) != 0;
    const bool viewsShown = state.range (1) != 0;

    QuvexSynthAudioProcessor processor;
    // In -> chorus -> delay -> Out beside the direct In -> Out.
    setParameter (processor, connectionSwitchId (nodeIn, nodeChorus), 1.0f);
    setParameter (processor, connectionSwitchId (nodeChorus, nodeDelay), 1.0f);
    setParameter (processor, connectionSwitchId (nodeDelay, nodeOut), 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<QuvexSynthAudioProcessorEditor&> (*created);
    editor.setSize (editorWidth, editorHeight);
    editor.addToDesktop (0);
    editor.setVisible (true);
    for (juce::Component* view : {(juce::Component*) editor.spectrumAnalyser.get(),
                                  (juce::Component*) &editor.oscilloscope, (juce::Component*) &editor.levelMeter})
        view->setVisible (viewsShown);

    {
        const PacedAudioThread audio (processor, playing);
        runMessageLoopFor (warmUpMs);

        double cpuSeconds = 0.0;
        double wallSeconds = 0.0;
        for (auto _ : state)
        {
            const double cpuStart = threadCpuSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            runMessageLoopFor (measuredMs);
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
            cpuSeconds += threadCpuSeconds() - cpuStart;
            wallSeconds += wall.count();
            state.SetIterationTime (wall.count());
        }
        state.counters["cpu_percent"] = 100.0 * cpuSeconds / wallSeconds;
    }

    editor.removeFromDesktop();
    processor.editorBeingDeleted (created.get());
}

BENCHMARK (BM_EditorCost)
    ->ArgNames ({"playing", "views"})
    ->Args ({1, 1})
    ->Args ({1, 0})
    ->Args ({0, 1})
    ->Args ({0, 0})
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);
} // namespace
