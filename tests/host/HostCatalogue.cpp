/*
 * Builds, once per process, the list of 510 parameters a host is expected to show, in the order
 * the processor creates them. It also builds two small tables of spot checks, one for default
 * values and one for display names. The effect parameters are written in effect-table order and
 * then reordered through effectCreationOrder. After them come the 12 by 12 node-connection grid,
 * the node coordinates, the envelopes, the filters, the oscillators, two sets of five LFOs, the
 * global effects and the mono switch. Helper constructors fill in an ExpectedParameter for each
 * kind, and normalisedDefault turns a real-unit default into the 0..1 value a host receives.
 */
#include "HostCatalogue.h"

#include <cmath>

namespace host_validation
{
namespace
{
// A choice default is an index into one of these lists. For example, index 3 of syncNames is
// "1/12" and index 6 is "1/4", the texts the spot checks expect.
const juce::StringArray syncNames{"1/32", "1/24", "1/16", "1/12", "1/8", "1/6", "1/4", "1/3", "1/2", "2/3", "3/4", "1"};
const juce::StringArray effectLfoWaves{"SIN", "SQR", "SAW", "INV"};
const juce::StringArray voiceLfoWaves{"Sin", "Saw", "Triangle", "Square", "InvSaw"};
const juce::StringArray distortionModes{"ByPass",      "AnalogClip 1", "AnalogClip 2", "Hard Clip",
                                        "Hard Analog", "Rectifier",    "FoldBack",     "Non Linear 1",
                                        "Sqr root",    "Non Linear 2", "Waveshaper 1", "Waveshaper 2"};
const juce::StringArray interpolationNames{"None", "Linear", "Cubic"};
const juce::StringArray noteNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Places the middle of the normalised range of the two cutoff parameters at 1414.2 Hz.
constexpr float cutoffSkew = 0.2550697f;

// The skew is fixed at 1 and the choice list is left empty. Only floats take an interval, where 0
// means continuous and 1 makes the float step by whole units.
ExpectedParameter floating (const juce::String& id, float minimum, float maximum, float defaultValue,
                            float interval = 0.0f)
{
    return {id, ParamKind::floating, minimum, maximum, defaultValue, 1.0f, {}, interval};
}
// The interval is omitted here, so it keeps its default member value of 0.
ExpectedParameter integer (const juce::String& id, float minimum, float maximum, float defaultValue)
{
    return {id, ParamKind::integer, minimum, maximum, defaultValue, 1.0f, {}};
}
ExpectedParameter boolean (const juce::String& id)
{
    return {id, ParamKind::boolean, 0.0f, 1.0f, 0.0f, 1.0f, {}};
}
// The range runs over indices: a list of 12 names gives 0..11, and the default is stored as an
// index rather than a name.
ExpectedParameter choice (const juce::String& id, const juce::StringArray& names, int defaultIndex)
{
    return {id, ParamKind::choice, 0.0f, (float) (names.size() - 1), (float) defaultIndex, 1.0f, names};
}

// The 65 effect-network parameters, indexed as the effect table lists them.
std::vector<ExpectedParameter> effectTable()
{
    // The helpers take no skew argument, so these two cutoffs are built first and given their skew
    // afterwards.
    auto decimatorCutoff = floating ("CUTOFFDECIMATOR", 100.0f, 20000.0f, 20000.0f, 1.0f);
    decimatorCutoff.skew = cutoffSkew;
    auto distortionCutoff = floating ("DISTCUTOFF", 100.0f, 20000.0f, 20000.0f, 1.0f);
    distortionCutoff.skew = cutoffSkew;

    return {floating ("CHORUSRATE", 0, 30, 0.5f),
            floating ("CHORUSDEPTH", 0, 1, 0.3f),
            floating ("CHORUSDELAY", 1, 50, 1),
            floating ("CHORUSFEEDBACK", -0.99f, 0.99f, 0.6f),
            floating ("CHORUSMIX", 0, 1, 1),
            floating ("REVERBROOMSIZE", 0, 1, 0.3f),
            floating ("REVERBDAMPING", 0, 1, 0.4f),
            floating ("REVERBWETLEVEL", 0, 1, 0.5f),
            floating ("REVERBDRYLEVEL", 0, 1, 0.5f),
            floating ("REVERBWIDTH", 0, 1, 0.4f),
            floating ("DELAYDREYWETDELAY", 0, 1, 0.4f),
            floating ("DELAYTIMEDELAY", 0, 1, 0.5f),
            choice ("DELAYTIMEDELAYSYNC", syncNames, 3),
            floating ("DELAYFEEDBACKDELAY", 0, 1, 0.4f),
            boolean ("DELAYSYNC"),
            floating ("PHASERDEPTH", 0, 0.99f, 0.65f),
            floating ("PHASERPEEDBAC", -0.99f, 0.99f, 0.75f),
            floating ("PHASERMIX", -1, 1, 1),
            floating ("PHASERDECAY", 0, 100, 90),
            floating ("PHASERRATE", 0, 5, 1),
            choice ("DISTMODE", distortionModes, 1),
            floating ("DISTDRIVE", 1, 100, 15),
            floating ("DISTMIX", -1, 1, 1),
            floating ("DISTTRESHOLD", 0.02f, 1, 1),
            floating ("PITCHVALUE", -3, 3, 0),
            floating ("RATEDECIMATOR", 1, 30, 10),
            integer ("BITDECIMATOR", 1, 16, 16),
            floating ("COMBFILTERDELAY", 0, 10, 5),
            integer ("REPEATERDIVIDE", 1, 64, 1),
            floating ("PITCHSLIDEVALUE", -3, 3, 0),
            floating ("LFOFREQ", 0, 10, 1),
            floating ("LFODEPTH", 0, 10, 0.01f),
            choice ("LFOWAVETYPE", effectLfoWaves, 0),
            boolean ("LFOSYNC"),
            choice ("LFOSYNCFREQ", syncNames, 3),
            floating ("REPEATEFADOUT", 0, 10, 0.01f),
            boolean ("FILTERAPPLYEFFECT"),
            choice ("TREMOLOFWAVE", effectLfoWaves, 0),
            floating ("TREMOLOFREQ", 0, 50, 2),
            floating ("TREMOLODEPTH", 0, 1, 0.5f),
            choice ("RINGLOFWAVE", effectLfoWaves, 0),
            floating ("RINGLOFREQ", 0, 10000, 0.01f),
            floating ("RINGODEPTH", 0, 1, 0.3f),
            floating ("VIBRATOWIDTH", 0, 1, 0.1f),
            floating ("VIBRATOLFOFREQ", 0, 40, 2),
            choice ("VIBRATOLFOWAVE", effectLfoWaves, 0),
            choice ("VIBRATOINTERPOLATION", interpolationNames, 0),
            boolean ("TREMOLOSYNC"),
            choice ("TREMOLOFREQSYNC", syncNames, 3),
            boolean ("RINGMUSICALSET"),
            choice ("RINGMUSICALNOTE", noteNames, 0),
            integer ("RINGMUSICALOCTAVE", 2, 9, 1),
            floating ("RINGMUSICALFINE", -100, 100, 0),
            boolean ("PITCHMUSICALSET"),
            integer ("PITCHMUSICALOCTAVE", -3, 3, 0),
            integer ("PITCHMUSICALFINE", -12, 12, 0),
            boolean ("REVERBINST"),
            floating ("EFFECTDRYWET", 0, 1, 1),
            choice ("COMBFILTERLFOWAVE", effectLfoWaves, 0),
            floating ("COMBFILTERDEPTH", 0, 1, 0.5f),
            floating ("COMBFILTERLFOFREQ", 0, 50, 2),
            choice ("COMBFILTERLFOFREQSYNC", syncNames, 3),
            boolean ("COMBFILTERSYNC"),
            decimatorCutoff,
            distortionCutoff};
}

// The order in which the processor creates the effect parameters, as effect-table indices.
constexpr int effectCreationOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  56, 10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 64, 24, 53, 54, 55, 25, 26, 63, 27,
                                       58, 60, 59, 62, 61, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                       47, 48, 40, 41, 42, 49, 50, 51, 52, 45, 46, 44, 43, 57};

// The effect network has 12 nodes. They index both the connection grid and the coordinate pairs,
// and node 11 is the last one.
constexpr int numNodes = 12;

// For example, node 0 gives 100, node 11 gives 950, and node 5 gives 80*5+20 = 420, the value the
// XCOORD5 spot check expects.
int defaultCoordX (int node)
{
    if (node == 0)
        return 100;
    return node == numNodes - 1 ? 950 : 80 * node + 20;
}

// The end nodes sit at 50. Odd inner nodes sit at 250 and even ones at 200, so node 5 gives 250
// and node 4 gives 200.
int defaultCoordY (int node)
{
    if (node == 0 || node == numNodes - 1)
        return 50;
    return node % 2 == 1 ? 250 : 200;
}

// Entries are appended in host order, so reordering any block below changes every later parameter
// index.
std::vector<ExpectedParameter> buildCatalogue()
{
    std::vector<ExpectedParameter> list;
    const auto effects = effectTable();
    // The effect rows are copied in creation order: the eleventh entry pushed is effect-table row
    // 56 (REVERBINST), not row 10.
    for (int index : effectCreationOrder)
        list.push_back (effects[(size_t) index]);

    for (int i = 0; i < numNodes; ++i)
    {
        for (int j = 0; j < numNodes; ++j)
        {
            // The source node comes first and the destination second, so i=3, j=10 gives "3-10".
            // The volume row is pushed before the switch row for each pair.
            const auto suffix = juce::String (i) + "-" + juce::String (j);
            list.push_back (floating ("PAREFFECTCONNVOL" + suffix, 0.01f, 1.0f, 0.95f));
            // Only the connection from node 0 to node 11 (EFFECTCONN0-11) is on by default; all
            // 143 others default to 0.
            list.push_back (integer ("EFFECTCONN" + suffix, 0, 1, (i == 0 && j == numNodes - 1) ? 1.0f : 0.0f));
        }
    }
    for (int i = 0; i < numNodes; ++i)
    {
        list.push_back (integer ("XCOORD" + juce::String (i), 0, 10000, (float) defaultCoordX (i)));
        list.push_back (integer ("YCOORD" + juce::String (i), 0, 10000, (float) defaultCoordY (i)));
    }

    // Envelope rows; the amplitude and filter envelopes share ranges except the filter's velocity row.
    const auto addEnvelope = [&list] (const char* const(&ids)[6], float velocityMaximum, const juce::String& suffix)
    {
        // An attack default of 0 lies below its range start of 0.01, so normalisedDefault clamps
        // it and a host sees the range start.
        list.push_back (floating (ids[0] + suffix, 0.01f, 5, 0));
        list.push_back (floating (ids[1] + suffix, 0.1f, 2, 0.8f));
        list.push_back (floating (ids[2] + suffix, 0.1f, 1, 0.8f));
        list.push_back (floating (ids[3] + suffix, 0.01f, 5, 0.8f));
        list.push_back (floating (ids[4] + suffix, 0.01f, 1, 0.8f));
        // This velocity maximum is 5 for the amplitude envelopes and 100 for the filter envelopes.
        list.push_back (floating (ids[5] + suffix, 0.01f, velocityMaximum, 0.8f));
    };
    const char* const ampIds[6] = {"attackEnvAmp",  "decayEnvAmp",   "sustainEnvAmp",
                                   "releaseEnvAmp", "envGainEnvAmp", "envVelEnvAmp"};
    const char* const filterEnvIds[6] = {"attackEnvFlter",   "decayEnnvFilter",  "sustainEnvFilter",
                                         "releaseEnvFilter", "envGainEnvFilter", "envVelEnvFilter"};
    // The amplitude envelope comes first, then its second set with suffix "2", then the same two
    // sets for the filter envelope.
    addEnvelope (ampIds, 5, "");
    addEnvelope (ampIds, 5, "2");
    addEnvelope (filterEnvIds, 100, "");
    addEnvelope (filterEnvIds, 100, "2");

    // Each pass pushes a filter's cutoff, q and ftype, first with no suffix and then with suffix
    // "2".
    for (const juce::String suffix : {"", "2"})
    {
        list.push_back (floating ("cutoff" + suffix, 0.001f, 1, 0.99f));
        list.push_back (floating ("q" + suffix, 0.01f, 1, 0.3f));
        list.push_back (floating ("ftype" + suffix, 0, 2, 0));
    }
    for (int set = 1; set <= 2; ++set)
    {
        const juce::String suffix = set == 1 ? "" : "2";
        // This name takes the set number itself, giving "volumeosc1" and "volumeosc2", while every
        // other oscillator name uses "" or "2".
        list.push_back (floating ("volumeosc" + juce::String (set), 0, 1, 1));
        // waveselect spans 0..4 in the first oscillator set but only 0..3 in the second.
        list.push_back (floating ("waveselect" + suffix, 0, set == 1 ? 4.0f : 3.0f, 0));
        list.push_back (floating ("ocatave" + suffix, -2, 2, 0));
        list.push_back (floating ("finetune" + suffix, -12, 12, 0));
        list.push_back (floating ("oscsync" + suffix, 1, 12, 1));
        list.push_back (floating ("oscpan" + suffix, -1, 1, 0));
    }

    for (const juce::String prefix : {"", "_2"})
    {
        for (int lfo = 1; lfo <= 5; ++lfo)
        {
            // The first LFO carries no number: the names run "lforate", "lforate2" up to
            // "lforate5", and the second set adds the prefix "_2" (for example "_2lfotypr4").
            const juce::String n = lfo == 1 ? juce::String() : juce::String (lfo);
            list.push_back (floating (prefix + "lforate" + n, 0, 10, 0));
            // The number sits before "sync": LFO 1 gives "lforatesync" and LFO 4 of the second set
            // gives "_2lforate4sync".
            list.push_back (choice (prefix + "lforate" + n + "sync", syncNames, 6));
            // Only the third LFO of each set has a depth range up to 10; the others go up to 1.
            list.push_back (floating (prefix + "lfodept" + n, 0, lfo == 3 ? 10.0f : 1.0f, 0));
            list.push_back (choice (prefix + "lfotypr" + n, voiceLfoWaves, 0));
            list.push_back (floating (prefix + "lfooffset" + n, -0.5f, 0.5f, 0));
            list.push_back (boolean (prefix + "lfosync" + n));
            list.push_back (boolean (prefix + "lforetrigger" + n));
        }
    }

    list.push_back (floating ("dreywetdelay", 0, 1, 0));
    list.push_back (floating ("timedelay", 0, 2, 0.5f));
    // An interval of 1 makes this float step through whole values 0..7.
    list.push_back (floating ("timedelaysync", 0, 7, 0, 1));
    list.push_back (floating ("feedbackdelay", 0, 1, 0.2f));
    list.push_back (boolean ("delaysync"));

    list.push_back (floating ("drywetreverb", 0, 1, 0));
    list.push_back (floating ("roomSize", 0, 1, 0.2f));
    list.push_back (floating ("damping", 0, 1, 0.2f));
    list.push_back (floating ("width", 0, 1, 0.2f));

    list.push_back (floating ("drywetchorusfla", 0, 1, 0));
    list.push_back (floating ("depthchorus", 0, 1, 0.1f));
    list.push_back (floating ("ratechorus", 0, 20, 10));
    list.push_back (floating ("phaseoffsetchorus", 0, 1, 0));
    list.push_back (floating ("feedbackchorus", 0, 0.98f, 0.1f));
    list.push_back (floating ("cftype", 0, 1, 0, 1));

    list.push_back (floating ("ring", 0, 1, 0));
    list.push_back (floating ("fm", 0, 8, 0));
    list.push_back (floating ("wvefront", 0, 0.99f, 0));
    // This is the only float stepped by a fractional interval.
    list.push_back (floating ("gliss", 0, 1, 0.1f, 0.0001f));
    list.push_back (floating ("volumegen", 0, 2, 0.5f));

    list.push_back (boolean ("syhthMono"));
    return list;
}
} // namespace

// For example, lforatesync has default 6 in the range 0..11, which gives 6/11 ≈ 0.545.
// CUTOFFDECIMATOR has default 20000 at its maximum, which gives 1, and 1 raised to any skew stays
// 1.
float ExpectedParameter::normalisedDefault() const
{
    // Clamping first keeps defaults that lie outside their range, such as attackEnvAmp's 0 or
    // RINGMUSICALOCTAVE's 1, from producing a proportion below 0.
    const float clamped = juce::jlimit (minimum, maximum, defaultValue);
    const float proportion = (clamped - minimum) / (maximum - minimum);
    // A skew below 1 raises small proportions: the root-like curve gives more of the 0..1 range to
    // the low end.
    return skew == 1.0f ? proportion : std::pow (proportion, skew);
}

const std::vector<ExpectedParameter>& expectedCatalogue()
{
    // A function-local static is built once on first use, and C++ makes that initialisation
    // thread-safe, so every caller shares one list.
    static const auto catalogue = buildCatalogue();
    return catalogue;
}

const std::vector<DefaultSpotCheck>& defaultSpotChecks()
{
    // The rows sample each kind and block of parameters: continuous floats, grid cells,
    // coordinates, choices, integers and switches. They include the defaults that are clamped into
    // range.
    static const std::vector<DefaultSpotCheck> rows{
        {"cutoff", 0.99f, nullptr},
        {"q2", 0.3f, nullptr},
        {"attackEnvAmp", 0.01f, nullptr}, // default 0 lies below the range: the range start
        {"releaseEnvFilter2", 0.8f, nullptr},
        {"volumegen", 0.5f, nullptr},
        {"gliss", 0.1f, nullptr},
        {"timedelay", 0.5f, nullptr},
        {"ratechorus", 10.0f, nullptr},
        {"lfodept3", 0.0f, nullptr},
        {"EFFECTCONN0-11", 1.0f, "1"},
        {"EFFECTCONN0-10", 0.0f, "0"},
        {"EFFECTCONN11-0", 0.0f, "0"},
        {"PAREFFECTCONNVOL3-10", 0.95f, nullptr},
        {"XCOORD5", 420.0f, "420"},
        {"YCOORD5", 250.0f, "250"},
        {"XCOORD4", 340.0f, "340"},
        {"YCOORD4", 200.0f, "200"},
        {"XCOORD11", 950.0f, "950"},
        {"YCOORD0", 50.0f, "50"},
        {"DISTMODE", 1.0f, "AnalogClip 1"},
        {"DELAYTIMEDELAYSYNC", 3.0f, "1/12"},
        {"VIBRATOINTERPOLATION", 0.0f, "None"},
        {"RINGMUSICALNOTE", 0.0f, "C"},
        {"LFOWAVETYPE", 0.0f, "SIN"},
        {"lforatesync", 6.0f, "1/4"},
        {"_2lfotypr4", 0.0f, "Sin"},
        {"RINGMUSICALOCTAVE", 2.0f, "2"}, // default 1 lies below the range 2..9
        {"BITDECIMATOR", 16.0f, "16"},
        {"PITCHMUSICALFINE", 0.0f, "0"},
        {"PHASERDECAY", 90.0f, nullptr},
        {"CUTOFFDECIMATOR", 20000.0f, nullptr},
        {"RINGLOFREQ", 0.01f, nullptr},
        {"syhthMono", 0.0f, "Off"},
        {"DELAYSYNC", 0.0f, "Off"},
        {"_2lforetrigger5", 0.0f, "Off"},
    };
    // A text of nullptr means the host's text only has to parse back to realDefault; any other
    // text must match exactly.
    return rows;
}

const std::vector<NameSpotCheck>& nameSpotChecks()
{
    // Each row pairs an identifier with the name a host must list. Where the two are equal, the
    // parameter has no separate display name. Some names keep a trailing space, such as "Dry Wet "
    // and "Ring ", and the check expects it exactly.
    static const std::vector<NameSpotCheck> rows{
        {"CHORUSRATE", "CHORUSRATE"},
        {"EFFECTCONN0-11", "EFFECTCONN0-11"},
        {"XCOORD5", "XCOORD5"},
        {"cutoff", "Freq."},
        {"attackEnvAmp2", "A"},
        {"ocatave", "Oct."},
        {"lforate", "Rate"},
        {"lforatesync", "lforatesync"},
        {"_2lfotypr3", "_2lfotypr3"},
        {"dreywetdelay", "Dry Wet "},
        {"ring", "Ring "},
        {"syhthMono", "syhthMono"},
    };
    return rows;
}
} // namespace host_validation
