/*
 * Checks the processor's parameter catalogue as the host and the value tree state see it: the
 * total count, the identifiers at chosen positions, the defaults of a fresh instance, and the
 * names, ranges and value texts of selected parameters. Each test builds its own processor. Values
 * are read through getHandle; names, ranges and texts are read through getParameters and
 * valueTreeState.
 */
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A missing id records a failure and returns -12345 instead of dereferencing null, so the caller's
// comparison fails too.
float valueOf (QuvexSynthAudioProcessor& p, const char* id)
{
    auto* handle = p.getHandle (id);
    EXPECT_NE (handle, nullptr) << id;
    return handle == nullptr ? -12345.0f : handle->load();
}
} // namespace

TEST (ParameterCatalogue, HostSeesAllParametersInCreationOrder)
{
    QuvexSynthAudioProcessor processor;
    const auto& params = processor.getParameters();
    // ASSERT stops the test before any indexing if the count differs from 510.
    ASSERT_EQ (params.size(), 510);

    // The dynamic_cast expects every listed parameter to carry an id; a parameter without one
    // would yield null here.
    auto idAt = [&] (int i) { return dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i])->paramID; };
    EXPECT_EQ (idAt (0), "CHORUSRATE");
    EXPECT_EQ (idAt (10), "REVERBINST");
    EXPECT_EQ (idAt (64), "EFFECTDRYWET");
    EXPECT_EQ (idAt (65), "PAREFFECTCONNVOL0-0");
    EXPECT_EQ (idAt (66), "EFFECTCONN0-0");
    // 353 = 65 + 288: the first coordinate follows the 288 connection entries that start at index
    // 65.
    EXPECT_EQ (idAt (65 + 288), "XCOORD0");
    EXPECT_EQ (idAt (65 + 288 + 1), "YCOORD0");
    EXPECT_EQ (idAt (377), "attackEnvAmp");
    EXPECT_EQ (idAt (383), "attackEnvAmp2");
    EXPECT_EQ (idAt (389), "attackEnvFlter");
    EXPECT_EQ (idAt (419), "lforate");
    EXPECT_EQ (idAt (420), "lforatesync");
    EXPECT_EQ (idAt (489), "dreywetdelay");
    EXPECT_EQ (idAt (509), "syhthMono");
}

TEST (ParameterCatalogue, FreshInstanceReportsSpecifiedDefaults)
{
    QuvexSynthAudioProcessor p;
    struct Case
    {
        const char* id;
        float expected;
    };
    const Case cases[] = {
        {"EFFECTCONN0-11", 1.0f},
        {"EFFECTCONN0-1", 0.0f},
        {"EFFECTCONN11-0", 0.0f},
        {"PAREFFECTCONNVOL3-10", 0.95f},
        {"XCOORD0", 100.0f},
        {"XCOORD11", 950.0f},
        {"XCOORD5", 420.0f},
        {"YCOORD5", 250.0f},
        {"XCOORD4", 340.0f},
        {"YCOORD4", 200.0f},
        {"YCOORD11", 50.0f},
        {"attackEnvAmp", 0.01f},
        {"attackEnvFlter2", 0.01f},
        {"RINGMUSICALOCTAVE", 2.0f},
        {"cutoff", 0.99f},
        {"q2", 0.3f},
        {"volumegen", 0.5f},
        {"gliss", 0.1f},
        {"lforatesync", 6.0f},
        {"_2lforate4sync", 6.0f},
        {"DELAYTIMEDELAYSYNC", 3.0f},
        {"DISTMODE", 1.0f},
        {"CUTOFFDECIMATOR", 20000.0f},
        {"EFFECTDRYWET", 1.0f},
        {"envVelEnvFilter", 0.8f},
        {"oscsync2", 1.0f},
        {"syhthMono", 0.0f},
    };
    // The 1e-4 tolerance absorbs float rounding of defaults such as 0.95 and 0.01.
    for (const auto& c : cases)
        EXPECT_NEAR (valueOf (p, c.id), c.expected, 1e-4f) << c.id;
}

TEST (ParameterCatalogue, NamesRangesAndChoices)
{
    QuvexSynthAudioProcessor p;
    auto param = [&] (const char* id) { return p.valueTreeState.getParameter (id); };

    // LFO choices report their identifier as name; the other synth parameters report their label.
    EXPECT_EQ (param ("_2lforate3sync")->getName (100), "_2lforate3sync");
    EXPECT_EQ (param ("lfotypr2")->getName (100), "lfotypr2");
    EXPECT_EQ (param ("attackEnvAmp")->getName (100), "A");
    EXPECT_EQ (param ("gliss")->getName (100), "Gliss ");
    EXPECT_EQ (param ("CHORUSRATE")->getName (100), "CHORUSRATE");

    // Set 2 has no "Noise" wave.
    EXPECT_FLOAT_EQ (param ("waveselect2")->convertFrom0to1 (1.0f), 3.0f);
    EXPECT_FLOAT_EQ (param ("waveselect")->convertFrom0to1 (1.0f), 4.0f);
    EXPECT_FLOAT_EQ (param ("lfodept3")->convertFrom0to1 (1.0f), 10.0f);
    EXPECT_FLOAT_EQ (param ("_2lfodept3")->convertFrom0to1 (1.0f), 10.0f);
    EXPECT_FLOAT_EQ (param ("lfodept2")->convertFrom0to1 (1.0f), 1.0f);

    // The frequency skew puts the geometric mean of 100 Hz and 20 kHz mid-range.
    EXPECT_NEAR (param ("DISTCUTOFF")->convertFrom0to1 (0.5f), 1414.2f, 1.5f);

    // The texts are those of the default choices, for example DISTMODE at its default 1 reads
    // "AnalogClip 1" and lforatesync at 6 reads "1/4".
    EXPECT_EQ (param ("DISTMODE")->getCurrentValueAsText(), "AnalogClip 1");
    EXPECT_EQ (param ("lforatesync")->getCurrentValueAsText(), "1/4");
    EXPECT_EQ (param ("RINGMUSICALNOTE")->getCurrentValueAsText(), "C");
    EXPECT_EQ (param ("VIBRATOINTERPOLATION")->getCurrentValueAsText(), "None");
    EXPECT_EQ (param ("TREMOLOFWAVE")->getCurrentValueAsText(), "SIN");
    EXPECT_EQ (param ("lfotypr")->getCurrentValueAsText(), "Sin");
}
