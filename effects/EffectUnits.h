#pragma once

// The DSP units of the ten effect nodes, owned by the processor.

/** Holds one DSP unit per effect node. */
struct EffectUnits
{
};
