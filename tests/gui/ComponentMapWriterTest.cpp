/*
 * Checks the tab-separated desktop description from component_map::describeDesktop and the writer
 * that stores it in a file. A fixture window holds a slider, a toggle button and a hidden
 * component. Tests add a keyboard, a list or a routing view, then look up lines by their name
 * field. Each line has 11 fields: window name, type, name, text, value, screen x and y, width,
 * height, and x and y inside the window. The writer tests check when the file is rewritten, and
 * that plugin wrapper types never start a writer.
 */
#include "gui/testhooks/ComponentMapWriter.h"
#include "engine/EffectGraph.h"
#include "gui/routing/EffectNetworkView.h"
#include "support/HeadlessDesktop.h"
#include "support/RenderHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
/** A small desktop window with the kinds of controls the end-to-end scripts look for. */
struct MapFixture : public ::testing::Test
{
    void SetUp() override
    {
        test_support::tolerateXErrorsLikeAHost();
        window.setName ("Map Test Window");
        window.setBounds (40, 50, 400, 300);
        slider.setName ("volumegen");
        slider.setRange (0.0, 2.0);
        slider.setValue (1.25, juce::dontSendNotification);
        slider.setBounds (10, 20, 100, 30);
        button.setName ("mono");
        // The tab inside this text checks that the description turns it into a space, so it cannot
        // add a column.
        button.setButtonText ("Mono\tswitch");
        button.setToggleState (true, juce::dontSendNotification);
        button.setBounds (10, 60, 80, 20);
        hidden.setName ("hidden");
        hidden.setBounds (0, 0, 10, 10);
        hidden.setVisible (false);
        window.addAndMakeVisible (slider);
        window.addAndMakeVisible (button);
        window.addChildComponent (hidden);
        // Putting the window on the desktop gives it a peer, and the focus check on the window's
        // own line reads that peer.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override { window.removeFromDesktop(); }

    /** Fields of the first line whose name field is `name`; empty when there is none. */
    static juce::StringArray lineNamed (const juce::String& description, const juce::String& name)
    {
        for (auto& line : juce::StringArray::fromLines (description))
        {
            // No quote characters are given, so every tab splits. Any line whose field count is
            // not 11 is skipped, and no match returns an empty array.
            auto fields = juce::StringArray::fromTokens (line, "\t", "");
            if (fields.size() == 11 && fields[2] == name)
                return fields;
        }
        return {};
    }

    juce::Component window;
    juce::Slider slider;
    juce::ToggleButton button;
    juce::Component hidden;
};

TEST_F (MapFixture, DescribesShowingControlsWithScreenBoundsTextAndValue)
{
    const auto description = component_map::describeDesktop();

    const auto sliderLine = lineNamed (description, "volumegen");
    ASSERT_EQ (sliderLine.size(), 11) << description;
    EXPECT_EQ (sliderLine[0], "Map Test Window");
    EXPECT_EQ (sliderLine[1], "juce::Slider");
    EXPECT_DOUBLE_EQ (sliderLine[4].getDoubleValue(), 1.25);
    const auto sliderScreen = slider.getScreenBounds();
    EXPECT_EQ (sliderLine[5].getIntValue(), sliderScreen.getX());
    EXPECT_EQ (sliderLine[6].getIntValue(), sliderScreen.getY());
    EXPECT_EQ (sliderLine[7].getIntValue(), 100);
    EXPECT_EQ (sliderLine[8].getIntValue(), 30);
    EXPECT_EQ (sliderLine[9].getIntValue(), 10) << "x inside the window";
    EXPECT_EQ (sliderLine[10].getIntValue(), 20) << "y inside the window";

    // A tab inside a text must not shift the columns.
    const auto buttonLine = lineNamed (description, "mono");
    ASSERT_EQ (buttonLine.size(), 11) << description;
    EXPECT_EQ (buttonLine[1], "juce::ToggleButton");
    EXPECT_EQ (buttonLine[3], "Mono switch");
    EXPECT_EQ (buttonLine[4], "1");

    EXPECT_TRUE (lineNamed (description, "hidden").isEmpty()) << "components that are not showing are left out";

    const auto windowLine = lineNamed (description, "Map Test Window");
    ASSERT_EQ (windowLine.size(), 11) << description;
    EXPECT_EQ (windowLine[4], window.getPeer()->isFocused() ? "focused" : "") << "a window's value is its focus";
}

TEST_F (MapFixture, KeyboardAddsTheVisibleOctaveKeys)
{
    juce::MidiKeyboardState state;
    juce::MidiKeyboardComponent keyboard (state, juce::MidiKeyboardComponent::horizontalKeyboard);
    keyboard.setBounds (0, 100, 400, 80);
    // With the lowest visible key at 48, note 60 is in view and note 36 lies left of it.
    keyboard.setLowestVisibleKey (48);
    window.addAndMakeVisible (keyboard);

    const auto description = component_map::describeDesktop();
    const auto c4 = lineNamed (description, "note60");
    ASSERT_EQ (c4.size(), 11) << description;
    EXPECT_EQ (c4[1], "key");
    // The key rectangle is in keyboard coordinates, so it is rounded outward and then shifted to
    // the screen.
    const auto expected = keyboard.getRectangleForKey (60).getSmallestIntegerContainer() + keyboard.getScreenPosition();
    EXPECT_EQ (c4[5].getIntValue(), expected.getX());
    EXPECT_EQ (c4[8].getIntValue(), expected.getHeight());
    EXPECT_TRUE (lineNamed (description, "note36").isEmpty()) << "keys scrolled out of view are left out";
    // The keyboard is a local that dies before the fixture, so it is taken out of the window
    // before the fixture's teardown uses the window.
    window.removeChildComponent (&keyboard);
}

TEST_F (MapFixture, ListRowsCarryTheirAccessibleNames)
{
    struct Names : public juce::ListBoxModel
    {
        int getNumRows() override { return 3; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
        juce::String getNameForRow (int row) override { return juce::StringArray ({"Factory", "Pads", "Mine"})[row]; }
    } names;
    juce::ListBox list ("bankList", &names);
    list.setBounds (200, 10, 150, 200);
    window.addAndMakeVisible (list);

    const auto description = component_map::describeDesktop();
    juce::StringArray rowTexts;
    // Only ListBox row components with a non-empty text field are collected, in the order the
    // description lists them.
    for (auto& entry : juce::StringArray::fromLines (description))
        if (const auto fields = juce::StringArray::fromTokens (entry, "\t", "");
            fields[1] == "juce::ListBox::RowComponent" && fields[3].isNotEmpty())
            rowTexts.add (fields[3]);
    // Rows past the end of the list (empty slots of the box) have no text.
    EXPECT_EQ (rowTexts, juce::StringArray ({"Factory", "Pads", "Mine"})) << description;
    window.removeChildComponent (&list);
}

/** Boxes of the routing network at the default positions: node n of the ten effects at x = 80 n + 20,
    y = 250 for odd n and 200 for even n (In at 100, 50); 70 x 40 at scale 1, all times width / 1000. */
struct EffectBoxCase
{
    int viewWidth;
    int node;
    juce::Rectangle<int> expected; // inside the view
    const char* feeds;             // the value: nodes this one feeds
};

class EffectBoxLines : public MapFixture, public ::testing::WithParamInterface<EffectBoxCase>
{
};

TEST_P (EffectBoxLines, RoutingViewAddsOneLinePerBoxAtItsDrawnPlace)
{
    const auto& c = GetParam();
    QuvexSynthAudioProcessor processor;
    // Phaser feeds Tremolo and Out; In feeds Out from the start.
    for (const auto& [from, to] : {std::pair{nodePhaser, nodeTremolo}, std::pair{nodePhaser, nodeOut}})
        test_support::setParameter (processor, connectionSwitchId (from, to), 1.0f);
    // The connections are set before the view is built, so the view starts with them. Phaser's
    // value is then "8,11", the node numbers of Tremolo and Out.
    EffectNetworkView view (processor);
    // The height is three fifths of the width: 600 for a width of 1000, 900 for 1500.
    view.setBounds (0, 0, c.viewWidth, c.viewWidth * 3 / 5);
    window.addAndMakeVisible (view);

    const auto description = component_map::describeDesktop();
    // Box lines are named "node" followed by the node number.
    const auto boxLine = lineNamed (description, "node" + juce::String (c.node));
    ASSERT_EQ (boxLine.size(), 11) << description;
    EXPECT_EQ (boxLine[0], "Map Test Window");
    EXPECT_EQ (boxLine[1], "effectBox");
    EXPECT_EQ (boxLine[3], juce::String (effectProcessData[(size_t) c.node].name));
    EXPECT_EQ (boxLine[4], c.feeds);
    const auto onScreen = c.expected + view.getScreenPosition();
    EXPECT_EQ (boxLine[5].getIntValue(), onScreen.getX());
    EXPECT_EQ (boxLine[6].getIntValue(), onScreen.getY());
    EXPECT_EQ (boxLine[7].getIntValue(), c.expected.getWidth());
    EXPECT_EQ (boxLine[8].getIntValue(), c.expected.getHeight());
    EXPECT_EQ (boxLine[9].getIntValue(), c.expected.getX()) << "the view sits at the window's origin";
    EXPECT_EQ (boxLine[10].getIntValue(), c.expected.getY());
    int boxes = 0;
    for (auto& entry : juce::StringArray::fromLines (description))
        boxes += entry.contains ("\teffectBox\t") ? 1 : 0;
    // Each effect node must have exactly one box line, counted by the type field with a tab on
    // each side.
    EXPECT_EQ (boxes, numEffectNodes);
    window.removeChildComponent (&view);
}

// Phaser is node 4: x = 80 × 4 + 20 = 340, and y = 200 because 4 is even. At width 1500 every
// value scales by 1.5, giving 510, 300, 105 and 60. Reverb is node 1: x 100, and y 250 because 1
// is odd.
INSTANTIATE_TEST_SUITE_P (DefaultPlaces, EffectBoxLines,
                          ::testing::Values (EffectBoxCase{1000, nodeIn, {100, 50, 70, 40}, "11"},
                                             EffectBoxCase{1000, nodePhaser, {340, 200, 70, 40}, "8,11"},
                                             EffectBoxCase{1000, nodeTremolo, {660, 200, 70, 40}, ""},
                                             EffectBoxCase{1000, nodeReverb, {100, 250, 70, 40}, ""},
                                             EffectBoxCase{1500, nodePhaser, {510, 300, 105, 60}, "8,11"}));

TEST_F (MapFixture, WriterReplacesTheFileOnlyWhenTheDesktopChanged)
{
    // A unique folder keeps separate runs from sharing one map file.
    const auto folder = test_support::makeUniqueTempFolder ("quvex-component-map");
    const auto target = folder.getChildFile ("map.tsv");
    {
        ComponentMapWriter writer (target);
        ASSERT_TRUE (writer.writeIfChanged());
        EXPECT_EQ (lineNamed (target.loadFileAsString(), "volumegen")[4].getDoubleValue(), 1.25);

        // Backdating the file to 2000 means any rewrite would show up as a different modification
        // year.
        target.setLastModificationTime (juce::Time (2000, 0, 1, 0, 0));
        ASSERT_TRUE (writer.writeIfChanged());
        EXPECT_EQ (target.getLastModificationTime().getYear(), 2000) << "an unchanged desktop is not rewritten";

        // Changing only the slider's value changes its line, so the next call must rewrite the
        // file.
        slider.setValue (0.5, juce::dontSendNotification);
        ASSERT_TRUE (writer.writeIfChanged());
        EXPECT_DOUBLE_EQ (lineNamed (target.loadFileAsString(), "volumegen")[4].getDoubleValue(), 0.5);
    }
    // The folder is removed only after the writer's scope has ended.
    folder.deleteRecursively();
}

// Even with the variable set, the VST3 and LV2 wrapper types must not start a writer.
TEST (ComponentMapWriterStart, PluginHostsNeverGetAWriter)
{
    const auto folder = test_support::makeUniqueTempFolder ("quvex-component-map");
    const auto target = folder.getChildFile ("map.tsv");
    ::setenv (component_map::environmentVariable, target.getFullPathName().toRawUTF8(), 1);
    for (auto type : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2})
        ComponentMapWriter::startIfRequested (type);
    ::unsetenv (component_map::environmentVariable);
    // Running the message loop for 300 ms gives any write queued on the message thread time to
    // happen before the file is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_FALSE (target.exists());
    folder.deleteRecursively();
}
} // namespace
