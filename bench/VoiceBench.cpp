// Cost of the voice engine: one voice in nanoseconds per sample (default parameters, and with every LFO
// modulating; saws and the heavy patch in each oscillator quality), and the real-time factor of six held
// voices through the whole processor.
// 48 kHz, 256-sample blocks. Run: ./build/bench/quvex_bench --benchmark_filter=Voice

#include "bench/BenchSupport.h"
#include "engine/PluginProcessor.h"
#include "engine/SynthVoice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using bench_support::blockSize;
using bench_support::sampleRate;
using bench_support::setParameter;

/** Every voice LFO of both sets running with a non-zero depth. */
void activateAllLfos (QuvexSynthAudioProcessor& processor)
{
    for (const juce::String prefix : {"", "_2"})
    {
        for (int n = 1; n <= numLfosPerSet; ++n)
        {
            const juce::String suffix = n == 1 ? juce::String() : juce::String (n);
            setParameter (processor, prefix + "lforate" + suffix, 0.5f + (float) n);
            setParameter (processor, prefix + "lfodept" + suffix, 0.3f);
            setParameter (processor, prefix + "lfotypr" + suffix, (float) (n % 5));
        }
    }
}

enum class VoicePatch
{
    defaults,
    allLfos,
    heavy // the heavy patch of the side-by-side comparison (its effects play no part here)
};

/** A processor prepared at 48 kHz whose synthesiser holds one voice of our own, playing middle C. */
struct SingleVoiceRig
{
    explicit SingleVoiceRig (VoicePatch patch, OscillatorQuality quality = OscillatorQuality::standard,
                             bool saws = false)
    {
        processor.setOscillatorQuality (quality);
        if (saws)
        {
            setParameter (processor, "waveselect", 1.0f);
            setParameter (processor, "waveselect2", 1.0f);
        }
        if (patch == VoicePatch::allLfos)
            activateAllLfos (processor);
        if (patch == VoicePatch::heavy)
            bench_support::applySettings (processor, bench_support::heavyPatch);
        processor.prepareToPlay (sampleRate, blockSize);
        synth.addSound (new SynthSound());
        voice = new SynthVoice (&processor.waveTables, processor.synthParameters, 0, &processor.lfoWaveTables);
        voice->setCurrentPlaybackSampleRate (sampleRate);
        voice->prepare_to_play (sampleRate, blockSize);
        synth.addVoice (voice);
        synth.setCurrentPlaybackSampleRate (sampleRate);
        synth.noteOn (1, 60, 0.8f);
        // One second in: the envelopes have reached their sustain, as for a held note.
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
            voice->renderNextBlock (buffer, 0, blockSize);
        buffer.clear();
    }

    QuvexSynthAudioProcessor processor;
    juce::Synthesiser synth;
    SynthVoice* voice = nullptr;
    juce::AudioBuffer<float> buffer{2, blockSize};
};

/** The timed work, kept out of line so that an instruction profiler can collect exactly this
    (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*renderTimedBlock*'). */
__attribute__ ((noinline)) void renderTimedBlock (SingleVoiceRig& rig)
{
    rig.voice->renderNextBlock (rig.buffer, 0, blockSize);
}

void runSingleVoice (benchmark::State& state, VoicePatch patch, OscillatorQuality quality = OscillatorQuality::standard,
                     bool saws = false)
{
    SingleVoiceRig rig (patch, quality, saws);
    for (auto _ : state)
    {
        renderTimedBlock (rig);
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    const auto samples = (double) state.iterations() * blockSize;
    state.counters["ns_per_sample"] =
        benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void VoiceDefaultParameters (benchmark::State& state)
{
    runSingleVoice (state, VoicePatch::defaults);
}
void VoiceAllLfosActive (benchmark::State& state)
{
    runSingleVoice (state, VoicePatch::allLfos);
}
void VoiceHeavyPatch (benchmark::State& state)
{
    runSingleVoice (state, VoicePatch::heavy);
}

// A voice whose two oscillators play saws, and the heavy patch (a saw and a square), in each quality.
void VoiceSawsStandard (benchmark::State& state)
{
    runSingleVoice (state, VoicePatch::defaults, OscillatorQuality::standard, true);
}
void VoiceSawsHigh (benchmark::State& state)
{
    runSingleVoice (state, VoicePatch::defaults, OscillatorQuality::high, true);
}
void VoiceHeavyPatchHigh (benchmark::State& state)
{
    runSingleVoice (state, VoicePatch::heavy, OscillatorQuality::high);
}

/** Six notes held through the whole processor (voices, effect graph, master gain, analysis). */
void VoiceSixHeldThroughProcessor (benchmark::State& state)
{
    QuvexSynthAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int note : {48, 52, 55, 60, 64, 67})
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    processor.processBlock (buffer, midi);
    midi.clear();

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    // Seconds of computation per second of audio.
    state.counters["realtime_factor"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (VoiceDefaultParameters);
BENCHMARK (VoiceAllLfosActive);
BENCHMARK (VoiceHeavyPatch);
BENCHMARK (VoiceSawsStandard);
BENCHMARK (VoiceSawsHigh);
BENCHMARK (VoiceHeavyPatchHigh);
BENCHMARK (VoiceSixHeldThroughProcessor);
