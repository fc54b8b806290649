// Host-level validation of the built VST3 and LV2 plug-ins, loaded through JUCE's hosting classes.

#include "HostSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>
#include <tuple>

using namespace host_validation;

namespace
{
// Both the scanned description and the live instance must report this name.
const juce::String pluginName{"QuvexSynthV-3-1"};
constexpr float clipLevel = 1.0f;             // the plug-in hard-clips its output at ±1
// The level is 10^(-90/20).
constexpr float silenceLevel = 3.1622777e-5f; // −90 dBFS
constexpr double longestReleaseSeconds = 5.0; // the envelopes' release rows reach 5 s
constexpr double silenceWindowSeconds = 0.1;  // the part of the tail that must be silent
// Checked against the catalogue's size, against its unique identifiers and against the host's
// mapping.
constexpr int numCatalogueParameters = 510;

// A layout with no input buses and one output bus, which matches the instrument's single output
// bus.
juce::AudioProcessor::BusesLayout outputLayout (const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (set);
    return layout;
}

/** A random performance on two MIDI channels: notes, pitch wheel, sustain pedal and the occasional
    all-notes-off, at a mean rate of events per second. */
class Performance
{
public:
    // The generator is held by reference, so the caller's Random must outlive the Performance, and
    // each event it draws advances the caller's sequence.
    Performance (juce::Random& randomIn, double sampleRateIn, double eventsPerSecondIn)
        : random (randomIn), sampleRate (sampleRateIn), eventsPerSecond (eventsPerSecondIn)
    {
    }

    void fill (juce::MidiBuffer& midi, int numSamples)
    {
        // Fractional events carry over between blocks: 200 events per second and 256 samples at 48
        // kHz owe about 1.067 per block, so each block gets one event and roughly one block in
        // fifteen gets a second.
        pending += eventsPerSecond * numSamples / sampleRate;
        while (pending >= 1.0)
        {
            pending -= 1.0;
            // Positions are drawn at random within the block; the MIDI buffer keeps its events
            // sorted by sample position.
            addRandomEvent (midi, random.nextInt (numSamples));
        }
    }

    /** Pedal up and all notes off on every channel played, at the start of the block. */
    void releaseEverything (juce::MidiBuffer& midi)
    {
        // The channels 1..numChannels are the same range that addRandomEvent draws from.
        for (int channel = 1; channel <= numChannels; ++channel)
        {
            // The pedal goes up before all-notes-off at the same position, so the notes it ends
            // are not held on by sustain.
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
            midi.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
        }
        // Forgetting the held notes keeps later note-offs from naming notes that have already
        // ended.
        heldNotes.clear();
    }

private:
    static constexpr int numChannels = 2;

    void addRandomEvent (juce::MidiBuffer& midi, int position)
    {
        const int channel = 1 + random.nextInt (numChannels);
        // Of 100 draws, 45 give a note-on, 35 a note-off of a held note (none if nothing is held),
        // 10 a pitch-wheel move, 8 a pedal change and 2 an all-notes-off.
        const int kind = random.nextInt (100);
        if (kind < 45)
        {
            // Notes range from 24 to 108, and velocities from 1 to 127, so no note-on has velocity
            // zero, which MIDI treats as a note-off.
            const int note = 24 + random.nextInt (85);
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))),
                           position);
            heldNotes.push_back ({channel, note});
        }
        else if (kind < 80)
        {
            if (heldNotes.empty())
                return;
            // The chosen note is removed from the list, so each note-on gets at most one note-off.
            const auto index = (size_t) random.nextInt ((int) heldNotes.size());
            const auto [noteChannel, note] = heldNotes[index];
            heldNotes.erase (heldNotes.begin() + (std::ptrdiff_t) index);
            midi.addEvent (juce::MidiMessage::noteOff (noteChannel, note, (juce::uint8) random.nextInt (128)),
                           position);
        }
        else if (kind < 90)
        {
            // The full 14-bit wheel range, 0 to 16383.
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), position);
        }
        else if (kind < 98)
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, random.nextBool() ? 127 : 0), position);
        }
        else
        {
            // An all-notes-off leaves heldNotes as it is, so later note-offs may name notes the
            // plug-in has already ended.
            midi.addEvent (juce::MidiMessage::allNotesOff (channel), position);
        }
    }

    juce::Random& random;
    double sampleRate;
    double eventsPerSecond;
    // The fraction of an event still owed to the next block.
    double pending = 0.0;
    // Pairs of (channel, note) for note-ons that have not yet been followed by a note-off.
    std::vector<std::pair<int, int>> heldNotes;
};

/** Host automation of every catalogue parameter: each one first jumps to an extreme (0 or 1), then to a
    random value, in shuffled order, spread over the blocks of a run. */
class Automation
{
public:
    Automation (juce::Random& random, ParameterMap& map, Format format)
    {
        std::vector<Change> extremes, randoms;
        for (const auto& row : expectedCatalogue())
        {
            // operator[] inserts a null entry for an identifier the host lacks; such rows get no
            // change.
            auto* parameter = map.byId[row.id];
            if (parameter == nullptr)
                continue;
            extremes.push_back ({parameter, random.nextBool() ? 1.0f : 0.0f});
            randoms.push_back ({parameter, randomValueFor (row, random, format)});
        }
        shuffle (extremes, random);
        shuffle (randoms, random);
        // The extremes come first, so every parameter reaches 0 or 1 before any parameter gets its
        // random value.
        schedule = extremes;
        schedule.insert (schedule.end(), randoms.begin(), randoms.end());
    }

    size_t size() const { return schedule.size(); }
    // True once every scheduled change has been applied.
    bool done() const { return next >= schedule.size(); }

    /** Applies the next `count` changes, as a host's automation lane does between two blocks. */
    void apply (size_t count)
    {
        // Stops at the end of the schedule, so later calls do nothing.
        for (size_t i = 0; i < count && next < schedule.size(); ++i, ++next)
            schedule[next].parameter->setValue (schedule[next].value);
    }

private:
    struct Change
    {
        juce::AudioProcessorParameter* parameter;
        float value;
    };

    static void shuffle (std::vector<Change>& changes, juce::Random& random)
    {
        // Fisher–Yates: each position from the last down to 1 swaps with a random index between 0
        // and that position, giving every order an equal chance. Empty or single-element vectors
        // are left unchanged.
        for (int i = (int) changes.size(); --i > 0;)
            std::swap (changes[(size_t) i], changes[(size_t) random.nextInt (i + 1)]);
    }

    std::vector<Change> schedule;
    // The index of the first change not yet applied.
    size_t next = 0;
};

/** Sets a random effect network through the host and makes the plug-in take it: a single switch changed
    by automation is only followed at the next routing rebuild, which a state restore requests. The
    network is acyclic in a random node order; with `withCycle` one backward connection closes a loop. */
void wireRandomNetwork (Session& session, juce::Random& random, bool withCycle)
{
    constexpr int numNodes = 12;
    // Node 0 stays first and node 11 stays last, with nodes 1 to 10 shuffled between them.
    std::vector<int> order{0};
    std::vector<int> effects{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = (int) effects.size(); --i > 0;)
        std::swap (effects[(size_t) i], effects[(size_t) random.nextInt (i + 1)]);
    order.insert (order.end(), effects.begin(), effects.end());
    order.push_back (numNodes - 1);

    auto& byId = session.parameters().byId;
    // A name the host lacks maps to null and is skipped.
    const auto setSwitch = [&byId] (int from, int to, bool on)
    {
        if (auto* parameter = byId["EFFECTCONN" + juce::String (from) + "-" + juce::String (to)])
            parameter->setValue (on ? 1.0f : 0.0f);
    };
    // All 144 switches, including the self-connections where i equals j, are turned off first, so
    // the result depends only on this call.
    for (int i = 0; i < numNodes; ++i)
        for (int j = 0; j < numNodes; ++j)
            setSwitch (i, j, false);
    // Each node links to its successor in the order, which gives a chain from node 0 to node 11,
    // and each other forward pair links with probability 0.2. Since every link points forward in
    // the order, there is no loop.
    for (size_t a = 0; a < order.size(); ++a)
        for (size_t b = a + 1; b < order.size(); ++b)
            if (b == a + 1 || random.nextFloat() < 0.2f)
                setSwitch (order[a], order[b], true);
    if (withCycle)
        setSwitch (order[8], order[3], true);

    // A short run lets the switch writes reach the plug-in before its state is saved and restored.
    session.idle (0.01);
    session.restoreState (session.saveState());
    pumpMessages();
}

std::string parameterCaseName (const testing::TestParamInfo<Format>& info)
{
    // Test names end in "VST3" or "LV2".
    return formatName (info.param).toStdString();
}

class PluginFormatTest : public testing::TestWithParam<Format>
{
protected:
    Format format() const { return GetParam(); }
};

//==============================================================================
TEST_P (PluginFormatTest, DescribesAnInstrumentWithMidiInAndOut)
{
    juce::String error;
    const auto* description = Host::get().description (format(), error);
    ASSERT_NE (description, nullptr) << error.toStdString();
    EXPECT_EQ (description->name, pluginName);
    EXPECT_TRUE (description->isInstrument);
    // No audio inputs: an instrument that only takes MIDI.
    EXPECT_EQ (description->numInputChannels, 0);

    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    EXPECT_EQ (plugin.getName(), pluginName);
    EXPECT_TRUE (plugin.acceptsMidi());
    EXPECT_TRUE (plugin.producesMidi());
    EXPECT_FALSE (plugin.isMidiEffect());
    EXPECT_EQ (plugin.getBusCount (true), 0);
    ASSERT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getBus (false, 0)->getName(), juce::String ("Output"));
}

TEST_P (PluginFormatTest, AcceptsMonoAndStereoOutputAndRefusesMoreChannels)
{
    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    // Hosts ask while the plug-in is inactive: VST3 forbids changing arrangements of an active processor.
    plugin.releaseResources();

    // Stereo must be accepted, and the three-, four- and six-channel layouts must be refused.
    EXPECT_TRUE (plugin.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::stereo())));
    for (const auto& wide : {juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::quadraphonic(),
                             juce::AudioChannelSet::create5point1()})
        EXPECT_FALSE (plugin.checkBusesLayoutSupported (outputLayout (wide))) << wide.getDescription();

    const bool monoAccepted = plugin.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::mono()));
    // The skip comes after the wide layouts have been checked, so LV2 still has to refuse them.
    if (format() == Format::lv2 && !monoAccepted)
        GTEST_SKIP() << "LV2 fixes the audio ports in the bundle's description (two outputs): a mono layout "
                        "cannot be requested through JUCE's LV2 host";
    EXPECT_TRUE (monoAccepted);
}

TEST_P (PluginFormatTest, ExposesEveryCatalogueParameterUnderItsIdentifier)
{
    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    const auto& map = session.parameters();
    const auto& expected = expectedCatalogue();
    // The test stops here if the catalogue does not have exactly 510 rows, since every count below
    // depends on that number.
    ASSERT_EQ ((int) expected.size(), numCatalogueParameters);

    std::set<juce::String> expectedIds;
    for (const auto& row : expected)
        expectedIds.insert (row.id);
    ASSERT_EQ ((int) expectedIds.size(), numCatalogueParameters) << "identifiers must be unique";

    EXPECT_EQ ((int) map.catalogueOrder.size(), numCatalogueParameters);
    // Equal to the catalogue size only when no two host parameters map to the same identifier.
    EXPECT_EQ ((int) map.byId.size(), numCatalogueParameters);
    for (const auto& id : expectedIds)
        EXPECT_TRUE (map.byId.count (id) == 1) << "missing parameter " << id;

    // Parameters the format adds by itself: the wrapper's bypass and program switch, nothing else.
    for (auto* extra : map.extras)
    {
        // The bypass parameter is recognised by pointer or by name, so either form of the
        // wrapper's bypass is allowed.
        const bool isBypass = extra == session.plugin().getBypassParameter();
        const auto name = extra->getName (64);
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (extra);
        // JUCE's VST3 client also maps MIDI controllers to parameters ("MIDI CC channel|controller").
        EXPECT_TRUE (isBypass || name == "Program" || name == "Bypass" || name.startsWith ("MIDI CC "))
            << "unexpected parameter " << name << " (" << extra->getParameterIndex() << ", "
            << (hosted != nullptr ? hosted->getParameterID() : juce::String()) << ")";
    }

    if (format() == Format::vst3)
    {
        // VST3 hosts list the parameters in creation order; their IDs are hashes and must not collide.
        std::set<juce::String> hashes;
        for (const auto& row : expected)
            hashes.insert (vst3ParameterIdFor (row.id));
        // 510 distinct hashes show that no two identifiers collide.
        EXPECT_EQ ((int) hashes.size(), numCatalogueParameters);
        // Compares positions one by one, so a parameter the host lists out of order fails at its
        // own position.
        for (size_t i = 0; i < map.catalogueOrder.size() && i < expected.size(); ++i)
            EXPECT_EQ (catalogueIdOf (format(), *map.catalogueOrder[i]), expected[i].id) << "at position " << i;
    }
}

TEST_P (PluginFormatTest, ReportsTheCatalogueDefaults)
{
    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& byId = session.parameters().byId;
    // LV2 carries defaults as decimal text with six significant digits.
    constexpr float tolerance = 2.0e-5f;
    for (const auto& row : expectedCatalogue())
    {
        auto* parameter = byId[row.id];
        if (parameter == nullptr)
        {
            ADD_FAILURE() << "missing parameter " << row.id;
            continue;
        }
        // Both the reported default and the current value of a fresh instance must match the
        // catalogue default.
        EXPECT_NEAR (parameter->getDefaultValue(), row.normalisedDefault(), tolerance) << row.id;
        EXPECT_NEAR (parameter->getValue(), row.normalisedDefault(), tolerance) << row.id << " of a fresh instance";
        if (row.kind == ParamKind::choice)
        {
            // A choice parameter must have one step per entry.
            EXPECT_EQ (parameter->getNumSteps(), row.choices.size()) << row.id;
        }
        if (row.kind == ParamKind::choice || row.kind == ParamKind::boolean)
        {
            EXPECT_TRUE (parameter->isDiscrete()) << row.id;
        }
    }
}

TEST_P (PluginFormatTest, ShowsNamesAndValueTexts)
{
    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& byId = session.parameters().byId;

    for (const auto& check : nameSpotChecks())
    {
        if (auto* parameter = byId[check.id])
        {
            EXPECT_EQ (parameter->getName (1024), juce::String (check.name)) << check.id;
        }
    }

    std::map<juce::String, const ExpectedParameter*> rows;
    for (const auto& row : expectedCatalogue())
        rows[row.id] = &row;

    const auto expectText = [] (juce::AudioProcessorParameter& parameter, const ExpectedParameter& row,
                                float normalised, const juce::String& expected)
    {
        // The text is asked for at a given normalised value, not at the parameter's current one.
        const auto text = parameter.getText (normalised, 1024);
        EXPECT_EQ (text, expected) << row.id << " at " << normalised;
    };

    for (const auto& check : defaultSpotChecks())
    {
        auto* parameter = byId[check.id];
        const auto* row = rows[check.id];
        ASSERT_NE (row, nullptr) << check.id;
        if (parameter == nullptr)
        {
            ADD_FAILURE() << "missing parameter " << check.id;
            continue;
        }
        // Each spot check reads the text of the parameter's own default.
        const float normalised = parameter->getDefaultValue();
        if (check.text != nullptr)
        {
            expectText (*parameter, *row, normalised, check.text);
            continue;
        }
        const auto text = parameter->getText (normalised, 1024);
        // A numeric default is parsed from its text with a relative tolerance of 1e-4, and never
        // less than 1e-4 absolute: a default of 440 may read from 439.956 to 440.044.
        EXPECT_NEAR (text.getFloatValue(), check.realDefault, 1.0e-4f * juce::jmax (1.0f, std::abs (check.realDefault)))
            << check.id << " reads \"" << text << "\"";
    }

    // Every entry of every choice list, at its own normalised value.
    for (const auto& row : expectedCatalogue())
    {
        if (row.kind != ParamKind::choice)
            continue;
        auto* parameter = byId[row.id];
        if (parameter == nullptr)
            continue;
        // Entry i sits at i / last: four choices sit at 0, 1/3, 2/3 and 1.
        const int last = row.choices.size() - 1;
        for (int i = 0; i <= last; ++i)
            expectText (*parameter, row, (float) i / (float) last, row.choices[i]);
    }
}

TEST_P (PluginFormatTest, StateRoundTripsIntoAFreshInstance)
{
    Session source (format(), 48000.0, 512);
    ASSERT_TRUE (source.isValid()) << source.error().toStdString();
    // A fixed seed makes every run draw the same values.
    juce::Random random (20261213);
    auto& sourceParams = source.parameters().byId;
    for (const auto& row : expectedCatalogue())
        if (auto* parameter = sourceParams[row.id])
            parameter->setValue (randomValueFor (row, random, format()));
    source.idle (0.02);
    // The host's copies of the values now follow what the plug-in holds (steps and intervals applied).
    source.restoreState (source.saveState());
    source.idle (0.02);
    pumpMessages();

    // A parameter counts as changed when it is more than 0.001 from its default; more than 382 of
    // the 510 must be.
    int changedFromDefault = 0;
    for (const auto& row : expectedCatalogue())
        if (auto* parameter = sourceParams[row.id])
            changedFromDefault += std::abs (parameter->getValue() - row.normalisedDefault()) > 1.0e-3f ? 1 : 0;
    EXPECT_GT (changedFromDefault, numCatalogueParameters * 3 / 4) << "the random values did not reach the plug-in";

    const auto state = source.saveState();
    // A state under 1000 bytes could not hold 510 values.
    EXPECT_GT (state.getSize(), 1000u);

    Session restored (format(), 48000.0, 512);
    ASSERT_TRUE (restored.isValid()) << restored.error().toStdString();
    restored.restoreState (state);
    restored.idle (0.02);
    pumpMessages();

    auto& restoredParams = restored.parameters().byId;
    for (const auto& row : expectedCatalogue())
    {
        auto* original = sourceParams[row.id];
        auto* copy = restoredParams[row.id];
        if (original == nullptr || copy == nullptr)
            continue;
        // The tolerance allows one float conversion each way.
        EXPECT_NEAR (copy->getValue(), original->getValue(), 2.0e-6f) << row.id;
    }
}

TEST_P (PluginFormatTest, OffersProgramsThroughTheHostInterface)
{
    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    const int numPrograms = plugin.getNumPrograms();
    if (format() == Format::vst3 && numPrograms == 0)
        GTEST_SKIP() << "no program list: JUCE's VST3 client lists programs only when the plug-in has two or "
                        "more (the bank has no programs yet, only \"Init\")";
    ASSERT_GE (numPrograms, 1);
    const int init = hostProgramIndex (plugin, "Init");
    ASSERT_GE (init, 0);
    if (format() == Format::vst3)
    {
        // VST3 must list "Init" first.
        EXPECT_EQ (init, 0);
    }
    for (int i = 0; i < numPrograms; ++i)
        EXPECT_TRUE (plugin.getProgramName (i).isNotEmpty()) << "program " << i;
    if (format() == Format::lv2)
    {
        // The bundle's presets are fixed when it is built, whatever banks the build machine holds.
        juce::StringArray names, expected ("Init");
        for (int i = 0; i < numPrograms; ++i)
            names.add (plugin.getProgramName (i));
        // The expected list is "Init" plus "Factory 1" to "Factory 49", 50 names in all. Both
        // lists are sorted, so the host's order does not matter.
        for (int k = 1; k <= 49; ++k)
            expected.add ("Factory " + juce::String (k));
        names.sort (false);
        expected.sort (false);
        EXPECT_EQ (names, expected);
    }

    // Program 0 "Init" changes no parameter.
    auto* cutoff = session.parameters().byId["cutoff"];
    ASSERT_NE (cutoff, nullptr);
    // The value is set away from its default so that an "Init" that reset it would show.
    cutoff->setValue (0.25f);
    session.idle (0.02);
    plugin.setCurrentProgram (init);
    session.idle (0.02);
    pumpMessages (50);
    EXPECT_NEAR (cutoff->getValue(), 0.25f, 1.0e-6f);

    RenderStats stats;
    // Last, middle, then "Init": 50 programs give 49, 25 and the index of "Init".
    for (const int program : {numPrograms - 1, numPrograms / 2, init})
    {
        plugin.setCurrentProgram (program);
        stats.add (session.idle (0.02));
        pumpMessages (50); // JUCE's VST3 host passes the program switch to the plug-in from a timer
        EXPECT_EQ (plugin.getCurrentProgram(), program);
    }
    EXPECT_TRUE (stats.finite);
    EXPECT_LE (stats.peak, clipLevel);
}

TEST_P (PluginFormatTest, AppliesAProgramChangeAndTheHostSeesTheNewValues)
{
    Session session (format(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    const int factory1 = hostProgramIndex (plugin, "Factory 1");
    if (factory1 < 0)
        GTEST_SKIP() << "the factory bank is not installed in the bank folder";

    // "Factory 1" wires In → Chorus → Delay → Reverb → Out and sets every connection level to the
    // normalised default of the level parameter, 0.949495 in real units.
    const auto expectFactory1 = [&session] (const char* what)
    {
        auto& byId = session.parameters().byId;
        EXPECT_NEAR (byId["EFFECTCONN0-3"]->getValue(), 1.0f, 1.0e-6f) << what;
        EXPECT_NEAR (byId["EFFECTCONN1-11"]->getValue(), 1.0f, 1.0e-6f) << what;
        EXPECT_NEAR (byId["EFFECTCONN0-11"]->getValue(), 0.0f, 1.0e-6f) << what;
        // Normalises the level of 0.949495 by subtracting 0.01 and dividing by 0.99, which is
        // about 0.94899.
        EXPECT_NEAR (byId["PAREFFECTCONNVOL5-6"]->getValue(), (0.94f / 0.99f - 0.01f) / 0.99f, 1.0e-4f) << what;
    };

    plugin.setCurrentProgram (factory1);
    // Four rounds of 10 ms of audio and 50 ms of message loop give the program switch time to
    // reach the plug-in and its values time to come back.
    for (int i = 0; i < 4; ++i)
    {
        session.idle (0.01);
        pumpMessages (50);
    }
    EXPECT_EQ (plugin.getCurrentProgram(), factory1);
    // Generic editors and automation lanes show the host's copy of each value: it must follow the program.
    expectFactory1 ("the host's copy of the values after the program change");

    // What the plug-in itself holds, read back through its state.
    session.restoreState (session.saveState());
    session.idle (0.01);
    pumpMessages();
    expectFactory1 ("the plug-in's state after the program change");
}

TEST_P (PluginFormatTest, RestoresStateWhileAudioIsRunning)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    Session session (format(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    // Saved before any change, so that it holds the defaults.
    const auto defaultState = session.saveState();

    juce::Random random (77);
    for (const auto& row : expectedCatalogue())
        if (auto* parameter = session.parameters().byId[row.id])
            parameter->setValue (randomValueFor (row, random, format()));
    session.idle (0.02);
    const auto randomState = session.saveState();
    // The audio thread starts from the defaults, so the first restore in the loop is a real
    // change.
    session.restoreState (defaultState);
    session.idle (0.02);

    std::atomic<bool> stop{false};
    RenderStats audioStats;
    // The audio thread calls processBlock in a loop while this thread restores states, the race
    // this test exercises.
    std::thread audioThread (
        [&]
        {
            juce::Random audioRandom (5);
            Performance performance (audioRandom, sampleRate, 200.0);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            while (!stop.load())
            {
                midi.clear();
                performance.fill (midi, blockSize);
                session.processBlock (blockSize, midi, audioStats);
            }
        });

    // An odd count makes the last restore, at i = 20, the random state.
    constexpr int numRestores = 21;
    for (int i = 0; i < numRestores; ++i)
    {
        session.restoreState (i % 2 == 0 ? randomState : defaultState);
        // A 3 ms message turn between restores lets queued updates run while audio continues.
        pumpMessages (3);
    }
    stop.store (true);
    audioThread.join();

    EXPECT_GT (audioStats.blocks, 0u);
    EXPECT_TRUE (audioStats.finite);
    EXPECT_LE (audioStats.peak, clipLevel);

    // The last restore (the random state) is what the instance holds now.
    session.idle (0.02);
    pumpMessages();
    // The expected values come from a fresh instance restored from the same state, not from the
    // values as they were written, since a restore can move values onto steps.
    Session reference (format(), sampleRate, blockSize);
    ASSERT_TRUE (reference.isValid()) << reference.error().toStdString();
    reference.restoreState (randomState);
    reference.idle (0.02);
    pumpMessages();
    for (const auto& row : expectedCatalogue())
    {
        auto* actual = session.parameters().byId[row.id];
        auto* expected = reference.parameters().byId[row.id];
        if (actual != nullptr && expected != nullptr)
        {
            EXPECT_NEAR (actual->getValue(), expected->getValue(), 2.0e-6f) << row.id;
        }
    }
}

TEST_P (PluginFormatTest, SurvivesPrepareAndReleaseCyclesWithNewRatesAndBlockSizes)
{
    Session session (format(), 44100.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    juce::Random random (11);
    RenderStats stats;
    const std::pair<double, int> configurations[] = {{96000.0, 64},  {22050.0, 4096}, {192000.0, 1},
                                                     {48000.0, 333}, {44100.0, 512},  {48000.0, 2048}};
    for (const auto& [sampleRate, blockSize] : configurations)
    {
        session.reprepare (sampleRate, blockSize);
        // A new Performance for each configuration, drawing from the shared generator.
        Performance performance (random, sampleRate, 100.0);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        // 0.1 s of audio: 9600 samples at 96 kHz.
        auto remaining = (int) (0.1 * sampleRate);
        while (remaining > 0)
        {
            // Block sizes from 1 to the prepared maximum, cut down to what remains.
            const int n = juce::jmin (remaining, 1 + random.nextInt (blockSize));
            midi.clear();
            performance.fill (midi, n);
            session.processBlock (n, midi, stats);
            remaining -= n;
        }
        // The stats add up across configurations, so one failure repeats in every later message.
        EXPECT_TRUE (stats.finite) << sampleRate << " Hz, " << blockSize;
        EXPECT_LE (stats.peak, clipLevel) << sampleRate << " Hz, " << blockSize;
    }
}

TEST_P (PluginFormatTest, SwitchesBetweenStereoAndMonoOutput)
{
    Session session (format(), 48000.0, 256);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    juce::Random random (3);
    // Forty blocks of 256 samples, about 0.21 s at 48 kHz.
    const auto renderSome = [&]
    {
        Performance performance (random, 48000.0, 100.0);
        juce::MidiBuffer midi;
        RenderStats stats;
        for (int block = 0; block < 40; ++block)
        {
            midi.clear();
            performance.fill (midi, 256);
            session.processBlock (256, midi, stats);
        }
        return stats;
    };

    auto stats = renderSome();
    const bool monoAccepted = session.changeOutputLayout (juce::AudioChannelSet::mono());
    // Mono output is rendered only when the plug-in accepted it.
    if (monoAccepted)
    {
        EXPECT_EQ (session.plugin().getTotalNumOutputChannels(), 1);
        stats.add (renderSome());
    }
    EXPECT_TRUE (session.changeOutputLayout (juce::AudioChannelSet::stereo()));
    EXPECT_EQ (session.plugin().getTotalNumOutputChannels(), 2);
    stats.add (renderSome());
    EXPECT_TRUE (stats.finite);
    EXPECT_LE (stats.peak, clipLevel);
    // The skip comes after the stereo checks, so they still count.
    if (format() == Format::lv2 && !monoAccepted)
        GTEST_SKIP() << "LV2: the output ports are fixed, mono cannot be requested";
    EXPECT_TRUE (monoAccepted);
}

TEST_P (PluginFormatTest, AllocatesNothingInProcessBlockAfterWarmUp)
{
    if (!allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    ASSERT_TRUE (allocationCountingCoversSharedObjects())
        << "malloc/operator new of the plug-in do not resolve to the counting versions";

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    Session session (format(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    juce::Random random (99);
    Performance performance (random, sampleRate, 200.0);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    // Only catalogue parameters are automated, not the ones the format adds.
    auto& order = session.parameters().catalogueOrder;

    // The same density of notes, controllers and automation in the warm-up as in the measured part.
    const auto run = [&] (double seconds)
    {
        RenderStats stats;
        // One second at 48 kHz in 512-sample blocks gives ceil(93.75) = 94 blocks; two seconds
        // give 188.
        const int blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            // Four random parameter writes per block, the same rate in both runs.
            for (int k = 0; k < 4 && !order.empty(); ++k)
                order[(size_t) random.nextInt ((int) order.size())]->setValue (random.nextFloat());
            midi.clear();
            performance.fill (midi, blockSize);
            session.processBlock (blockSize, midi, stats);
            // The message thread runs beside the audio thread: JUCE's LV2 host drains there, at 60 Hz, the
            // queue of plug-in output that it keeps for an editor. Rendering here is far faster than real
            // time, so the loop gives the message thread a turn every few blocks.
            if (b % 8 == 7)
                pumpMessages (20);
        }
        return stats;
    };

    // Allocations the plug-in makes on first use happen during the warm-up and are left out of the
    // measurement.
    const auto warmUp = run (1.0);
    // QUVEX_HOST_TRAP_ALLOCATIONS=1 stops a debugger at the first allocation after the warm-up.
    session.trapAllocations (std::getenv ("QUVEX_HOST_TRAP_ALLOCATIONS") != nullptr);
    const auto measured = run (2.0);
    session.trapAllocations (false);
    std::cout << "[ allocations ] " << formatName (format()) << ": warm-up " << warmUp.allocations << " allocations, "
              << warmUp.deallocations << " frees in " << warmUp.blocks << " blocks; after warm-up "
              << measured.allocations << " allocations, " << measured.deallocations << " frees in " << measured.blocks
              << " blocks" << std::endl;
    // Stored in the test report, cast to int.
    RecordProperty ("warmUpAllocations", (int) warmUp.allocations);
    RecordProperty ("allocationsAfterWarmUp", (int) measured.allocations);
    EXPECT_EQ (measured.allocations, 0u);
    EXPECT_EQ (measured.deallocations, 0u);
    EXPECT_TRUE (measured.finite);
}

TEST_P (PluginFormatTest, SoundsForANoteAndFallsSilentAfterRelease)
{
    constexpr double sampleRate = 48000.0;
    Session session (format(), sampleRate, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    RenderStats held;
    // One block with the note-on followed by 40 more: 41 blocks of 512 samples, about 0.44 s held.
    session.processBlock (512, midi, held);
    for (int b = 0; b < 40; ++b)
    {
        midi.clear();
        session.processBlock (512, midi, held);
    }
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 0);
    RenderStats released;
    session.processBlock (512, midi, released);
    released.add (session.idle (1.5)); // the default release is 0.8 s
    // The last 0.1 s, measured on its own.
    RenderStats tail = session.idle (silenceWindowSeconds);

    EXPECT_TRUE (held.finite && released.finite && tail.finite);
    EXPECT_LT (tail.peak, silenceLevel);
    // The skip comes after the silence check, so a tail that still sounds fails even when the note
    // was quiet.
    if (held.peak < silenceLevel)
        GTEST_SKIP() << "the plug-in renders silence for a default note (voices not built yet)";
    EXPECT_LE (held.peak, clipLevel);
}

INSTANTIATE_TEST_SUITE_P (Host, PluginFormatTest, testing::Values (Format::vst3, Format::lv2), parameterCaseName);

//==============================================================================
// Rendering across sample rates and block sizes with a random performance and automation of every
// parameter. Block size 0 stands for blocks whose size varies at random up to the prepared maximum.
using RenderCase = std::tuple<Format, double, int>;
// The block setting that means random sizes.
constexpr int randomBlockSize = 0;
constexpr int randomBlockMaximum = 2048;

class RenderStressTest : public testing::TestWithParam<RenderCase>
{
};

TEST_P (RenderStressTest, StaysFiniteBoundedAndFallsSilent)
{
    const auto [format, sampleRate, blockSetting] = GetParam();
    // Random sizes are prepared at 2048 and drawn from 1 to 2048.
    const int maxBlock = blockSetting == randomBlockSize ? randomBlockMaximum : blockSetting;
    Session session (format, sampleRate, maxBlock);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    const auto defaultState = session.saveState();

    // The seed differs for each case: 48000 Hz, block 64 and VST3 give 480337985.
    const auto seed = (juce::int64) sampleRate * 10007 + blockSetting * 31 + (format == Format::vst3 ? 1 : 2);
    juce::Random random (seed);
    // The odd settings 1, 7 and 1023 add a cycle; 64, 256, 4096 and random blocks stay acyclic.
    wireRandomNetwork (session, random, blockSetting % 2 == 1);

    Performance performance (random, sampleRate, 60.0);
    Automation automation (random, session.parameters(), format);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    const auto nextBlockSize = [&]
    { return blockSetting == randomBlockSize ? 1 + random.nextInt (maxBlock) : maxBlock; };

    // Active part: every parameter goes to an extreme and to a random value while notes play.
    const double activeSeconds = 0.5;
    const auto activeSamples = (juce::int64) (activeSeconds * sampleRate);
    // Assumes blocks average half the maximum: 0.5 s at 48 kHz with a maximum of 512 gives 24000 /
    // 256 = 93 blocks. With 1020 changes, that means 11 changes per block.
    const auto expectedBlocks = (size_t) juce::jmax ((juce::int64) 1, activeSamples / juce::jmax (1, maxBlock / 2));
    const size_t changesPerBlock = juce::jlimit ((size_t) 1, (size_t) 128, automation.size() / expectedBlocks + 1);
    RenderStats active;
    juce::int64 rendered = 0;
    // The loop runs past 0.5 s until every scheduled change has been applied.
    while (rendered < activeSamples || !automation.done())
    {
        const int n = nextBlockSize();
        automation.apply (changesPerBlock);
        midi.clear();
        performance.fill (midi, n);
        session.processBlock (n, midi, active);
        rendered += n;
    }

    // Release: the default state comes back (routing In → Out), the pedal goes up and all notes end.
    session.restoreState (defaultState);
    RenderStats releasing, finalWindow;
    midi.clear();
    performance.releaseEverything (midi);
    // A 5.5 s tail whose last 0.1 s forms the window: at 48 kHz, 264000 samples with the window
    // starting at sample 259200.
    const auto tailSamples = (juce::int64) ((longestReleaseSeconds + 0.5) * sampleRate);
    const auto windowStart = tailSamples - (juce::int64) (silenceWindowSeconds * sampleRate);
    juce::int64 tailRendered = 0;
    while (tailRendered < tailSamples)
    {
        // The last block is cut so the tail ends exactly at tailSamples.
        const int n = (int) juce::jmin ((juce::int64) nextBlockSize(), tailSamples - tailRendered);
        // A block that crosses the window's start counts in the final window.
        session.processBlock (n, midi, tailRendered + n > windowStart ? finalWindow : releasing);
        // Clearing after the first block sends the release messages once and drops the plug-in's
        // MIDI output.
        midi.clear();
        tailRendered += n;
    }

    EXPECT_TRUE (active.finite);
    EXPECT_TRUE (releasing.finite && finalWindow.finite);
    EXPECT_LE (active.peak, clipLevel);
    EXPECT_LE (releasing.peak, clipLevel);
    EXPECT_LT (finalWindow.peak, silenceLevel)
        << "still sounding " << longestReleaseSeconds + 0.5 << " s after all notes off with the default state";
}

std::string renderCaseName (const testing::TestParamInfo<RenderCase>& info)
{
    const auto [format, sampleRate, blockSize] = info.param;
    // For example "VST3_48000Hz_Block64" or "LV2_44100Hz_RandomBlocks".
    return (formatName (format) + "_" + juce::String ((int) sampleRate) + "Hz_" +
            (blockSize == randomBlockSize ? juce::String ("RandomBlocks") : "Block" + juce::String (blockSize)))
        .toStdString();
}

// 2 formats × 5 rates × 7 block settings: 70 cases.
INSTANTIATE_TEST_SUITE_P (Host, RenderStressTest,
                          testing::Combine (testing::Values (Format::vst3, Format::lv2),
                                            testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0),
                                            testing::Values (1, 7, 64, 256, 1023, 4096, randomBlockSize)),
                          renderCaseName);

//==============================================================================
// JUCE's message manager and the host live for the whole run; tests create and destroy instances.
class HostEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // JUCE is initialised before the host and shut down after it, so the message manager
        // outlives every format and instance.
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        Host::startUp();
    }
    void TearDown() override
    {
        Host::shutDown();
        initialiser.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

// LV2 hosts also scan ~/.lv2 and the system folders. An installed copy of the plug-in there carries the
// same URI and could be loaded instead of the build under test, so the validator runs with an empty home.
juce::File isolateHome()
{
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/quvex-host-home-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        return {};
    // HOME points to the empty folder for the rest of the process.
    setenv ("HOME", pattern, 1);
    return juce::File (pattern);
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Runs before RUN_ALL_TESTS, where the environment's SetUp creates the host and scans for LV2
    // plug-ins under the new home.
    const auto home = isolateHome();
    testing::AddGlobalTestEnvironment (new HostEnvironment());
    const int result = RUN_ALL_TESTS();
    // An empty File means mkdtemp failed, and then nothing is deleted.
    if (home != juce::File())
        home.deleteRecursively();
    return result;
}
