/*
 * Tests the program record and its path into the processor's parameters. A program is built from
 * columns with appendColumnsToProgram, applied with setCurrentProgram, captured back with
 * makeProgramFromCurrentState and turned back into columns with programToColumns.
 * makeDistinctProgram gives every parameter its own value and records the expected result, so any
 * crossed or dropped identifier shows up. The compiled-in factory table param, the factory reset
 * and the export text are checked cell by cell. Further tests cover the host interface, where
 * number 0 is "Init" and records start at 1, along with the randomiser and the notifications hosts
 * receive when the program list changes, including reads from a thread other than the message
 * thread.
 */
#include "PresetTestSupport.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetExport.h"
#include "support/RenderHarness.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <thread>

using preset_test::settled;
using preset_test::valueOf;

namespace
{
// Needs nothing beyond the temporary bank folder; every processor made here reads and writes only
// there.
class ProgramTest : public preset_test::TempBankFolder
{
};

/** A spread of fractions in 0.05..0.95, different for every index. */
float fraction (int index)
{
    // Steps through the unit interval by a fixed irrational stride, then scales into 0.05..0.95.
    // Index 0 gives 0.05 + 0.9 × 0.31 ≈ 0.329; index 1 gives fmod(0.928, 1) → 0.05 + 0.835 ≈
    // 0.885.
    return 0.05f + 0.9f * (float) std::fmod (0.31 + index * 0.6180339887, 1.0);
}

/** Every identifier a program writes, with the value that a test program gives it. */
struct Expectation
{
    // Parameter identifier as the value tree knows it.
    juce::String id;
    // Value the program carries, before any range or step rounding of the parameter.
    float written;
};

struct TestProgram
{
    QuvexSynthProgram program{"Everything"};
    // One entry per parameter the program sets; the apply test requires totalParameterCount of
    // them.
    std::vector<Expectation> expected;
};

TestProgram makeDistinctProgram()
{
    TestProgram t;
    // Zero-initialised, so only the columns assigned below carry values.
    std::array<float, numProgramColumns> columns{};
    // Only the columns before the mono column get a spread value; the mono column is a switch and
    // is set separately.
    for (int c = 0; c < monoColumn; ++c)
    {
        const auto& row = programColumnRow (c);
        // Places each column inside its own row's range, e.g. a 0..10 row with fraction 0.329 gets
        // 3.29.
        columns[(size_t) c] = (float) (row.minimum + (row.maximum - row.minimum) * fraction (c));
        t.expected.push_back ({row.parameterID, columns[(size_t) c]});
    }
    columns[monoColumn] = 1.0f;
    t.expected.push_back ({monoSynth_str, 1.0f});
    // Fills the synth part of the record from the column array.
    appendColumnsToProgram (t.program, columns.data());

    for (int i = 0; i < numEffectParameters; ++i)
    {
        const auto& info = effectParameterInfo[i];
        // Fractions from index 200 on, so effect values do not repeat the ones the columns used.
        t.program.effectValues[(size_t) i] = info.minimum + (info.maximum - info.minimum) * fraction (200 + i);
        t.expected.push_back ({info.id, t.program.effectValues[(size_t) i]});
    }
    for (int i = 0; i < numEffectNodes; ++i)
    {
        for (int j = 0; j < numEffectNodes; ++j)
        {
            // Levels in 0.01..1.0; the index 300 + i × 12 + j stays distinct for each pair while j
            // is below 12.
            t.program.connectionLevels[(size_t) i][(size_t) j] = 0.01f + 0.99f * fraction (300 + i * 12 + j);
            // A connection is on when (7i + j) is divisible by 3: (0,0) and (1,2) are on, (0,1) is
            // off.
            t.program.connections[(size_t) i][(size_t) j] = (i * 7 + j) % 3 == 0 ? 1 : 0;
            t.expected.push_back ({"PAREFFECTCONNVOL" + juce::String (i) + "-" + juce::String (j),
                                   t.program.connectionLevels[(size_t) i][(size_t) j]});
            t.expected.push_back ({"EFFECTCONN" + juce::String (i) + "-" + juce::String (j),
                                   (float) t.program.connections[(size_t) i][(size_t) j]});
        }
        // Coordinates differ per node: x runs 11, 48, 85 and so on, y runs 900, 877, 854 and so
        // on.
        t.program.nodeX[(size_t) i] = 37 * i + 11;
        t.program.nodeY[(size_t) i] = 900 - 23 * i;
        t.expected.push_back ({"XCOORD" + juce::String (i), (float) t.program.nodeX[(size_t) i]});
        t.expected.push_back ({"YCOORD" + juce::String (i), (float) t.program.nodeY[(size_t) i]});
    }
    // Kept in step with the mono column written as 1 above, so that the captured state can be
    // compared.
    t.program.mono = true;
    return t;
}

// Counts the change messages that reach it, to prove how many broadcasts an action caused.
struct BroadcastCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (ProgramTest, NewRecordHasFixedSizeDefaultsAndEmptySynthLists)
{
    const QuvexSynthProgram program ("x");
    // Sixty-five effect values, all zero until a program sets them.
    EXPECT_EQ (program.effectValues, std::vector<float> (65, 0.0f));
    ASSERT_EQ (program.connections.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ (program.connections[i], std::vector<int> (12, 0));
        // New connection levels start at 0.95, not at zero.
        EXPECT_EQ (program.connectionLevels[i], std::vector<float> (12, 0.95f));
    }
    EXPECT_EQ (program.nodeX, std::vector<int> (12, 0));
    EXPECT_EQ (program.nodeY, std::vector<int> (12, 0));
    // Synth lists stay empty until columns are appended.
    EXPECT_TRUE (program.envAmpValues[0].empty() && program.lfoValues[1][4].empty() && program.algorithmValues.empty());
}

TEST_F (ProgramTest, ApplyWritesEveryParameterThenRequestsRebuildAndBroadcasts)
{
    auto processor = makeProcessor();
    auto t = makeDistinctProgram();
    // Guards against the test program leaving any parameter untouched.
    ASSERT_EQ (t.expected.size(), (size_t) totalParameterCount);
    // With the list cleared and refilled, program number 1 is the test's record.
    processor->programs.clear(); // the test's program becomes number 1
    processor->programs.push_back (std::make_unique<QuvexSynthProgram> (t.program));

    BroadcastCounter listener;
    processor->programChangeBroadcaster.addChangeListener (&listener);
    // Cleared so that the check below sees only the request made by this apply.
    processor->matrixChanged.store (false);

    processor->setCurrentProgram (1);

    EXPECT_TRUE (processor->matrixChanged.load());
    // Delivers the pending asynchronous message now; a count of exactly 1 means a single broadcast
    // per apply.
    processor->programChangeBroadcaster.dispatchPendingMessages();
    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    for (const auto& e : t.expected)
    {
        auto* parameter = processor->valueTreeState.getParameter (e.id);
        ASSERT_NE (parameter, nullptr) << e.id;
        // Compared with the value the parameter can actually hold. The tolerance scales with size:
        // a written 900 allows an error of about 0.09.
        EXPECT_NEAR (valueOf (*processor, e.id), settled (*parameter, e.written),
                     1.0e-4f * (1.0f + std::abs (e.written)))
            << e.id;
    }
    processor->programChangeBroadcaster.removeChangeListener (&listener);

    // What "Save Preset" captures is exactly the state that was applied.
    const auto captured = processor->makeProgramFromCurrentState ("Saved");
    EXPECT_TRUE (captured.mono);
    EXPECT_EQ (captured.connections, t.program.connections);
    EXPECT_EQ (captured.nodeX, t.program.nodeX);
    const auto columns = programToColumns (captured);
    // Capturing must read back every non-switch column exactly as the parameters now hold it.
    for (int c = 0; c < monoColumn; ++c)
        EXPECT_EQ (columns[(size_t) c], valueOf (*processor, programColumnId (c))) << programColumnId (c);

    // Applying the same program again leaves the same state.
    processor->setCurrentProgram (1);
    for (const auto& e : t.expected)
        EXPECT_NEAR (valueOf (*processor, e.id), settled (*processor->valueTreeState.getParameter (e.id), e.written),
                     1.0e-4f * (1.0f + std::abs (e.written)));
}

TEST_F (ProgramTest, HostProgramInterfaceKeepsInitAndIgnoresNumbersOutsideTheList)
{
    auto processor = makeProcessor();
    // A bank name with no file yet yields an empty list.
    processor->setAndGetPresetJson ("Empty"); // a new bank: no programs yet
    ASSERT_TRUE (processor->programs.empty());
    // The count includes "Init", even when the list is empty.
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getProgramName (0), "Init");

    for (int row : {0, 1, 48})
        processor->addFactoryProgram (row);
    // Rows 0, 1 and 48 are added; the third record is named "Factory 3", so names follow the
    // position in the list, not the table row.
    EXPECT_EQ (processor->getNumPrograms(), 4); // "Init" and all three records
    EXPECT_EQ (processor->getProgramName (3), "Factory 3");
    EXPECT_EQ (processor->getProgramsNameString(), juce::StringArray ({"Factory 1", "Factory 2", "Factory 3"}));

    processor->setCurrentProgram (2);
    // 0 is "Init", 4 is one past the last record, and 99 and -1 are far outside. q is reset to
    // 0.77 before each, so any apply would show up as a change.
    for (int outside : {0, 4, 99, -1})
    {
        test_support::setParameter (*processor, "q", 0.77f);
        processor->setCurrentProgram (outside);
        EXPECT_EQ (processor->getCurrentProgram(), 2) << outside;
        EXPECT_NEAR (valueOf (*processor, "q"), 0.77f, 1.0e-5f) << outside;
    }
    // Past the end, the name is empty rather than an error.
    EXPECT_TRUE (processor->getProgramName (4).isEmpty());
}

TEST_F (ProgramTest, LatchedPedalStrikesMiddleCOnEveryProgramChange)
{
    auto processor = makeProcessor();
    // In pedal mode 1, each program change leaves channel 1's note 60 on in the keyboard state.
    processor->pedalMode.store (1);
    processor->setCurrentProgram (0);
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 60));
    processor->pedalMode.store (0);
    // Back in mode 0, the next change leaves middle C off.
    processor->setCurrentProgram (0);
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 60));
}

TEST_F (ProgramTest, FactoryTableHoldsTheDocumentedRows)
{
    // Row 1: the neutral program.
    std::vector<float> expected;
    // Row 1 is built from groups: 24 + 6 + 12 + 70 + 21 = 133 values, the full row width.
    for (int block = 0; block < 4; ++block)
        expected.insert (expected.end(), {0.01f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f});
    for (int set = 0; set < 2; ++set)
        expected.insert (expected.end(), {0.99f, 0.3f, 0.0f});
    for (int set = 0; set < 2; ++set)
        expected.insert (expected.end(), {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    expected.insert (expected.end(), 70, 0.0f);
    expected.insert (expected.end(), {0.0f,  0.5f, 0.0f, 0.2f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f, 0.1f,
                                      10.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f});
    ASSERT_EQ (expected.size(), 133u);
    EXPECT_EQ (std::vector<float> (param[0], param[0] + 133), expected);

    // Row 2: a mono bass from set 2 alone, ring-modulated with the silent noise of set 1.
    EXPECT_EQ (param[1][30], 0.0f);
    EXPECT_EQ (param[1][31], 4.0f);
    EXPECT_EQ (param[1][36], 1.0f);
    EXPECT_EQ (param[1][37], 1.0f);
    EXPECT_EQ (param[1][38], -2.0f);
    EXPECT_EQ (param[1][127], 0.3457f);
    EXPECT_EQ (param[1][131], 1.5f);
    EXPECT_EQ (param[1][132], 1.0f);

    // Row 49: band-pass filters, synced delay, strong FM, LFO 2 and 3 of both sets running.
    const auto& last = param[48];
    EXPECT_EQ (std::vector<float> ({last[24], last[26], last[27], last[29]}),
               std::vector<float> ({0.3791f, 2.0f, 0.2735f, 2.0f}));
    EXPECT_EQ (std::vector<float> (last + 112, last + 117), std::vector<float> ({0.4409f, 0.5f, 3.0f, 0.4188f, 1.0f}));
    EXPECT_EQ (last[128], 7.351f);
    for (int set = 0; set < 2; ++set)
        for (int lfo : {1, 2})
        {
            // Rate and depth sit 0 and 2 columns past each LFO's base; for example, set 1 with LFO
            // 3 (lfo = 2) gives base 42 + 35 + 14 = 91.
            const int base = 42 + set * 35 + lfo * 7;
            EXPECT_GT (last[base], 0.0f) << "set " << set << " lfo " << lfo + 1;     // rate
            EXPECT_GT (last[base + 2], 0.0f) << "set " << set << " lfo " << lfo + 1; // depth
        }

    for (int r = 0; r < numFactoryPresets; ++r)
    {
        // With k running from -13 for columns 76 and 111, this covers columns 63..76 and 98..111,
        // which must be zero in every row.
        for (int c : {63, 76, 98, 111})
            for (int k = c == 63 || c == 98 ? 0 : -13; k <= 0; ++k)
                EXPECT_EQ (param[r][c + k], 0.0f) << "row " << r + 1 << " column " << c + k;
        for (int c : {33, 34, 35, 40, 41}) // finetune, oscsync, oscpan, oscsync2, oscpan2
            EXPECT_EQ (param[r][c], 0.0f) << "row " << r + 1 << " column " << c;
        // Column 39 is nonzero only in rows 7 to 9, all holding the same value.
        EXPECT_EQ (param[r][39], r >= 6 && r <= 8 ? -0.016328f : 0.0f) << "row " << r + 1;
    }
}

TEST_F (ProgramTest, FactoryResetBuildsChainedProgramsAndWritesOnlyTheFactoryBank)
{
    auto processor = makeProcessor();
    // Keeping only the first two records stands in for a user's shortened factory bank.
    processor->programs.resize (2); // a user's shortened factory bank, which the reset must overwrite
    // Writes the shortened list to the current bank, which is "Factory" after construction.
    ASSERT_TRUE (processor->writePresetToFileJSON());
    // "Other" becomes the current bank, with no programs in it.
    ASSERT_EQ (processor->createBank ("Other"), QuvexSynthAudioProcessor::BankCreation::created);
    const auto otherBefore = banks.getChildFile ("Other.json").loadFileAsString();

    // A callback that returns false declines the reset: the call returns false and nothing is
    // loaded into the still-empty "Other" list.
    EXPECT_FALSE (processor->resetToFactoryPresets ([] { return false; }));
    EXPECT_TRUE (processor->programs.empty());
    ASSERT_TRUE (processor->resetToFactoryPresets ([] { return true; }));

    ASSERT_EQ (processor->programs.size(), 49u);
    EXPECT_EQ (processor->getProgramName (49), "Factory 49");
    // After the reset, the instance holds the factory programs but still names "Other" as its
    // current bank, and "Other" is left as it was on disk.
    EXPECT_EQ (processor->currentBank, "Other");
    EXPECT_EQ (banks.getChildFile ("Other.json").loadFileAsString(), otherBefore);

    // A fresh instance shows what the reset wrote to Factory.json.
    auto reader = makeProcessor(); // loads "Factory" at construction
    ASSERT_EQ (reader->programs.size(), 49u);
    for (size_t p = 0; p < 49; ++p)
    {
        EXPECT_EQ (reader->programs[p]->name, "Factory " + juce::String ((int) p + 1));
        EXPECT_EQ (programToColumns (*reader->programs[p]), programToColumns (*processor->programs[p]));
        EXPECT_EQ (reader->programs[p]->effectValues, processor->programs[p]->effectValues);
    }

    processor->setCurrentProgram (1);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
        {
            // The only active links form the chain In(0) → 3 → 2 → 1 → Out(11).
            const bool chained = (i == 0 && j == 3) || (i == 3 && j == 2) || (i == 2 && j == 1) || (i == 1 && j == 11);
            EXPECT_EQ (valueOf (*processor, "EFFECTCONN" + juce::String (i) + "-" + juce::String (j)),
                       chained ? 1.0f : 0.0f);
            // Every link level, on or off, reads back as this same value.
            EXPECT_NEAR (valueOf (*processor, "PAREFFECTCONNVOL" + juce::String (i) + "-" + juce::String (j)),
                         0.94f / 0.99f, 1.0e-5f);
        }
    const int xs[] = {100, 650, 400, 250, 160, 270, 380, 490, 600, 710, 820, 900};
    for (int n = 0; n < 12; ++n)
    {
        EXPECT_EQ (valueOf (*processor, "XCOORD" + juce::String (n)), (float) xs[n]);
        // Nodes 0 to 3 and 11 sit on the upper row at y 100; the others sit at y 200.
        EXPECT_EQ (valueOf (*processor, "YCOORD" + juce::String (n)),
                   n == 0 || n == 1 || n == 2 || n == 3 || n == 11 ? 100.0f : 200.0f);
    }

    // Legacy delay, reverb and chorus columns feed the network's effects; the rest keep their defaults.
    const auto& row = param[0];
    const auto& program = *processor->programs[0];
    // Row columns 112 to 124 supply the delay, reverb and chorus effect slots; every other effect
    // slot must keep its default.
    const std::pair<int, float> carried[] = {
        {DELAYDREYWETDELAY, row[112]},  {DELAYTIMEDELAY, row[113]}, {DELAYTIMEDELAYSYNC, row[114]},
        {DELAYFEEDBACKDELAY, row[115]}, {DELAYSYNC, row[116]},      {REVERBWETLEVEL, row[117]},
        {REVERBROOMSIZE, row[118]},     {REVERBDAMPING, row[119]},  {REVERBWIDTH, row[120]},
        {CHORUSMIX, row[121]},          {CHORUSDEPTH, row[122]},    {CHORUSRATE, row[123]},
        {CHORUSFEEDBACK, row[124]}};
    for (int i = 0; i < numEffectParameters; ++i)
    {
        float want = effectParameterInfo[i].defaultValue;
        if (i == RINGMUSICALOCTAVE)
            want = 2.0f; // default below its range
        for (const auto& [index, value] : carried)
            if (index == i)
                want = value;
        EXPECT_NEAR (program.effectValues[(size_t) i], want, 1.0e-4f) << valueTreeName (i);
    }
}

TEST_F (ProgramTest, RandomiserKeepsMarkedKnobsAndLeavesTheNetworkAlone)
{
    auto processor = makeProcessor();
    test_support::setParameter (*processor, "cutoff", 0.42f);
    test_support::setParameter (*processor, "lforate3", 3.25f);
    test_support::setParameter (*processor, "syhthMono", 1.0f);
    // Given a value the randomiser is expected to override.
    test_support::setParameter (*processor, "volumegen", 1.7f);
    processor->addRandomizeFilter ("cutoff", true);
    processor->addRandomizeFilter ("lforate3", true);
    // Marked twice and unmarked once, it stays marked: marks are counted, not a plain set.
    processor->addRandomizeFilter ("lforate3", true); // marked twice
    processor->addRandomizeFilter ("lforate3", false);

    std::vector<std::pair<juce::String, float>> network;
    for (int i = 0; i < numEffectParameters; ++i)
        network.emplace_back (valueTreeName (i), valueOf (*processor, valueTreeName (i)));
    // Network values the randomiser must leave exactly as they are.
    network.emplace_back ("EFFECTCONN0-11", 1.0f);
    network.emplace_back ("XCOORD5", 420.0f);

    std::set<juce::String> changed;
    // Eight rounds, so every continuous row gets several chances to move.
    for (int round = 0; round < 8; ++round)
    {
        std::map<juce::String, float> before;
        for (int c = 0; c < monoColumn; ++c)
            before[programColumnId (c)] = valueOf (*processor, programColumnId (c));
        processor->randomizeParam();
        for (int c = 0; c < monoColumn; ++c)
        {
            const auto& row = programColumnRow (c);
            const float v = valueOf (*processor, row.parameterID);
            // Randomised values stay inside each row's range, with a small tolerance for float
            // rounding.
            EXPECT_GE (v, (float) row.minimum - 1.0e-5f) << row.parameterID;
            EXPECT_LE (v, (float) row.maximum + 1.0e-5f) << row.parameterID;
            if (v != before[row.parameterID])
                changed.insert (row.parameterID);
        }
        EXPECT_NEAR (valueOf (*processor, "cutoff"), 0.42f, 1.0e-6f);
        EXPECT_NEAR (valueOf (*processor, "lforate3"), 3.25f, 1.0e-6f); // still marked once
        // Randomising sets these two to fixed values, whatever they held before.
        EXPECT_EQ (valueOf (*processor, "volumegen"), 0.5f);
        EXPECT_EQ (valueOf (*processor, "syhthMono"), 0.0f);
        for (const auto& [id, value] : network)
            EXPECT_EQ (valueOf (*processor, id), value) << id;
    }
    // Every continuous unmarked row moved at least once in eight rounds.
    for (int c = 0; c < monoColumn; ++c)
    {
        const juce::String id = programColumnRow (c).parameterID;
        // Only continuous rows (interval 0) that are neither marked nor forced to a fixed value
        // must have changed.
        if (programColumnRow (c).interval == 0.0f && id != "cutoff" && id != "lforate3" && id != "volumegen")
        {
            EXPECT_EQ (changed.count (id), 1u) << id;
        }
    }

    // This second unmark removes the last mark, so lforate3 is randomised again.
    processor->addRandomizeFilter ("lforate3", false);
    processor->randomizeParam();
    EXPECT_NE (valueOf (*processor, "lforate3"), 3.25f);
}

TEST_F (ProgramTest, ExportTextLaysOutOneBraceGroupPerProgram)
{
    auto processor = makeProcessor();
    processor->programs.clear();
    // Even an empty list yields the header and an empty array.
    EXPECT_EQ (
        buildPresetExportText (processor->programs),
        "#pragma once\n#define NUM_OF_DEFAULT_PRESET 0\n \nstd::vector<float>param[NUM_OF_DEFAULT_PRESET] = {\n}; \n");

    ASSERT_TRUE (processor->resetToFactoryPresets());
    ASSERT_TRUE (processor->exportPresets());
    // The export goes into the bank folder under this fixed name.
    const auto file = banks.getChildFile ("ZelSynth.txt");
    const auto text = file.loadFileAsString();
    ASSERT_TRUE (processor->exportPresets());
    EXPECT_EQ (file.loadFileAsString(), text); // a second export replaces, never appends

    juce::StringArray lines;
    lines.addTokens (text, "\n", "");
    // 4 header lines + 49 rows + the empty piece after the final line feed = 54.
    ASSERT_EQ (lines.size(), 4 + 49 + 1); // the split leaves an empty entry after the final line feed
    EXPECT_EQ (lines[0], "#pragma once");
    EXPECT_EQ (lines[1], "#define NUM_OF_DEFAULT_PRESET 49");
    EXPECT_EQ (lines[2], " ");
    EXPECT_EQ (lines[3], "std::vector<float>param[NUM_OF_DEFAULT_PRESET] = {");
    // The last row closes both its own braces and the array.
    EXPECT_TRUE (lines[4 + 48].endsWith ("}}; "));
    EXPECT_TRUE (lines[4 + 49].isEmpty());
    for (int r = 0; r < 49; ++r)
    {
        auto line = lines[4 + r];
        ASSERT_TRUE (line.startsWith ("{")) << r;
        // Keeps only the text between the row's braces for splitting at commas.
        line = line.fromFirstOccurrenceOf ("{", false, false).upToFirstOccurrenceOf ("}", false, false);
        juce::StringArray values;
        values.addTokens (line, ",", "");
        ASSERT_EQ (values.size(), 133) << r;
        for (int c = 0; c < 133; ++c)
        {
            char expected[64];
            // Every value is printed with six decimals, so 0.01 becomes "0.010000".
            std::snprintf (expected, sizeof (expected), "%.6f", (double) param[r][c]);
            EXPECT_EQ (values[c], juce::String (expected)) << "row " << r + 1 << " column " << c;
        }
        // Column 132 is written only as 1 or 0.
        EXPECT_TRUE (values[132] == "1.000000" || values[132] == "0.000000");
    }
    EXPECT_TRUE (lines[4].startsWith ("{0.010000,"));
}

namespace
{
/** What a host's listener hears: program-list or current-program changes. */
struct ProgramChangeListener : juce::AudioProcessorListener
{
    // Counts notifications that carry the program-changed flag; other change kinds are ignored.
    int programChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programChanges;
    }
};

/** The program count and names as a host thread reads them (not the message thread). */
juce::StringArray namesSeenByAHostThread (QuvexSynthAudioProcessor& processor)
{
    juce::StringArray names;
    // Reads the count and names on a separate thread, the way a host may call them.
    std::thread host (
        [&]
        {
            for (int i = 0; i < processor.getNumPrograms(); ++i)
                names.add (processor.getProgramName (i));
        });
    // Joined before returning, so names is complete and no longer touched by the thread.
    host.join();
    return names;
}
} // namespace

TEST_F (ProgramTest, HostsHearEveryChangeOfTheProgramListAndReadTheNewOne)
{
    auto processor = makeProcessor();
    ProgramChangeListener listener;
    processor->addListener (&listener);

    const auto factoryNames = namesSeenByAHostThread (*processor);
    // 49 factory records plus "Init".
    ASSERT_EQ (factoryNames.size(), numFactoryPresets + 1);
    EXPECT_EQ (factoryNames[0], "Init");
    EXPECT_EQ (factoryNames[49], "Factory 49");

    struct Step
    {
        const char* what;
        std::function<void()> act;
        int expectedCount; // programs a host thread reads afterwards, "Init" included
        juce::String expectedLastName;
    };
    // Each action must notify hosts, and afterwards a host thread must read the new list's length
    // and last name.
    const Step steps[] = {
        {"host program change", [&] { processor->setCurrentProgram (7); }, 50, "Factory 49"},
        {"new bank", [&] { processor->createBank ("Live"); }, 1, "Init"},
        {"saved preset",
         [&]
         {
             // The record is added to the list first; writing the bank is what persists it.
             processor->programs.push_back (
                 std::make_unique<QuvexSynthProgram> (processor->makeProgramFromCurrentState ("Lead")));
             processor->writePresetToFileJSON();
         },
         2, "Lead"},
        {"deleted preset",
         [&]
         {
             // Empty list written back: only "Init" remains for hosts.
             processor->programs.clear();
             processor->writePresetToFileJSON();
         },
         1, "Init"},
        {"bank switch", [&] { processor->setAndGetPresetJson ("Factory"); }, 50, "Factory 49"},
        {"factory reset", [&] { processor->resetToFactoryPresets(); }, 50, "Factory 49"},
    };
    for (const auto& step : steps)
    {
        // Requires at least one notification per step, not exactly one.
        const int heardBefore = listener.programChanges;
        step.act();
        EXPECT_GT (listener.programChanges, heardBefore) << step.what;
        const auto names = namesSeenByAHostThread (*processor);
        EXPECT_EQ (names.size(), step.expectedCount) << step.what;
        // The last name identifies which list the host thread saw.
        EXPECT_EQ (names[names.size() - 1], step.expectedLastName) << step.what;
    }
    // Atomic, because it is written on the host thread and read here.
    std::atomic<int> currentSeen{-1};
    std::thread host ([&] { currentSeen = processor->getCurrentProgram(); });
    host.join();
    // A host thread and the test thread must see the same current program number.
    EXPECT_EQ (currentSeen.load(), processor->getCurrentProgram());
    processor->removeListener (&listener);
}
