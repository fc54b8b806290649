#pragma once

// The effect network's node table and the editing rules of its connection matrix. The traversal
// itself lives in the processor (engine/ProcessorEffectGraph.cpp), which owns the node buffers.

#include "engine/ParametersData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <vector>

class QuvexSynthAudioProcessor;

/** Processing function of a node: processes the node's own buffer in place, ignores its arguments. */
using EffectFunction = void (QuvexSynthAudioProcessor::*) (juce::AudioBuffer<float>&, juce::MidiBuffer&);

/** One node of the network. */
struct EffectProcessData
{
    int id;
    const char* name;
    EffectFunction processFunction;
    juce::uint32 colour; // 0xAARRGGBB fill of the node's box
};

/** The twelve nodes, in node order: 0 In, 1-10 the effects, 11 Out. */
extern const std::array<EffectProcessData, numEffectNodes> effectProcessData;

enum EffectNode
{
    nodeIn = 0,
    nodeReverb,
    nodeDelay,
    nodeChorus,
    nodePhaser,
    nodeDistortion,
    nodeDecimator,
    nodeVibrato,
    nodeTremolo,
    nodePitchShift,
    nodeCombFilter,
    nodeOut
};

/** Live-input bookkeeping of one node. */
struct EffectCount
{
    int count = 0;     // number of live inputs
    int remaining = 0; // inputs still to arrive in the current block
};

using ConnectionMatrix = std::vector<std::vector<int>>;

/** Reads the connection switch from -> to (the "EFFECTCONN" parameter, truncated). */
using SwitchReader = std::function<int (int from, int to)>;

/** True when target can be reached from `from` along connections whose switch is exactly 1. */
bool checkmatrixLoops (const SwitchReader& readSwitch, int from, int target);

/** Copies all 144 switches (truncated) into a matrix. */
ConnectionMatrix readConnectionMatrix (const SwitchReader& readSwitch);

/** The matrix to push for connecting from -> to, or an empty matrix when the connection would close a
    cycle (the edit is refused). A connection of a node to itself ends as 0 but is still pushed. */
ConnectionMatrix connectNodes (const SwitchReader& readSwitch, int from, int to);

/** The matrix to push after removing both directions between a and b. */
ConnectionMatrix disconnectNodes (const SwitchReader& readSwitch, int a, int b);

/** "EFFECTCONN"/"PAREFFECTCONNVOL"/"XCOORD"/"YCOORD" identifiers. */
juce::String connectionSwitchId (int from, int to);
juce::String connectionLevelId (int from, int to);
juce::String coordXId (int node);
juce::String coordYId (int node);
