// Cost of each effect node and of the whole network, at 48 kHz in 256-sample stereo blocks. The
// "per_sample" counter is the time per stereo sample.

#include "bench/BenchSupport.h"
#include "engine/EffectGraph.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using bench_support::blockSize;
using bench_support::sampleRate;
using bench_support::setParameter;

/** A prepared processor whose effects all do real work (the pitch shifter shifts), with the given chain
    of nodes wired from In to Out. */
std::unique_ptr<QuvexSynthAudioProcessor> makeProcessor (const std::vector<int>& chain)
{
    auto processor = std::make_unique<QuvexSynthAudioProcessor>();
    setParameter (*processor, "PITCHVALUE", 1.0f);
    for (int i = 0; i < numEffectNodes; ++i)
        for (int j = 0; j < numEffectNodes; ++j)
            setParameter (*processor, connectionSwitchId (i, j), 0.0f);
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        setParameter (*processor, connectionSwitchId (chain[k], chain[k + 1]), 1.0f);
    processor->prepareToPlay (sampleRate, blockSize);
    processor->matrixChanged.store (true);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi); // rebuilds the graph
    processor->currentBlockSize = blockSize;
    processor->activeChannels = 2;
    return processor;
}

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> noise (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, random.nextFloat() - 0.5f);
    return noise;
}

void perSampleCounter (benchmark::State& state)
{
    state.counters["per_sample"] =
        benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EffectNode (benchmark::State& state)
{
    const int node = (int) state.range (0);
    const juce::ScopedNoDenormals noDenormals;
    auto processor = makeProcessor ({nodeIn, node, nodeOut});
    const auto noise = noiseBlock();
    auto& nodeBuffer = processor->effectBuffers[(size_t) node];
    juce::AudioBuffer<float> unused;
    juce::MidiBuffer midi;
    const auto function = processor->effectFunctions[(size_t) node];
    for (auto _ : state)
    {
        nodeBuffer.makeCopyOf (noise, true);
        ((*processor).*function) (unused, midi);
        benchmark::DoNotOptimize (nodeBuffer.getReadPointer (0));
    }
    state.SetLabel (effectProcessData[(size_t) node].name);
    perSampleCounter (state);
}
BENCHMARK (BM_EffectNode)->DenseRange (nodeReverb, nodeCombFilter);

void BM_WholeNetworkChain (benchmark::State& state)
{
    // In -> 1 -> 2 -> ... -> 10 -> Out: every effect live, plus the graph's buffer clears and connection ramps.
    const juce::ScopedNoDenormals noDenormals;
    std::vector<int> chain;
    for (int node = nodeIn; node <= nodeOut; ++node)
        chain.push_back (node);
    auto processor = makeProcessor (chain);
    const auto noise = noiseBlock();
    juce::AudioBuffer<float> unused;
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (auto& nodeBuffer : processor->effectBuffers)
            nodeBuffer.clear();
        processor->effectBuffers[nodeIn].makeCopyOf (noise, true);
        for (auto& count : processor->effectCounts)
            count.remaining = count.count;
        processor->callEfectGraph (nodeIn, unused, midi);
        benchmark::DoNotOptimize (processor->effectBuffers[nodeOut].getReadPointer (0));
    }
    perSampleCounter (state);
}
BENCHMARK (BM_WholeNetworkChain);
} // namespace
