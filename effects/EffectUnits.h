#pragma once

// The DSP units of the ten effect nodes, owned by the processor.

#include "effects/ChorusEffect.h"
#include "effects/CombFilter.h"
#include "effects/Decimator.h"
#include "effects/Distortion.h"
#include "effects/FeedbackDelay.h"
#include "effects/PhaserEffect.h"
#include "effects/PitchShifter.h"
#include "effects/ReverbEffect.h"
#include "effects/Tremolo.h"
#include "effects/Vibrato.h"

#include "engine/EffectGraph.h"

/** Holds one DSP unit per effect node. */
struct EffectUnits
{
    ReverbEffect reverb;         // node 1
    FeedbackDelay delay;         // node 2
    ChorusEffect chorus;         // node 3
    PhaserEffect phaser;         // node 4
    DistortionEffect distortion; // node 5
    Decimator decimator;         // node 6
    Vibrato vibrato;             // node 7
    Tremolo tremolo;             // node 8
    PitchShifter pitchShifter;   // node 9
    CombFilter combFilter;       // node 10

    /** Prepares every unit for sampleRate and blocks of at most maxBlock samples. Allocates. */
    void prepare (double sampleRate, int maxBlock)
    {
        delay.prepare (sampleRate, maxBlock);
        reverb.prepare (sampleRate, maxBlock);
        chorus.prepare (sampleRate, maxBlock);
        phaser.prepare (sampleRate, maxBlock);
        distortion.prepare (sampleRate, maxBlock);
        decimator.prepare (sampleRate, maxBlock);
        vibrato.prepare (sampleRate, maxBlock);
        tremolo.prepare (sampleRate, maxBlock);
        pitchShifter.prepare (sampleRate, maxBlock);
        combFilter.prepare (sampleRate, maxBlock);
    }

    /** Calls visit (unit) with the unit of an effect node (1-10); does nothing for In, Out or any other
        index. */
    template <typename Visitor>
    void visit (int node, Visitor&& visit)
    {
        switch (node)
        {
            case nodeReverb:
                return visit (reverb);
            case nodeDelay:
                return visit (delay);
            case nodeChorus:
                return visit (chorus);
            case nodePhaser:
                return visit (phaser);
            case nodeDistortion:
                return visit (distortion);
            case nodeDecimator:
                return visit (decimator);
            case nodeVibrato:
                return visit (vibrato);
            case nodeTremolo:
                return visit (tremolo);
            case nodePitchShift:
                return visit (pitchShifter);
            case nodeCombFilter:
                return visit (combFilter);
            default:
                return;
        }
    }
};
