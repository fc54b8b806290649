/*
 * Describes synth and effect parameters as static data; PluginParameters turns the synth tables
 * into host parameters and value handles. The synth tables are indexed [set][row], or
 * [set][lfo][row] for LFOs, and the Row enums name the row positions. A row's place in its table
 * is therefore also its place in the handle array bound from that table. The effect network is one
 * table of 65 rows in index order: effectParameterCreationOrder gives the order the host sees, and
 * EffectParam names the indices. The synth tables are non-const globals shared by every file that
 * includes this header, and the choice lists supply the names for choice parameters.
 */
#pragma once

// The parameter vocabulary of the instrument: description tables for the synth parameters, the
// effect-network parameter list and the choice lists. Identifiers are persisted keys of host
// states and bank files: spellings are kept letter for letter ("ocatave", "decayEnnvFilter",
// "PHASERPEEDBAC", "syhthMono" ...), never correct them.

#include <array>
#include <cstddef>

/** One row of a description table. */
struct ParametersData
{
    // Persisted key and the identifier handleOf looks the value up by, so it must be unique across
    // all tables.
    const char* parameterID;
    // Name the host shows, except for LFO choice rows, which show parameterID instead.
    const char* label;
    // Range ends, cast to float for float parameters and truncated to int for kind 1 in
    // setparamaterAdaptor.
    double minimum;
    double maximum;
    // Starting value. LFO rate-sync rows use it as a choice index (6 selects "1/4"), while
    // switches and the LFO wave choice ignore it and start at false or index 0.
    double defaultValue;
    // rangeFloat uses this as its snapping step, so the 1 of "timedelaysync" and "cftype" limits
    // them to whole values; addFloats does not read it.
    float interval;     // 0 continuous, 1 whole steps, 2 index into a list of names
    const char* suffix; // unit text after the value, or nullptr
};

// clang-format off

//==============================================================================
// Choice lists and strings.

inline constexpr std::array<const char*, 12> syncValuesString{ "1/32", "1/24", "1/16", "1/12", "1/8", "1/6",
                                                               "1/4",  "1/3",  "1/2",  "2/3",  "3/4", "1" };
/** Note-length factors matching syncValuesString. */
inline constexpr std::array<double, 12> syncValues{ 1.0 / 32.0, 1.0 / 24.0, 1.0 / 16.0, 1.0 / 12.0,
                                                    1.0 / 8.0,  1.0 / 6.0,  1.0 / 4.0,  1.0 / 3.0,
                                                    1.0 / 2.0,  2.0 / 3.0,  3.0 / 4.0,  1.0 };
// Twelve pitch classes from C (index 0) to B (11), the same count as RINGMUSICALNOTE's 0-11 range.
inline constexpr std::array<const char*, 12> midiNote{ "C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B" };
// Three entries, one per VIBRATOINTERPOLATION value 0-2.
inline constexpr std::array<const char*, 3> interpolationItemsUI{ "None", "Linear", "Cubic" };
// Four upper-case wave names, in a different order from LFOWaveStringArray: index 1 is SQR here
// and Saw there.
inline constexpr std::array<const char*, 4> LFOWaveName{ "SIN", "SQR", "SAW", "INV" };
// createAllParameters builds every voice LFO Type choice from all five names, starting at "Sin".
inline constexpr std::array<const char*, 5> LFOWaveStringArray{ "Sin", "Saw", "Triangle", "Square", "InvSaw" };
// One name per DISTMODE index 0-11; its default of 1 selects "AnalogClip 1".
inline constexpr std::array<const char*, 12> distChoicesStr{ "ByPass",       "AnalogClip 1", "AnalogClip 2",
                                                             "Hard Clip",    "Hard Analog",  "Rectifier",
                                                             "FoldBack",     "Non Linear 1", "Sqr root",
                                                             "Non Linear 2", "Waveshaper 1", "Waveshaper 2" };
// Kind 2 of setparamaterAdaptor turns this whole list into a choice that starts at "Sin".
inline constexpr std::array<const char*, 5> waveChoice_str{ "Sin", "Saw", "Triangle", "Square", "Noise" };
// Names for the whole-step 0-2 range of the "ftype" rows.
inline constexpr std::array<const char*, 3> filterType{ "LP", "HP", "BP" };

// Serves as both identifier and display name of the single Voices switch, which
// createAllParameters adds last and bindHandles stores in monoParam.
inline constexpr const char* monoSynth_str = "syhthMono";
inline constexpr const char* EffectConnVolStr = "PAREFFECTCONNVOL";
inline constexpr const char* EffectConnStr = "EFFECTCONN";
inline constexpr const char* EffectCoordXStr = "XCOORD";
inline constexpr const char* EffectCoordYStr = "YCOORD";

//==============================================================================
// Synth description tables. Index 0 is oscillator set 1, index 1 set 2.

inline constexpr int numOscSets = 2;
// One LFO per destination name in parameter_groups::lfoDestination, which knows exactly five.
inline constexpr int numLfosPerSet = 5;
// createAllParameters and bindHandles loop over these row counts, so a row added to a table needs
// its count raised and a matching Row enum entry.
inline constexpr int numEnvRows = 6;
inline constexpr int numFilterRows = 3;
inline constexpr int numOscRows = 6;
inline constexpr int numLfoRows = 7;

// Set 2 repeats set 1's rows with "2" appended to each identifier; rows follow EnvRow, and only
// Attack starts at 0 while the other rows start at 0.8.
inline ParametersData envAmpParData[numOscSets][numEnvRows] = {
    { { "attackEnvAmp", "A", 0.01, 5, 0, 0, "s" },
      { "decayEnvAmp", "D", 0.1, 2, 0.8, 0, "s" },
      { "sustainEnvAmp", "S", 0.1, 1, 0.8, 0, "" },
      { "releaseEnvAmp", "R", 0.01, 5, 0.8, 0, "s" },
      { "envGainEnvAmp", "Env", 0.01, 1, 0.8, 0, nullptr },
      { "envVelEnvAmp", "Vel", 0.01, 5, 0.8, 0, nullptr } },
    { { "attackEnvAmp2", "A", 0.01, 5, 0, 0, "s" },
      { "decayEnvAmp2", "D", 0.1, 2, 0.8, 0, "s" },
      { "sustainEnvAmp2", "S", 0.1, 1, 0.8, 0, "" },
      { "releaseEnvAmp2", "R", 0.01, 5, 0.8, 0, "s" },
      { "envGainEnvAmp2", "Env", 0.01, 1, 0.8, 0, nullptr },
      { "envVelEnvAmp2", "Vel", 0.01, 5, 0.8, 0, nullptr } }
};

// Same layout as envAmpParData, except that velocity spans 0.01 to 100.
inline ParametersData envFilterParData[numOscSets][numEnvRows] = {
    { { "attackEnvFlter", "A", 0.01, 5, 0, 0, "s" },
      { "decayEnnvFilter", "D", 0.1, 2, 0.8, 0, "s" },
      { "sustainEnvFilter", "S", 0.1, 1, 0.8, 0, "" },
      { "releaseEnvFilter", "R", 0.01, 5, 0.8, 0, "s" },
      { "envGainEnvFilter", "Env", 0.01, 1, 0.8, 0, nullptr },
      { "envVelEnvFilter", "Vel", 0.01, 100, 0.8, 0, nullptr } },
    { { "attackEnvFlter2", "A", 0.01, 5, 0, 0, "s" },
      { "decayEnnvFilter2", "D", 0.1, 2, 0.8, 0, "s" },
      { "sustainEnvFilter2", "S", 0.1, 1, 0.8, 0, "" },
      { "releaseEnvFilter2", "R", 0.01, 5, 0.8, 0, "s" },
      { "envGainEnvFilter2", "Env", 0.01, 1, 0.8, 0, nullptr },
      { "envVelEnvFilter2", "Vel", 0.01, 100, 0.8, 0, nullptr } }
};

// Cutoff and Q are normalised 0-1 values; Type is an index into filterType.
inline ParametersData fiterParData[numOscSets][numFilterRows] = {
    { { "cutoff", "Freq.", 0.001, 1, 0.99, 0, nullptr },
      { "q", "Q", 0.01, 1, 0.3, 0, nullptr },
      { "ftype", "Type", 0, 2, 0, 1, nullptr } },
    { { "cutoff2", "Freq.", 0.001, 1, 0.99, 0, nullptr },
      { "q2", "Q", 0.01, 1, 0.3, 0, nullptr },
      { "ftype2", "Type", 0, 2, 0, 1, nullptr } }
};

// Octave spans -2 to 2 in whole steps, Fine -12 to 12, Sync 1 to 12 and Pan -1 to 1.
inline ParametersData oscGenParData[numOscSets][numOscRows] = {
    { { "volumeosc1", "Vol", 0, 1, 1, 0, nullptr },
      { "waveselect", "Wave", 0, 4, 0, 2, nullptr },
      { "ocatave", "Oct.", -2, 2, 0, 1, nullptr },
      { "finetune", "Fine", -12, 12, 0, 0, nullptr },
      { "oscsync", "Sync", 1, 12, 1, 0, nullptr },
      { "oscpan", "Pan", -1, 1, 0, 0, nullptr } },
    { { "volumeosc2", "Vol", 0, 1, 1, 0, nullptr },
      { "waveselect2", "Wave", 0, 3, 0, 2, nullptr }, // set 2 has no "Noise"
      { "ocatave2", "Oct.", -2, 2, 0, 1, nullptr },
      { "finetune2", "Fine", -12, 12, 0, 0, nullptr },
      { "oscsync2", "Sync", 1, 12, 1, 0, nullptr },
      { "oscpan2", "Pan", -1, 1, 0, 0, nullptr } }
};

/** Row indices inside the tables above. */
enum EnvRow
{
    // Positions in both envelope tables, and in the per-set envelope handle arrays that
    // bindHandles fills in the same order.
    envAttack = 0,
    envDecay,
    envSustain,
    envRelease,
    envGain,
    envVelocity
};
enum FilterRow
{
    // filterKind is the "ftype" row.
    filterCutoff = 0,
    filterQ,
    filterKind
};
enum OscRow
{
    // oscWave is the row whose range is 0-4 for set 1 and 0-3 for set 2.
    oscVolume = 0,
    oscWave,
    oscOctave,
    oscFine,
    oscSync,
    oscPan
};
enum LfoRow
{
    // bindHandles stores rows lfoRate to lfoOffset in lfoParams and the two switches in arrays of
    // their own, so the five value rows must stay first.
    lfoRate = 0,
    lfoRateSync,
    lfoDepth,
    lfoWave,
    // Offset is the only LFO row centred on zero, spanning -0.5 to 0.5.
    lfoOffset,
    lfoSyncSwitch,
    lfoRetrigger
};

// Voice LFOs: [set][lfo][row]. Row 1 (rate sync) and row 3 (wave) become choices, rows 5 and 6 switches.
#define QUVEX_LFO_ROWS(p, n, depthMax, syncLabel)                                                     \
    {                                                                                                  \
        { p "lforate" n, "Rate", 0, 10, 0, 0, "Hz" }, { p "lforate" n "sync", syncLabel, 0, 7, 6, 2, nullptr }, \
            { p "lfodept" n, "Dept", 0, depthMax, 0, 0, nullptr }, { p "lfotypr" n, "Type", 0, 3, 0, 2, nullptr }, \
            { p "lfooffset" n, "Offset", -0.5, 0.5, 0, 0, nullptr }, { p "lfosync" n, "Sync", 0, 1, 0, 1, nullptr }, \
            { p "lforetrigger" n, "ReTrg", 0, 1, 0, 1, nullptr }                                       \
    }

// Each macro call pastes prefix, name and suffix together: QUVEX_LFO_ROWS ("_2", "3", 10, "Sync")
// gives "_2lforate3", "_2lforate3sync", "_2lfodept3" and so on, while set 1's first LFO has
// neither prefix nor suffix and so gives plain "lforate". The third LFO of each set, "Pitch" in
// lfoDestination, is the only one whose depth reaches 10.
inline ParametersData LFOParData[numOscSets][numLfosPerSet][numLfoRows] = {
    { QUVEX_LFO_ROWS ("", "", 1, "----"), QUVEX_LFO_ROWS ("", "2", 1, "Sync"), QUVEX_LFO_ROWS ("", "3", 10, "Sync"),
      QUVEX_LFO_ROWS ("", "4", 1, "Sync"), QUVEX_LFO_ROWS ("", "5", 1, "Sync") },
    { QUVEX_LFO_ROWS ("_2", "", 1, "Sync"), QUVEX_LFO_ROWS ("_2", "2", 1, "Sync"), QUVEX_LFO_ROWS ("_2", "3", 10, "Sync"),
      QUVEX_LFO_ROWS ("_2", "4", 1, "Sync"), QUVEX_LFO_ROWS ("_2", "5", 1, "Sync") }
};
#undef QUVEX_LFO_ROWS

// Row 4 is the switch that createAllParameters picks out with delaySyncRow; row 2 snaps to whole
// steps from 0 to 7.
inline ParametersData DelayParData[5] = { { "dreywetdelay", "Dry Wet ", 0, 1, 0, 0, "%" },
                                          { "timedelay", "D. Time", 0, 2, 0.5, 0, nullptr },
                                          { "timedelaysync", "D. Time", 0, 7, 0, 1, nullptr },
                                          { "feedbackdelay", "Feed Back", 0, 1, 0.2, 0, nullptr },
                                          { "delaysync", "Delay Sync", 0, 1, 0, 1, nullptr } };

// Four rows, all continuous over 0-1.
inline ParametersData ReverbParData[4] = { { "drywetreverb", "Dry Wet ", 0, 1, 0, 0, "%" },
                                           { "roomSize", "Room Size", 0, 1, 0.2, 0, nullptr },
                                           { "damping", "Damp", 0, 1, 0.2, 0, nullptr },
                                           { "width", "Width", 0, 1, 0.2, 0, nullptr } };

// Feedback stops at 0.98, and type snaps to 0 or 1.
inline ParametersData ChorusFlangerParData[6] = { { "drywetchorusfla", "Dry Wet ", 0, 1, 0, 0, "%" },
                                                  { "depthchorus", "Depth", 0, 1, 0.1, 0, nullptr },
                                                  { "ratechorus", "Rate", 0, 20, 10, 0, nullptr },
                                                  { "phaseoffsetchorus", "Phase", 0, 1, 0, 0, nullptr },
                                                  { "feedbackchorus", "FeedBack", 0, 0.98, 0.1, 0, nullptr },
                                                  { "cftype", "type", 0, 1, 0, 1, nullptr } };

// Row order follows AlgorithmRow; the gliss row's 0.0001f interval is replaced by glissInterval
// when its parameter is created.
inline ParametersData AlgorithmParData[5] = { { "ring", "Ring ", 0, 1, 0, 0, nullptr },
                                              { "fm", "FM ", 0, 8, 0, 0, nullptr },
                                              { "wvefront", "WF-D ", 0, 0.99, 0, 0, nullptr },
                                              { "gliss", "Gliss ", 0, 1, 0.1, 0.0001f, nullptr },
                                              { "volumegen", "M-Vol", 0, 2, 0.5, 0, nullptr } };

enum AlgorithmRow
{
    // createAllParameters compares each row index with algoGliss, so this order must match
    // AlgorithmParData.
    algoRing = 0,
    algoFm,
    algoWaveFront,
    algoGliss,
    algoMasterVolume
};

//==============================================================================
// Effect-network parameters (upper-case identifiers). Name equals identifier.

enum class EffectParamKind
{
    // Only floating rows use interval and skew.
    floating,
    integer,
    boolean,
    choice
};

enum class EffectChoiceList
{
    // Every row that is not a choice carries none.
    none,
    // Rows with this list span 0-11, matching the twelve entries of syncValuesString.
    syncNames,
    lfoWaves,
    // Only DISTMODE uses this list, over 0-11.
    distModes,
    interpolation,
    // Only RINGMUSICALNOTE uses this list.
    notes
};

// One row per effect-network parameter; its position in effectParameterInfo is its EffectParam
// value.
struct EffectParameterInfo
{
    // Persisted key, upper case and unique among the 65 rows.
    const char* id;
    EffectParamKind kind;
    // Integer rows keep whole-number ends, for example PITCHMUSICALOCTAVE from -3 to 3.
    float minimum;
    float maximum;
    float defaultValue; // choices: default index; switches: 0 or 1
    EffectChoiceList choices;
    // Zero, which keeps the value continuous, except for the two cutoffs, which step by 1 Hz.
    float interval; // floats only
    // A skew of 1 means linear; only the two 100-20000 Hz cutoffs use frequencySkew.
    float skew; // floats only
};

// This is the size of effectParameterInfo and of effectParameterCreationOrder, and one more than
// the last EffectParam, DISTCUTOFF = 64. The counts in parameter_groups::effectSections also add
// up to 65.
inline constexpr int numEffectParameters = 65;
// A skewed JUCE range maps a value to ((v - 100) / 19900) raised to the skew: for 1414.2 that is
// about 0.066 raised to 0.255, which comes to 0.5.
inline constexpr float frequencySkew = 0.2550697f; // puts 1414.2 Hz (geometric mean of 100 and 20000) mid-range

/** The 65 effect parameters in the index order of valueTreeNames. */
inline constexpr EffectParameterInfo effectParameterInfo[numEffectParameters] = {
    { "CHORUSRATE", EffectParamKind::floating, 0, 30, 0.5f, EffectChoiceList::none, 0, 1 },
    { "CHORUSDEPTH", EffectParamKind::floating, 0, 1, 0.3f, EffectChoiceList::none, 0, 1 },
    { "CHORUSDELAY", EffectParamKind::floating, 1, 50, 1, EffectChoiceList::none, 0, 1 },
    { "CHORUSFEEDBACK", EffectParamKind::floating, -0.99f, 0.99f, 0.6f, EffectChoiceList::none, 0, 1 },
    { "CHORUSMIX", EffectParamKind::floating, 0, 1, 1, EffectChoiceList::none, 0, 1 },
    { "REVERBROOMSIZE", EffectParamKind::floating, 0, 1, 0.3f, EffectChoiceList::none, 0, 1 },
    { "REVERBDAMPING", EffectParamKind::floating, 0, 1, 0.4f, EffectChoiceList::none, 0, 1 },
    { "REVERBWETLEVEL", EffectParamKind::floating, 0, 1, 0.5f, EffectChoiceList::none, 0, 1 },
    { "REVERBDRYLEVEL", EffectParamKind::floating, 0, 1, 0.5f, EffectChoiceList::none, 0, 1 },
    { "REVERBWIDTH", EffectParamKind::floating, 0, 1, 0.4f, EffectChoiceList::none, 0, 1 },
    { "DELAYDREYWETDELAY", EffectParamKind::floating, 0, 1, 0.4f, EffectChoiceList::none, 0, 1 },
    { "DELAYTIMEDELAY", EffectParamKind::floating, 0, 1, 0.5f, EffectChoiceList::none, 0, 1 },
    { "DELAYTIMEDELAYSYNC", EffectParamKind::choice, 0, 11, 3, EffectChoiceList::syncNames, 0, 1 },
    { "DELAYFEEDBACKDELAY", EffectParamKind::floating, 0, 1, 0.4f, EffectChoiceList::none, 0, 1 },
    { "DELAYSYNC", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "PHASERDEPTH", EffectParamKind::floating, 0, 0.99f, 0.65f, EffectChoiceList::none, 0, 1 },
    { "PHASERPEEDBAC", EffectParamKind::floating, -0.99f, 0.99f, 0.75f, EffectChoiceList::none, 0, 1 },
    { "PHASERMIX", EffectParamKind::floating, -1, 1, 1, EffectChoiceList::none, 0, 1 },
    { "PHASERDECAY", EffectParamKind::floating, 0, 100, 90, EffectChoiceList::none, 0, 1 },
    { "PHASERRATE", EffectParamKind::floating, 0, 5, 1, EffectChoiceList::none, 0, 1 },
    { "DISTMODE", EffectParamKind::choice, 0, 11, 1, EffectChoiceList::distModes, 0, 1 },
    { "DISTDRIVE", EffectParamKind::floating, 1, 100, 15, EffectChoiceList::none, 0, 1 },
    { "DISTMIX", EffectParamKind::floating, -1, 1, 1, EffectChoiceList::none, 0, 1 },
    { "DISTTRESHOLD", EffectParamKind::floating, 0.02f, 1, 1, EffectChoiceList::none, 0, 1 },
    { "PITCHVALUE", EffectParamKind::floating, -3, 3, 0, EffectChoiceList::none, 0, 1 },
    { "RATEDECIMATOR", EffectParamKind::floating, 1, 30, 10, EffectChoiceList::none, 0, 1 },
    { "BITDECIMATOR", EffectParamKind::integer, 1, 16, 16, EffectChoiceList::none, 0, 1 },
    { "COMBFILTERDELAY", EffectParamKind::floating, 0, 10, 5, EffectChoiceList::none, 0, 1 },
    { "REPEATERDIVIDE", EffectParamKind::integer, 1, 64, 1, EffectChoiceList::none, 0, 1 },
    { "PITCHSLIDEVALUE", EffectParamKind::floating, -3, 3, 0, EffectChoiceList::none, 0, 1 },
    { "LFOFREQ", EffectParamKind::floating, 0, 10, 1, EffectChoiceList::none, 0, 1 },
    { "LFODEPTH", EffectParamKind::floating, 0, 10, 0.01f, EffectChoiceList::none, 0, 1 },
    { "LFOWAVETYPE", EffectParamKind::choice, 0, 3, 0, EffectChoiceList::lfoWaves, 0, 1 },
    { "LFOSYNC", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "LFOSYNCFREQ", EffectParamKind::choice, 0, 11, 3, EffectChoiceList::syncNames, 0, 1 },
    { "REPEATEFADOUT", EffectParamKind::floating, 0, 10, 0.01f, EffectChoiceList::none, 0, 1 },
    { "FILTERAPPLYEFFECT", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "TREMOLOFWAVE", EffectParamKind::choice, 0, 3, 0, EffectChoiceList::lfoWaves, 0, 1 },
    { "TREMOLOFREQ", EffectParamKind::floating, 0, 50, 2, EffectChoiceList::none, 0, 1 },
    { "TREMOLODEPTH", EffectParamKind::floating, 0, 1, 0.5f, EffectChoiceList::none, 0, 1 },
    { "RINGLOFWAVE", EffectParamKind::choice, 0, 3, 0, EffectChoiceList::lfoWaves, 0, 1 },
    { "RINGLOFREQ", EffectParamKind::floating, 0, 10000, 0.01f, EffectChoiceList::none, 0, 1 },
    { "RINGODEPTH", EffectParamKind::floating, 0, 1, 0.3f, EffectChoiceList::none, 0, 1 },
    { "VIBRATOWIDTH", EffectParamKind::floating, 0, 1, 0.1f, EffectChoiceList::none, 0, 1 },
    { "VIBRATOLFOFREQ", EffectParamKind::floating, 0, 40, 2, EffectChoiceList::none, 0, 1 },
    { "VIBRATOLFOWAVE", EffectParamKind::choice, 0, 3, 0, EffectChoiceList::lfoWaves, 0, 1 },
    { "VIBRATOINTERPOLATION", EffectParamKind::choice, 0, 2, 0, EffectChoiceList::interpolation, 0, 1 },
    { "TREMOLOSYNC", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "TREMOLOFREQSYNC", EffectParamKind::choice, 0, 11, 3, EffectChoiceList::syncNames, 0, 1 },
    { "RINGMUSICALSET", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "RINGMUSICALNOTE", EffectParamKind::choice, 0, 11, 0, EffectChoiceList::notes, 0, 1 },
    { "RINGMUSICALOCTAVE", EffectParamKind::integer, 2, 9, 1, EffectChoiceList::none, 0, 1 },
    { "RINGMUSICALFINE", EffectParamKind::floating, -100, 100, 0, EffectChoiceList::none, 0, 1 },
    { "PITCHMUSICALSET", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "PITCHMUSICALOCTAVE", EffectParamKind::integer, -3, 3, 0, EffectChoiceList::none, 0, 1 },
    { "PITCHMUSICALFINE", EffectParamKind::integer, -12, 12, 0, EffectChoiceList::none, 0, 1 },
    { "REVERBINST", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "EFFECTDRYWET", EffectParamKind::floating, 0, 1, 1, EffectChoiceList::none, 0, 1 },
    { "COMBFILTERLFOWAVE", EffectParamKind::choice, 0, 3, 0, EffectChoiceList::lfoWaves, 0, 1 },
    { "COMBFILTERDEPTH", EffectParamKind::floating, 0, 1, 0.5f, EffectChoiceList::none, 0, 1 },
    { "COMBFILTERLFOFREQ", EffectParamKind::floating, 0, 50, 2, EffectChoiceList::none, 0, 1 },
    { "COMBFILTERLFOFREQSYNC", EffectParamKind::choice, 0, 11, 3, EffectChoiceList::syncNames, 0, 1 },
    { "COMBFILTERSYNC", EffectParamKind::boolean, 0, 1, 0, EffectChoiceList::none, 0, 1 },
    { "CUTOFFDECIMATOR", EffectParamKind::floating, 100, 20000, 20000, EffectChoiceList::none, 1, frequencySkew },
    { "DISTCUTOFF", EffectParamKind::floating, 100, 20000, 20000, EffectChoiceList::none, 1, frequencySkew },
};

/** Identifier of effect parameter i, in valueTreeNames order. */
constexpr const char* valueTreeName (int index) { return effectParameterInfo[index].id; }

/** Indices into valueTreeNames in host creation order. */
inline constexpr std::array<int, numEffectParameters> effectParameterCreationOrder{
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  56, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 64, 24, 53, 54, 55, 25, 26, 63, 27, 58, 60, 59, 62, 61, 28, 29, 30, 31, 32,
    33, 34, 35, 36, 37, 38, 39, 47, 48, 40, 41, 42, 49, 50, 51, 52, 45, 46, 44, 43, 57
};

/** Named indices into valueTreeNames, for the effects that read them. */
enum EffectParam
{
    // Each enumerator equals the row of the same name in effectParameterInfo, so the two must be
    // reordered together. Creation order regroups them: chorus 0-4 comes first, then reverb 5-9
    // followed by REVERBINST (56), which is why effectSections gives Reverb six parameters.
    CHORUSRATE = 0, CHORUSDEPTH, CHORUSDELAY, CHORUSFEEDBACK, CHORUSMIX,
    REVERBROOMSIZE, REVERBDAMPING, REVERBWETLEVEL, REVERBDRYLEVEL, REVERBWIDTH,
    // DELAYSYNC is a switch, and DELAYTIMEDELAYSYNC is a choice over the syncNames list.
    DELAYDREYWETDELAY, DELAYTIMEDELAY, DELAYTIMEDELAYSYNC, DELAYFEEDBACKDELAY, DELAYSYNC,
    // The phaser's five indices, 15-19, are created in a row and fill the Phaser section.
    PHASERDEPTH, PHASERPEEDBAC, PHASERMIX, PHASERDECAY, PHASERRATE,
    // Creation adds DISTCUTOFF (64) to the four distortion indices, PITCHMUSICALSET to
    // PITCHMUSICALFINE (53-55) to PITCHVALUE, and CUTOFFDECIMATOR (63) to the two decimator
    // indices, giving sections of 5, 4 and 3.
    DISTMODE, DISTDRIVE, DISTMIX, DISTTRESHOLD, PITCHVALUE, RATEDECIMATOR, BITDECIMATOR,
    // COMBFILTERDELAY is created together with 58, 60, 59, 62 and 61, giving six comb-filter
    // parameters. REPEATERDIVIDE and PITCHSLIDEVALUE each form a one-parameter section, and
    // LFOFREQ through FILTERAPPLYEFFECT (30-36) form the seven in "unusedEffectLfo".
    COMBFILTERDELAY, REPEATERDIVIDE, PITCHSLIDEVALUE, LFOFREQ, LFODEPTH, LFOWAVETYPE, LFOSYNC,
    // TREMOLOFWAVE to TREMOLODEPTH (37-39) are created together with TREMOLOSYNC and
    // TREMOLOFREQSYNC (47, 48).
    LFOSYNCFREQ, REPEATEFADOUT, FILTERAPPLYEFFECT, TREMOLOFWAVE, TREMOLOFREQ, TREMOLODEPTH,
    // The ring indices 40-42 are created together with 49-52, seven in all; the vibrato's four
    // indices are created in reverse, as 45, 46, 44, 43.
    RINGLOFWAVE, RINGLOFREQ, RINGODEPTH, VIBRATOWIDTH, VIBRATOLFOFREQ, VIBRATOLFOWAVE,
    VIBRATOINTERPOLATION, TREMOLOSYNC, TREMOLOFREQSYNC, RINGMUSICALSET, RINGMUSICALNOTE,
    RINGMUSICALOCTAVE, RINGMUSICALFINE, PITCHMUSICALSET, PITCHMUSICALOCTAVE, PITCHMUSICALFINE,
    // EFFECTDRYWET (57) is created last, alone in the "effectMix" section.
    REVERBINST, EFFECTDRYWET, COMBFILTERLFOWAVE, COMBFILTERDEPTH, COMBFILTERLFOFREQ,
    COMBFILTERLFOFREQSYNC, COMBFILTERSYNC, CUTOFFDECIMATOR, DISTCUTOFF
};

// nodeName's jassert checks its twelve names against this count.
inline constexpr int numEffectNodes = 12; // In, ten effects, Out
// Includes the 133 parameters that createAllParameters adds and the 65 described by
// effectParameterInfo.
inline constexpr int totalParameterCount = 510;
// clang-format on
