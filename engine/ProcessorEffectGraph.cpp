// Running the effect network (engine/EffectGraph.h) on the audio thread: the rebuild of the matrix in use
// from the connection switches, the count of live inputs, and the block-by-block traversal that fires
// each node once all its inputs arrived. The node functions are the processor's own (effects/
// EffectProcessBlocs.cpp), and so is the table that points at them.

#include "engine/PluginProcessor.h"

#include <algorithm>

const std::array<EffectProcessData, numEffectNodes> effectProcessData{{
    {0, "In", &QuvexSynthAudioProcessor::processBlockIn, 0xFFF5F5DC},
    {1, "Reverb", &QuvexSynthAudioProcessor::processBlockReverb, 0xFF91B2C7},
    {2, "Delay", &QuvexSynthAudioProcessor::processBlockDleay, 0xFF9E91C7},
    {3, "Chorus", &QuvexSynthAudioProcessor::processBlockChorus, 0xFFC791C2},
    {4, "Phaser", &QuvexSynthAudioProcessor::processBlockPhaser, 0xFFC79193},
    {5, "Distortion", &QuvexSynthAudioProcessor::processBlockDistortion, 0xFFC7BD91},
    {6, "Decimator", &QuvexSynthAudioProcessor::processBlockDecimator, 0xFFA3C791},
    {7, "Vibrato", &QuvexSynthAudioProcessor::processBlockVibrato, 0xFF91C7AD},
    {8, "Tremola", &QuvexSynthAudioProcessor::processBlockTremolo, 0xFFFDE0D9},
    {9, "PitchShift", &QuvexSynthAudioProcessor::processBlockPitchShifter, 0xFFCAEFD1},
    {10, "CombFilter", &QuvexSynthAudioProcessor::processBlockCombFilter, 0xFFFCFFE9},
    {11, "Out", &QuvexSynthAudioProcessor::processBlockOut, 0xFFF5F5DC},
}};

bool QuvexSynthAudioProcessor::switchesDifferFromEffectMatrix() const noexcept
{
    // Runs in the block after any switch moved: 144 relaxed loads and compares, no calls. A switch changed
    // by host automation or a generic parameter view is thereby heard from the next block on, and a network
    // that already matches (including one with a cycle) is never rebuilt again. Each row is compared
    // without branches (a row's differences are or-ed together).
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
    {
        const auto& handles = effectConn[i];
        const int* row = effectMatrix[i].data();
        int differences = 0;
        for (size_t j = 0; j < (size_t) numEffectNodes; ++j)
            differences |= (int) handles[j]->load (std::memory_order_relaxed) ^ row[j];
        if (differences != 0)
            return true;
    }
    return false;
}

void QuvexSynthAudioProcessor::rebuildEffectMatrix()
{
    // The request is taken before the switches are read: a push that overlaps this read raises it again
    // after its last write, so the next block rebuilds from the latest switches and no edit is lost. The
    // acquire pairs with the writer's release, making every switch written before the request visible.
    matrixChanged.exchange (false, std::memory_order_acquire);
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
        for (size_t j = 0; j < (size_t) numEffectNodes; ++j)
            effectMatrix[i][j] = (int) PluginParameters::read (effectConn[i][j]);
    for (auto& count : effectCounts)
        count = EffectCount{};
    calculaeOnlineEffect (nodeIn);
}

void QuvexSynthAudioProcessor::calculaeOnlineEffect (int node)
{
    for (int j = 0; j < numEffectNodes; ++j)
    {
        if (effectMatrix[(size_t) node][(size_t) j] != 1)
            continue;
        if (effectCounts[(size_t) j].count++ == 0)
            calculaeOnlineEffect (j);
    }
}

void QuvexSynthAudioProcessor::runEffectGraph (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                               int startSample, int numSamples)
{
    currentBlockSize = numSamples;
    // The other node buffers are overwritten by their first incoming connection (callEfectGraph); a
    // node that receives nothing is never read.
    effectBuffers[nodeIn].clear();
    effectBuffers[nodeOut].clear();

    auto& input = effectBuffers[nodeIn];
    for (int c = 0; c < activeChannels; ++c)
    {
        input.copyFrom (c, 0, buffer, c, startSample, numSamples);
        buffer.clear (c, startSample, numSamples);
    }

    for (auto& count : effectCounts)
        count.remaining = count.count;
    callEfectGraph (nodeIn, buffer, midi);

    // Out against the dry input, with the dry/wet value ramped across the block from its last value.
    const float totalSamples = (float) juce::jmax (1, buffer.getNumSamples());
    const float w1 = PluginParameters::read (effectDryWet);
    const float fractionStart = (float) startSample / totalSamples;
    const float fractionEnd = (float) (startSample + numSamples) / totalSamples;
    const float wStart = previousDryWet + (w1 - previousDryWet) * fractionStart;
    const float wEnd = previousDryWet + (w1 - previousDryWet) * fractionEnd;
    const auto& output = effectBuffers[nodeOut];
    for (int c = 0; c < activeChannels; ++c)
    {
        buffer.copyFromWithRamp (c, startSample, output.getReadPointer (c), numSamples, wStart, wEnd);
        buffer.addFromWithRamp (c, startSample, input.getReadPointer (c), numSamples, 1.0f - wStart, 1.0f - wEnd);
    }
}

void QuvexSynthAudioProcessor::callEfectGraph (int node, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto r = (size_t) node;
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
    {
        if (effectMatrix[r][i] != 1)
            continue;
        auto& destination = effectCounts[i];
        if (destination.count <= 0)
            continue; // only reachable through a cycle: never fired
        const float g1 = PluginParameters::read (effectConnVol[r][i]) / (float) destination.count;
        const float g0 = connectionGains[r][i];
        const bool firstInput = destination.remaining == destination.count;
        for (int c = 0; c < 2; ++c)
        {
            const float* source = effectBuffers[r].getReadPointer (c);
            if (firstInput)
                effectBuffers[i].copyFromWithRamp (c, 0, source, currentBlockSize, g0, g1);
            else
                effectBuffers[i].addFromWithRamp (c, 0, source, currentBlockSize, g0, g1);
        }
        connectionGains[r][i] = g1;

        if (--destination.remaining == 0)
        {
            (this->*effectFunctions[i]) (buffer, midi);
            callEfectGraph ((int) i, buffer, midi);
        }
    }
}

void QuvexSynthAudioProcessor::seyEffectmatrixProcessor (std::vector<std::vector<int>>& matrix)
{
    const auto hasNodeRows = [] (const std::vector<int>& row) { return row.size() >= (size_t) numEffectNodes; };
    if (matrix.size() < (size_t) numEffectNodes ||
        !std::all_of (matrix.begin(), matrix.begin() + numEffectNodes, hasNodeRows))
        return; // not a 12 x 12 matrix: nothing is written

    // Every switch that changes is a complete edit for the host (automation, undo, a VST3 host's own copy
    // of the value); switches that keep their value are not written, so a push records only what changed.
    // The switches are always written, even while an earlier request is still pending: the audio thread
    // rebuilds from whatever the switches hold when it takes the request.
    for (int r = 0; r < numEffectNodes; ++r)
    {
        for (int c = 0; c < numEffectNodes; ++c)
        {
            auto* parameter = valueTreeState.getParameter (connectionSwitchId (r, c));
            if (parameter == nullptr)
                continue;
            const float value = parameter->convertTo0to1 ((float) matrix[(size_t) r][(size_t) c]);
            if (parameter->getValue() == value)
                continue;
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
        }
    }
    matrixChanged.store (true, std::memory_order_release);
}
