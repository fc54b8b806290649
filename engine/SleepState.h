#pragma once

// When the instrument may stop working through silence. It falls asleep after a run of blocks in which
// no voice sounded, once every running effect holds nothing in its memory (delay lines, reverb and filter
// states) that could bring any node above restLevel. While asleep it outputs exact zeros and skips the
// voices, the graph and the analysis; the running effects only move their LFOs and glides on. The next
// note (or a rebuild of the network) wakes it at once.

#include "engine/ParametersData.h"

#include <algorithm>
#include <array>
#include <cmath>

struct SleepState
{
    /** -120 dBFS: what an effect may still hold, in terms of its output, and count as silent. */
    static constexpr float restLevel = 1.0e-6f;
    /** Time without a sounding voice before the effects' memories are first checked. */
    static constexpr double holdSeconds = 0.1;
    /** After a failed check the hold doubles, up to this (a long feedback tail is not rescanned every
        0.1 s). */
    static constexpr double longestHoldSeconds = 1.6;
    /** Written into every node's `remaining` count on falling asleep: a rebuild of the network sets the
        counts afresh, which the sleep path sees as a reason to wake. */
    static constexpr int restMark = -1;

    /** Sample rate of the preparation: the holds in samples. Awake, nothing counted yet. */
    void prepare (double sampleRate) noexcept
    {
        baseHold = std::max (1, (int) std::ceil (holdSeconds * sampleRate));
        longestHold = std::max (baseHold, (int) std::ceil (longestHoldSeconds * sampleRate));
        hold = baseHold;
        quietSamples = 0;
        asleep = false;
    }

    /** Counts a rendered block; true when the hold is complete and the effects should be checked. */
    bool countBlock (bool quiet, int numSamples) noexcept
    {
        if (!allowed || !quiet)
        {
            quietSamples = 0;
            hold = baseHold;
            return false;
        }
        quietSamples = std::min (quietSamples + numSamples, longestHold);
        return quietSamples >= hold;
    }

    /** The check found an effect still ringing: count again, for twice as long. */
    void checkFailed() noexcept
    {
        quietSamples = 0;
        hold = std::min (2 * hold, longestHold);
    }

    void fallAsleep() noexcept
    {
        asleep = true;
        quietSamples = 0;
        hold = baseHold;
    }

    void wake() noexcept { asleep = false; }

    bool allowed = true; // false: never sleeps (tests and render comparisons)
    bool asleep = false;
    int quietSamples = 0;                           // samples in a row without a sounding voice
    int hold = 4800;                                // quiet samples needed before the next check
    int baseHold = 4800;                            // hold after sound
    int longestHold = 76800;                        // hold after repeated failed checks
    int blockSize = 0;                              // size of the last block, asleep or not
    std::array<int, numEffectNodes> runningNodes{}; // effect nodes that ran in the last block before sleep
    int numRunningNodes = 0;
    /** [source, destination] of every connection that carried signal in that block. */
    std::array<std::array<int, 2>, numEffectNodes * numEffectNodes> connections{};
    int numConnections = 0;
};
