#pragma once

// The parameter catalogue as a host must see it, written out independently of the instrument's own
// tables: identifiers in creation order (the host's parameter order), ranges, defaults and choice lists.

#include <juce_core/juce_core.h>

#include <vector>

namespace host_validation
{
enum class ParamKind
{
    floating,
    integer,
    boolean,
    choice
};

struct ExpectedParameter
{
    juce::String id;
    ParamKind kind = ParamKind::floating;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f; // real units; choices: index; switches: 0 or 1
    float skew = 1.0f;
    juce::StringArray choices;
    float interval = 0.0f; // step of a float in real units; 0 = continuous

    /** The default as the 0..1 value a host receives (out-of-range defaults clamp to the range). */
    float normalisedDefault() const;
};

/** All 510 parameters, in the order the processor creates them. */
const std::vector<ExpectedParameter>& expectedCatalogue();

/** One row of the spot-check table: a parameter, its default in real units and the host's text for it. */
struct DefaultSpotCheck
{
    const char* id;
    float realDefault;
    const char* text; // exact text for choices and switches; nullptr: the text must parse to realDefault
};

const std::vector<DefaultSpotCheck>& defaultSpotChecks();

/** Display names a host lists, for a sample of rows of each kind. */
struct NameSpotCheck
{
    const char* id;
    const char* name;
};

const std::vector<NameSpotCheck>& nameSpotChecks();
} // namespace host_validation
