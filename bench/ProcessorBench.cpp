// The two cases of the side-by-side comparison, through the whole processor at 48 kHz in 256-sample
// blocks: an idle instance (no notes, default network) and six notes of the heavy patch. "ns_per_frame"
// is the time per stereo frame. Run: ./build/bench/quvex_bench --benchmark_filter=Processor
// For instruction counts: valgrind --tool=callgrind --collect-atstart=no
//   --toggle-collect='*processTimedBlock*' ./build/bench/quvex_bench --benchmark_filter=ProcessorIdle

#include "bench/BenchSupport.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using bench_support::blockSize;
using bench_support::sampleRate;

struct ProcessorRig
{
    explicit ProcessorRig (bool heavy)
    {
        if (heavy)
            bench_support::applySettings (processor, bench_support::heavyPatch);
        processor.prepareToPlay (sampleRate, blockSize);
        if (heavy)
            for (int note : {48, 52, 55, 60, 64, 67})
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        // Two seconds in: the notes have reached their sustain, an idle instance has fallen asleep.
        for (int i = 0; i < 2 * (int) sampleRate / blockSize; ++i)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    }

    QuvexSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
};

/** The timed work, out of line so that callgrind can collect exactly this. */
__attribute__ ((noinline)) void processTimedBlock (ProcessorRig& rig)
{
    rig.processor.processBlock (rig.buffer, rig.midi);
}

void runProcessor (benchmark::State& state, bool heavy)
{
    ProcessorRig rig (heavy);
    for (auto _ : state)
    {
        processTimedBlock (rig);
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ProcessorIdle (benchmark::State& state)
{
    runProcessor (state, false);
}
void ProcessorHeavyPatchSixNotes (benchmark::State& state)
{
    runProcessor (state, true);
}
} // namespace

BENCHMARK (ProcessorIdle);
BENCHMARK (ProcessorHeavyPatchSixNotes);
