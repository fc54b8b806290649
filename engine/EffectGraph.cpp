/*
 * Builds the parameter identifiers for connection switches, connection levels and node
 * coordinates. It also computes the connection matrix that an edit should push, reading the
 * current switches through a SwitchReader. connectNodes refuses any edge that would close a cycle,
 * which it detects with checkmatrixLoops.
 */
#include "engine/EffectGraph.h"

juce::String connectionSwitchId (int from, int to)
{
    // Without the hyphen, 1 -> 11 and 11 -> 1 would both end in "111".
    return juce::String (EffectConnStr) + juce::String (from) + "-" + juce::String (to);
}

juce::String connectionLevelId (int from, int to)
{
    return juce::String (EffectConnVolStr) + juce::String (from) + "-" + juce::String (to);
}

juce::String coordXId (int node)
{
    return juce::String (EffectCoordXStr) + juce::String (node);
}
juce::String coordYId (int node)
{
    return juce::String (EffectCoordYStr) + juce::String (node);
}

bool checkmatrixLoops (const SwitchReader& readSwitch, int from, int target)
{
    // Depth-first reachability along connections whose switch is exactly 1. Each node is expanded
    // once, so a cycle that arrived from outside (host automation) cannot make this loop.
    std::array<bool, numEffectNodes> visited{};
    // The search runs through a std::function so the lambda can call itself; the recursion is
    // never deeper than numEffectNodes.
    std::function<bool (int)> reach = [&] (int node)
    {
        visited[(size_t) node] = true;
        for (int i = 0; i < numEffectNodes; ++i)
        {
            // A switch value other than 1, such as 2 set by automation, counts as no connection.
            if (readSwitch (node, i) != 1)
                continue;
            if (i == target)
                return true;
            if (!visited[(size_t) i] && reach (i))
                return true;
        }
        return false;
    };
    return reach (from);
}

ConnectionMatrix readConnectionMatrix (const SwitchReader& readSwitch)
{
    ConnectionMatrix matrix ((size_t) numEffectNodes, std::vector<int> ((size_t) numEffectNodes, 0));
    for (int i = 0; i < numEffectNodes; ++i)
        for (int j = 0; j < numEffectNodes; ++j)
            matrix[(size_t) i][(size_t) j] = readSwitch (i, j);
    return matrix;
}

ConnectionMatrix connectNodes (const SwitchReader& readSwitch, int from, int to)
{
    // A path from `to` back to `from`, plus the new edge, would form a cycle. For example, if 1 ->
    // 2 is on, connecting 2 -> 1 searches from 1, reaches 2, and returns an empty matrix.
    if (checkmatrixLoops (readSwitch, to, from))
        return {};
    auto matrix = readConnectionMatrix (readSwitch);
    matrix[(size_t) from][(size_t) to] = 1;
    matrix[(size_t) to][(size_t) from] = 0; // last, so a self-connection ends as 0
    return matrix;
}

ConnectionMatrix disconnectNodes (const SwitchReader& readSwitch, int a, int b)
{
    auto matrix = readConnectionMatrix (readSwitch);
    // Clearing both directions makes the order of a and b irrelevant.
    matrix[(size_t) a][(size_t) b] = 0;
    matrix[(size_t) b][(size_t) a] = 0;
    return matrix;
}
