/*
 * Tests the Scala tuning support in four layers: parsing .scl and .kbm texts into a 128-key
 * frequency table, refusing malformed texts with an exact message while keeping the earlier
 * tuning, saving and restoring the tuning through the host state, and rendering notes whose
 * measured pitch follows the loaded tuning. Table tests call loadScale and/or loadMapping on a
 * SynthTuning and then read the combined result through takeLatest. Processor tests set parameters
 * before prepareToPlay and only then load tuning files, which loadTuning first writes to a
 * temporary folder. All texts are built in code, so each expected frequency can be worked out by
 * hand.
 */
#include "engine/Tuning.h"
#include "engine/PitchMeasure.h"
#include "engine/PluginProcessor.h"
#include "support/RenderHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using test_support::render;
using test_support::setParameter;
using test_support::TimedMidi;

namespace
{
// Cases loaded without a mapping expect key 60 at exactly this frequency, so it serves as their
// reference pitch.
constexpr double middleC = 261.6255653005986; // 440 x 2^(-9/12) Hz

// Twelve-tone equal tuning with key 69 at 440 Hz; for example, key 57 gives 440 x 2^-1 = 220 Hz.
double standardHz (int key)
{
    return 440.0 * std::pow (2.0, (key - 69) / 12.0);
}

/** A .scl text of n equal steps per period (given as a ratio), cents written to ten decimals. */
std::string equalScale (int steps, double periodRatio, const std::string& period)
{
    // The count line and every pitch line start with a space, so the parser must accept leading
    // blanks. The description line reads "n equal steps".
    std::string text =
        "! equal.scl\n!\n" + std::to_string (steps) + " equal steps\n " + std::to_string (steps) + "\n!\n";
    // Only steps 1 to n-1 are written in cents. The period is appended as given, so the same
    // helper can exercise a ratio ("2/1", "3/1") or cents ("1200.0") as the last pitch.
    for (int k = 1; k < steps; ++k)
        text += " " + juce::String (1200.0 * std::log2 (periodRatio) * k / steps, 10).toStdString() + "\n";
    return text + " " + period + "\n";
}

// Mixes comment lines, a leading blank on each value and ratios only, with the plain "2" as a
// whole-number period.
const std::string justScale = "! just.scl\n"
                              "!\n"
                              "Five-limit just intonation\n"
                              " 12\n"
                              "!\n"
                              " 16/15\n 9/8\n 6/5\n 5/4\n 4/3\n 45/32\n 3/2\n 8/5\n 5/3\n 9/5\n 15/8\n 2\n";

// The minimal form: no comment lines, no leading blanks, seven pitches and a 2/1 period.
const std::string justMajor = "Just major\n7\n9/8\n5/4\n4/3\n3/2\n5/3\n15/8\n2/1\n";

/** A .kbm text from its seven header values and its entries. */
std::string mappingText (int size, int first, int last, int middle, int reference, const std::string& frequency,
                         int octave, const std::vector<std::string>& entries)
{
    // Each header value is followed by a comment line, so the parser must skip comments between
    // values. The entries follow without comments.
    std::string text = "! mapping.kbm\n";
    for (const auto& value : {std::to_string (size), std::to_string (first), std::to_string (last),
                              std::to_string (middle), std::to_string (reference), frequency, std::to_string (octave)})
        text += value + "\n! comment between the values\n";
    for (const auto& entry : entries)
        text += entry + "\n";
    return text;
}

//==============================================================================
struct TuningCase
{
    std::string name;
    std::string scale;                        // empty: none loaded
    std::string mapping;                      // empty: none loaded
    std::vector<std::pair<int, double>> keys; // key, frequency in Hz (0: silent)
};

std::ostream& operator<< (std::ostream& stream, const TuningCase& c)
{
    return stream << c.name;
}

class TuningTables : public ::testing::TestWithParam<TuningCase>
{
};

// For keys expected silent (hz 0) the tolerance is also 0, so the table must hold exactly 0 there
// as well as report the key as unmapped.
TEST_P (TuningTables, KeysSoundAtHandComputedFrequencies)
{
    const auto& param = GetParam();
    SynthTuning tuning;
    if (!param.scale.empty())
    {
        ASSERT_TRUE (tuning.loadScale (param.scale, "test.scl").wasOk());
    }
    if (!param.mapping.empty())
    {
        ASSERT_TRUE (tuning.loadMapping (param.mapping, "test.kbm").wasOk());
    }
    // Read only after both loads, so the table reflects the scale and the mapping together.
    const auto& table = tuning.takeLatest();
    for (const auto& [key, hz] : param.keys)
    {
        SCOPED_TRACE ("key " + std::to_string (key));
        EXPECT_EQ (table.isMapped (key), hz > 0.0);
        EXPECT_NEAR (table.frequencyHz[(size_t) key], hz, hz * 1.0e-9);
    }
}

// All 128 keys at standard pitch, used to show that a 12-step equal scale under the default
// mapping reproduces standard tuning everywhere.
std::vector<std::pair<int, double>> everyStandardKey()
{
    std::vector<std::pair<int, double>> keys;
    for (int key = 0; key < 128; ++key)
        keys.emplace_back (key, standardHz (key));
    return keys;
}

// Worked cases: in 31-equal, key 91 is 60 + 31, one period up, and key 127 is 67 steps up. With
// reference key 69 at 440 Hz on degree 9 (5/3), key 60 is 440 x 3/5 = 264 and key 64 is 264 x 5/4
// = 330. In the seven-note map, 12 keys advance 7 degrees, so key 50 falls on degree 1 one cycle
// down: 9/8 / 2. In the tritave scale, key 86 is 26 steps, two periods of 3, giving 9 x middle C.
INSTANTIATE_TEST_SUITE_P (
    Scala, TuningTables,
    ::testing::Values (
        TuningCase{"TwelveToneEqualIsStandardTuning", equalScale (12, 2.0, "2/1"), {}, everyStandardKey()},
        TuningCase{"ThirtyOneToneEqual",
                   equalScale (31, 2.0, "1200.0"),
                   {},
                   {{60, middleC},
                    {61, middleC* std::pow (2.0, 1.0 / 31.0)},
                    {91, middleC * 2.0},
                    {29, middleC / 2.0},
                    {127, middleC* std::pow (2.0, 67.0 / 31.0)}}},
        TuningCase{"JustIntonationFromRatios",
                   justScale,
                   {},
                   {{60, middleC},
                    {64, middleC * 5.0 / 4.0},
                    {67, middleC * 3.0 / 2.0},
                    {72, middleC * 2.0},
                    {59, middleC * 15.0 / 16.0},
                    {48, middleC / 2.0}}},
        TuningCase{"ReferenceKeyOtherThanMiddleKey",
                   justScale,
                   mappingText (12, 0, 127, 60, 69, "440.0", 12,
                                {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
                   {{69, 440.0}, {60, 264.0}, {64, 330.0}, {72, 528.0}, {57, 220.0}}},
        TuningCase{"LinearMappingWithReference",
                   {},
                   mappingText (0, 0, 127, 60, 69, "432", 0, {}),
                   {{69, 432.0}, {57, 216.0}, {60, 432.0 * std::pow (2.0, -9.0 / 12.0)}}},
        TuningCase{"UnmappedKeysAndKeysOutsideTheRangeAreSilent",
                   {},
                   mappingText (12, 36, 84, 60, 60, "261.6255653005986", 12,
                                {"0", "x", "2", "x", "4", "5", "x", "7", "x", "9", "x", "11"}),
                   {{60, middleC},
                    {61, 0.0},
                    {62, middleC* std::pow (2.0, 2.0 / 12.0)},
                    {49, 0.0},
                    {48, middleC / 2.0},
                    {36, middleC / 4.0},
                    {35, 0.0},
                    {84, middleC * 4.0},
                    {85, 0.0}}},
        TuningCase{"WhiteKeysOnASevenNoteScale",
                   justMajor,
                   mappingText (12, 0, 127, 60, 60, "261.6255653005986", 7,
                                {"0", "x", "1", "x", "2", "3", "x", "4", "x", "5", "x", "6"}),
                   {{60, middleC},
                    {62, middleC * 9.0 / 8.0},
                    {67, middleC * 3.0 / 2.0},
                    {71, middleC * 15.0 / 8.0},
                    {72, middleC * 2.0},
                    {50, middleC * 9.0 / 16.0},
                    {63, 0.0}}},
        TuningCase{"TritaveScale",
                   equalScale (13, 3.0, "3/1"),
                   {},
                   {{60, middleC},
                    {61, middleC* std::pow (3.0, 1.0 / 13.0)},
                    {73, middleC * 3.0},
                    {47, middleC / 3.0},
                    {86, middleC * 9.0}}}),
    [] (const auto& testInfo) { return testInfo.param.name; });

//==============================================================================
struct MalformedCase
{
    std::string name;
    bool isScale;
    std::string text;
    std::string message;
};

std::ostream& operator<< (std::ostream& stream, const MalformedCase& c)
{
    return stream << c.name;
}

class MalformedFiles : public ::testing::TestWithParam<MalformedCase>
{
};

// A valid scale is loaded first, so the test can show that a failed load changes neither the names
// nor the table.
TEST_P (MalformedFiles, AreRefusedWithFileLineAndExpectationAndLeaveTheTuning)
{
    const auto& param = GetParam();
    SynthTuning tuning;
    ASSERT_TRUE (tuning.loadScale (justScale, "good.scl").wasOk());
    // Declared as plain auto, so this is a copy of the table as it was before the bad load, not a
    // reference that the bad load could change.
    const auto before = tuning.takeLatest();

    const auto outcome =
        param.isScale ? tuning.loadScale (param.text, "bad.scl") : tuning.loadMapping (param.text, "bad.kbm");
    EXPECT_TRUE (outcome.failed());
    EXPECT_EQ (outcome.getErrorMessage().toStdString(), param.message);

    EXPECT_EQ (tuning.getScaleName(), "good.scl");
    // Checks that a refused mapping leaves no mapping name behind.
    EXPECT_EQ (tuning.getMappingName(), "");
    const auto& after = tuning.takeLatest();
    EXPECT_EQ (after.frequencyHz, before.frequencyHz);
}

// The shared tail of every scale-pitch message. Each message names the file, the 1-based line,
// what was expected and either the text found or the end of the file.
const std::string pitchExpectation = " (cents with a decimal point, a ratio a/b or a whole number, above 0)";

INSTANTIATE_TEST_SUITE_P (
    Scala, MalformedFiles,
    ::testing::Values (
        MalformedCase{"EmptyScale", true, "! only a comment\n",
                      "bad.scl, line 2: expected a description line, found the end of the file"},
        MalformedCase{"CountNotANumber", true, "!\ndescription\ntwelve\n",
                      "bad.scl, line 3: expected the number of pitches (a whole number, 1 or more), found \"twelve\""},
        MalformedCase{"NoPitches", true, "description\n0\n",
                      "bad.scl, line 2: expected the number of pitches (a whole number, 1 or more), found \"0\""},
        MalformedCase{"ZeroDenominator", true, "description\n2\n3/0\n2/1\n",
                      "bad.scl, line 3: expected pitch 1 of 2" + pitchExpectation + ", found \"3/0\""},
        MalformedCase{"NegativeRatio", true, "description\n2\n-3/2\n2/1\n",
                      "bad.scl, line 3: expected pitch 1 of 2" + pitchExpectation + ", found \"-3/2\""},
        MalformedCase{"CentsWithoutDigits", true, "description\n1\n.\n",
                      "bad.scl, line 3: expected pitch 1 of 1" + pitchExpectation + ", found \".\""},
        MalformedCase{"TooFewPitches", true, "description\n3\n100.0\n! a comment\n200.0\n",
                      "bad.scl, line 6: expected pitch 3 of 3" + pitchExpectation + ", found the end of the file"},
        MalformedCase{"MappingEndsEarly", false, "12\n0\n127\n60\n",
                      "bad.kbm, line 5: expected the reference key (0 to 127), found the end of the file"},
        MalformedCase{"KeyBeyond127", false, "12\n0\n128\n",
                      "bad.kbm, line 3: expected the last key to retune (0 to 127), found \"128\""},
        MalformedCase{"LastKeyBelowFirst", false, "12\n60\n50\n",
                      "bad.kbm, line 3: expected the last key to retune (60 to 127), found \"50\""},
        MalformedCase{"ZeroReferenceFrequency", false, "0\n0\n127\n60\n69\n0.0\n",
                      "bad.kbm, line 6: expected the reference frequency in Hz (a number above 0), found \"0.0\""},
        MalformedCase{"BadEntry", false, "3\n0\n127\n60\n60\n261.6\n3\n0\ny\n",
                      "bad.kbm, line 9: expected mapping entry 2 (a scale degree, 0 or more, or x for an unmapped "
                      "key), found \"y\""},
        MalformedCase{"MoreEntriesThanTheMapSize", false, "1\n0\n127\n60\n60\n261.6\n1\n0\n1\n",
                      "bad.kbm, line 9: more mapping entries than the map size of 1, found \"1\""},
        MalformedCase{"ReferenceKeyUnmapped", false, "2\n0\n127\n60\n61\n261.6\n1\n0\nx\n",
                      "bad.kbm, line 5: the reference key 61 falls on an unmapped entry of the mapping: expected a "
                      "mapped key"}),
    [] (const auto& testInfo) { return testInfo.param.name; });

//==============================================================================
/** Writes the texts into a fresh folder and loads them into the processor as files. */
void loadTuning (QuvexSynthAudioProcessor& processor, const std::string& scale, const std::string& mapping = {})
{
    // loadTuningFile takes a file, so the texts are written to disk first. Their file names,
    // scale.scl and keys.kbm, become the scale and mapping names checked later.
    const auto folder = test_support::makeUniqueTempFolder ("tuning");
    if (!scale.empty())
    {
        const auto file = folder.getChildFile ("scale.scl");
        // Written with "\n" line endings and no byte-order mark, so the stored text can be
        // compared byte for byte with the source string.
        ASSERT_TRUE (file.replaceWithText (scale, false, false, "\n"));
        ASSERT_TRUE (processor.loadTuningFile (file, QuvexSynthAudioProcessor::TuningFile::scale).wasOk());
    }
    if (!mapping.empty())
    {
        const auto file = folder.getChildFile ("keys.kbm");
        ASSERT_TRUE (file.replaceWithText (mapping, false, false, "\n"));
        ASSERT_TRUE (processor.loadTuningFile (file, QuvexSynthAudioProcessor::TuningFile::mapping).wasOk());
    }
    // The folder is removed right after loading. The round-trip test later reads back both the
    // names and the full texts, so the tuning is restored from the stored text, not from the
    // files.
    folder.deleteRecursively();
}

juce::MemoryBlock stateOf (QuvexSynthAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

TEST (TuningState, RoundTripsThroughTheHostStateAndOlderStatesLoadStandardTuning)
{
    const auto kbm =
        mappingText (12, 0, 127, 60, 69, "440.0", 12, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    QuvexSynthAudioProcessor original;
    // Captured before any tuning is loaded, to act as a state that carries no tuning.
    const auto untuned = stateOf (original);
    loadTuning (original, justScale, kbm);
    const auto tuned = stateOf (original);

    QuvexSynthAudioProcessor restored;
    restored.setStateInformation (tuned.getData(), (int) tuned.getSize());
    EXPECT_EQ (restored.getTuning().getScaleName(), "scale.scl");
    EXPECT_EQ (restored.getTuning().getMappingName(), "keys.kbm");
    EXPECT_EQ (restored.getTuning().getScaleText().toStdString(), justScale);
    EXPECT_EQ (restored.getTuning().getMappingText().toStdString(), kbm);
    // getTuning returns a const reference, while takeLatest must be called on a non-const tuning.
    auto& synthTuning = const_cast<SynthTuning&> (restored.getTuning());
    EXPECT_NEAR (synthTuning.takeLatest().frequencyHz[64], 330.0, 1.0e-9);

    // A state saved without a tuning restores standard tuning.
    restored.setStateInformation (untuned.getData(), (int) untuned.getSize());
    EXPECT_TRUE (restored.getTuning().isStandard());
    EXPECT_FALSE (synthTuning.takeLatest().retuned);
    // Standard tuning is stored as the absence of a TUNING child in the state tree.
    EXPECT_FALSE (restored.valueTreeState.state.getChildWithName ("TUNING").isValid());
}

TEST (TuningState, RefusedStoredTextLeavesStandardTuning)
{
    QuvexSynthAudioProcessor original;
    loadTuning (original, justScale);
    // The TUNING child keeps the scale text in its "scale" attribute. Replacing it with an
    // unparsable pitch gives a stored state that must be refused.
    auto xml = original.valueTreeState.copyState().createXml();
    ASSERT_NE (xml, nullptr);
    auto* child = xml->getChildByName ("TUNING");
    ASSERT_NE (child, nullptr);
    child->setAttribute ("scale", "description\n2\nnot a pitch\n");
    juce::MemoryBlock broken;
    juce::AudioProcessor::copyXmlToBinary (*xml, broken);

    QuvexSynthAudioProcessor restored;
    // The restored processor holds a valid scale first, so the test shows that a refused stored
    // text leads to standard tuning. This differs from a refused file load, which keeps the
    // earlier tuning.
    loadTuning (restored, justScale);
    restored.setStateInformation (broken.getData(), (int) broken.getSize());
    EXPECT_TRUE (restored.getTuning().isStandard());
    EXPECT_FALSE (const_cast<SynthTuning&> (restored.getTuning()).takeLatest().retuned);
    EXPECT_FALSE (restored.valueTreeState.state.getChildWithName ("TUNING").isValid());
}

//==============================================================================
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Seconds to a whole sample count at 48 kHz, truncated; for example, 1.5 s gives 72000.
int samples (double seconds)
{
    return (int) (seconds * sampleRate);
}

struct RenderCase
{
    std::string name;
    std::vector<std::pair<const char*, float>> settings;
    std::vector<TimedMidi> events;
    double expectedHz; // measured over the last 0.5 s
};

std::ostream& operator<< (std::ostream& stream, const RenderCase& c)
{
    return stream << c.name;
}

class TunedRender : public ::testing::TestWithParam<RenderCase>
{
};

// Parameters are set before prepareToPlay so that mono mode can take effect. The 31-equal scale is
// loaded after preparation, and pitch is measured from 1.0 s to 1.5 s, well after any bend or
// voice change.
TEST_P (TunedRender, PitchFollowsTheTuningThroughWheelOctaveAndGlide)
{
    const auto& param = GetParam();
    QuvexSynthAudioProcessor processor;
    for (const auto& [id, value] : param.settings)
        setParameter (processor, id, value);
    processor.prepareToPlay (sampleRate, blockSize);
    loadTuning (processor, equalScale (31, 2.0, "2/1"));

    const auto out = render (processor, param.events, samples (1.5), blockSize);
    ASSERT_TRUE (test_support::allFinite (out));
    const double measured =
        pitch_measure::zeroCrossingFrequency (out.getReadPointer (0), samples (1.0), samples (0.5), sampleRate);
    EXPECT_NEAR (measured, param.expectedHz, param.expectedHz * 1.0e-3);
}

// Fixed velocity 0.8. Times are converted to sample offsets with the same 48 kHz rate as the
// render.
TimedMidi on (double at, int key)
{
    return {samples (at), juce::MidiMessage::noteOn (1, key, 0.8f)};
}

const double twoSteps = middleC * std::pow (2.0, 2.0 / 31.0); // key 62 in 31 equal steps

// Wheel value 12288 lies 4096 above the centre 8192, half of the upward range, so it bends by
// 2^(1/2). The bend acts as a frequency ratio on top of the tuned pitch. In mono mode the second
// key takes over the voice and sounds at its own tuned pitch.
INSTANTIATE_TEST_SUITE_P (
    Scala, TunedRender,
    ::testing::Values (
        RenderCase{"TunedKey", {}, {on (0.0, 62)}, twoSteps},
        RenderCase{"WheelBendsTheTunedPitch",
                   {},
                   {{0, juce::MidiMessage::pitchWheel (1, 12288)}, on (0.01, 62)},
                   twoSteps* std::sqrt (2.0)},
        RenderCase{"OctaveOffset", {{"ocatave", 1.0f}, {"ocatave2", 1.0f}}, {on (0.0, 62)}, twoSteps * 2.0},
        RenderCase{"MonoNoteTakesTheVoiceOver", {{"syhthMono", 1.0f}}, {on (0.0, 60), on (0.3, 62)}, twoSteps}),
    [] (const auto& testInfo) { return testInfo.param.name; });

TEST (TunedRender, UnmappedKeyIsSilentAndLeavesSoundingNotesAlone)
{
    QuvexSynthAudioProcessor processor;
    setParameter (processor, "syhthMono", 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);
    // The mapping has 12 entries in its header, but only two are listed. Key 61 falls on the
    // second entry, which is x.
    loadTuning (processor, {}, mappingText (12, 0, 127, 60, 60, "261.6255653005986", 12, {"0", "x"}));

    // Exactly zero, so the unmapped key must start no sound at all.
    const auto silent = render (processor, {on (0.0, 61)}, samples (0.5), blockSize);
    EXPECT_EQ (test_support::peak (silent), 0.0f);

    // In mono mode an unmapped key does not take the voice from the note that sounds.
    const auto held = render (processor, {on (0.0, 60), on (0.3, 61)}, samples (1.5), blockSize);
    // Measured long after key 61 arrives at 0.3 s, so the held key 60 must still sound at middle
    // C.
    EXPECT_NEAR (
        pitch_measure::zeroCrossingFrequency (held.getReadPointer (0), samples (1.0), samples (0.5), sampleRate),
        middleC, middleC * 1.0e-3);
}
} // namespace
