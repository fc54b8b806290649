#include "gui/testhooks/ComponentMapWriter.h"
#include "support/HostDesktop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
/** A small desktop window with the kinds of controls the end-to-end scripts look for. */
struct MapFixture : public ::testing::Test
{
    void SetUp() override
    {
        test_support::tolerateXErrors();
        window.setName ("Map Test Window");
        window.setBounds (40, 50, 400, 300);
        slider.setName ("volumegen");
        slider.setRange (0.0, 2.0);
        slider.setValue (1.25, juce::dontSendNotification);
        slider.setBounds (10, 20, 100, 30);
        button.setName ("mono");
        button.setButtonText ("Mono\tswitch");
        button.setToggleState (true, juce::dontSendNotification);
        button.setBounds (10, 60, 80, 20);
        hidden.setName ("hidden");
        hidden.setBounds (0, 0, 10, 10);
        hidden.setVisible (false);
        window.addAndMakeVisible (slider);
        window.addAndMakeVisible (button);
        window.addChildComponent (hidden);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override { window.removeFromDesktop(); }

    /** Fields of the first line whose name field is `name`; empty when there is none. */
    static juce::StringArray lineNamed (const juce::String& description, const juce::String& name)
    {
        for (auto& line : juce::StringArray::fromLines (description))
        {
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
    keyboard.setLowestVisibleKey (48);
    window.addAndMakeVisible (keyboard);

    const auto description = component_map::describeDesktop();
    const auto c4 = lineNamed (description, "note60");
    ASSERT_EQ (c4.size(), 11) << description;
    EXPECT_EQ (c4[1], "key");
    const auto expected = keyboard.getRectangleForKey (60).getSmallestIntegerContainer() + keyboard.getScreenPosition();
    EXPECT_EQ (c4[5].getIntValue(), expected.getX());
    EXPECT_EQ (c4[8].getIntValue(), expected.getHeight());
    EXPECT_TRUE (lineNamed (description, "note36").isEmpty()) << "keys scrolled out of view are left out";
    window.removeChildComponent (&keyboard);
}

TEST_F (MapFixture, WriterReplacesTheFileOnlyWhenTheDesktopChanged)
{
    const auto folder = test_support::makeUniqueTempFolder ("quvex-component-map");
    const auto target = folder.getChildFile ("map.tsv");
    {
        ComponentMapWriter writer (target);
        ASSERT_TRUE (writer.writeIfChanged());
        EXPECT_EQ (lineNamed (target.loadFileAsString(), "volumegen")[4].getDoubleValue(), 1.25);

        target.setLastModificationTime (juce::Time (2000, 0, 1, 0, 0));
        ASSERT_TRUE (writer.writeIfChanged());
        EXPECT_EQ (target.getLastModificationTime().getYear(), 2000) << "an unchanged desktop is not rewritten";

        slider.setValue (0.5, juce::dontSendNotification);
        ASSERT_TRUE (writer.writeIfChanged());
        EXPECT_DOUBLE_EQ (lineNamed (target.loadFileAsString(), "volumegen")[4].getDoubleValue(), 0.5);
    }
    folder.deleteRecursively();
}

TEST (ComponentMapWriterStart, PluginHostsNeverGetAWriter)
{
    const auto folder = test_support::makeUniqueTempFolder ("quvex-component-map");
    const auto target = folder.getChildFile ("map.tsv");
    ::setenv (component_map::environmentVariable, target.getFullPathName().toRawUTF8(), 1);
    for (auto type : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2})
        ComponentMapWriter::startIfRequested (type);
    ::unsetenv (component_map::environmentVariable);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_FALSE (target.exists());
    folder.deleteRecursively();
}
} // namespace
