// Wall-clock times of what a host does with the built plug-ins through JUCE's hosting: scanning a bundle,
// then loading an instance (with prepareToPlay), restoring a saved session state into it and releasing it,
// with the host's message loop running or not, and with another instance's editor open. A step that waits
// for a message loop that cannot run shows here as seconds, whatever the CPU did meanwhile.
// Run: xvfb-run -a ./build/bench/quvex_host_bench   (without an X display the editor cases are skipped)

#include "host/InstanceLifecycle.h"
#include "support/HeadlessDesktop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using host_validation::HostLoop;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

/** Both formats and the description of the built plug-in in each (nullptr when not found). */
struct Hosting
{
    Hosting()
    {
        vst3 = new juce::VST3PluginFormat();
        lv2 = new juce::LV2PluginFormat();
        formats.addFormat (vst3);
        formats.addFormat (lv2);
        juce::OwnedArray<juce::PluginDescription> found;
        vst3->findAllTypesForFile (found, QUVEX_VST3_BUNDLE);
        if (found.size() == 1)
            vst3Description = std::make_unique<juce::PluginDescription> (*found[0]);
        found.clear();
        lv2->searchPathsForPlugins (juce::FileSearchPath (QUVEX_LV2_BUNDLE_DIR), true, false);
        lv2->findAllTypesForFile (found, QUVEX_LV2_URI);
        if (found.size() == 1)
            lv2Description = std::make_unique<juce::PluginDescription> (*found[0]);
    }

    const juce::PluginDescription* description (Format format) const
    {
        return format == Format::vst3 ? vst3Description.get() : lv2Description.get();
    }

    juce::AudioPluginFormatManager formats;
    juce::AudioPluginFormat* vst3 = nullptr;
    juce::AudioPluginFormat* lv2 = nullptr;
    std::unique_ptr<juce::PluginDescription> vst3Description, lv2Description;
};

Hosting* hosting = nullptr;

/** A session's state: a few parameters moved from their defaults. */
juce::MemoryBlock sessionState (const juce::PluginDescription& description)
{
    juce::String error;
    auto instance = hosting->formats.createPluginInstance (description, sampleRate, blockSize, error);
    juce::MemoryBlock state;
    if (instance == nullptr)
        return state;
    for (auto* parameter : instance->getParameters())
        if (parameter->getParameterIndex() % 7 == 0)
            parameter->setValue (0.7f);
    instance->getStateInformation (state);
    return state;
}

/** Finding the plug-in in its bundle, as a host's scan does (for VST3 this loads and releases an instance). */
void scanBundle (benchmark::State& state, Format format)
{
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::OwnedArray<juce::PluginDescription> found;
        if (format == Format::vst3)
        {
            juce::VST3PluginFormat scanner;
            scanner.findAllTypesForFile (found, QUVEX_VST3_BUNDLE);
        }
        else
        {
            juce::LV2PluginFormat scanner;
            scanner.searchPathsForPlugins (juce::FileSearchPath (QUVEX_LV2_BUNDLE_DIR), true, false);
            scanner.findAllTypesForFile (found, QUVEX_LV2_URI);
        }
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (found.size() != 1)
        {
            state.SkipWithError ("the plug-in was not found in its bundle");
            return;
        }
        state.SetIterationTime (elapsed);
        seconds += elapsed;
    }
    state.counters["scan_ms"] = benchmark::Counter (seconds * 1000.0, benchmark::Counter::kAvgIterations);
}

void loadRestoreRelease (benchmark::State& state, Format format, HostLoop loop)
{
    const auto* description = hosting->description (format);
    if (description == nullptr)
    {
        state.SkipWithError ("the plug-in was not found in its bundle");
        return;
    }
    if (loop == HostLoop::editorOpen && std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no X display: an editor cannot be opened");
        return;
    }
    const auto saved = sessionState (*description);
    double load = 0.0, restore = 0.0, release = 0.0, companion = 0.0;
    for (auto _ : state)
    {
        host_validation::LifecycleTimes times;
        double companionRelease = 0.0;
        juce::String error;
        if (!host_validation::timeLifecycle (hosting->formats, *description, loop, saved, times, companionRelease,
                                             error))
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }
        state.SetIterationTime (times.load + times.restore + times.release);
        load += times.load;
        restore += times.restore;
        release += times.release;
        companion += companionRelease;
    }
    const auto average = [] (double seconds)
    { return benchmark::Counter (seconds * 1000.0, benchmark::Counter::kAvgIterations); };
    state.counters["load_ms"] = average (load);
    state.counters["restore_ms"] = average (restore);
    state.counters["release_ms"] = average (release);
    if (loop == HostLoop::editorOpen)
        state.counters["editor_instance_release_ms"] = average (companion);
}

/** LV2 hosts scan ~/.lv2 and the system folders too: an installed copy of the plug-in carries the same URI
    and could be measured instead of the build. The bank folder is a scratch one unless given. */
juce::File isolateHomeAndBanks()
{
    char pattern[] = "/tmp/quvex-host-bench-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        return {};
    const juce::File home (pattern);
    setenv ("HOME", pattern, 1);
    if (std::getenv ("QUVEX_BANK_DIR") == nullptr)
        setenv ("QUVEX_BANK_DIR", home.getChildFile ("banks").getFullPathName().toRawUTF8(), 1);
    return home;
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = isolateHomeAndBanks();
    int status = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        test_support::tolerateXErrorsLikeAHost();
        Hosting hostingForRun;
        hosting = &hostingForRun;

        constexpr int iterations = 3; // each one loads the plug-in: a few give a stable figure
        for (const auto format : {Format::vst3, Format::lv2})
        {
            benchmark::RegisterBenchmark ((juce::String ("HostScan/") + formatName (format)).toRawUTF8(), scanBundle,
                                          format)
                ->Iterations (iterations)
                ->UseManualTime()
                ->Unit (benchmark::kMillisecond);
            for (const auto loop : {HostLoop::notRunning, HostLoop::running, HostLoop::editorOpen})
                benchmark::RegisterBenchmark (
                    (juce::String ("HostLifecycle/") + formatName (format) + "/" + host_validation::hostLoopName (loop))
                        .toRawUTF8(),
                    loadRestoreRelease, format, loop)
                    ->Iterations (iterations)
                    ->UseManualTime()
                    ->Unit (benchmark::kMillisecond);
        }

        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            status = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        hosting = nullptr;
    }
    if (home != juce::File())
        home.deleteRecursively();
    return status;
}
