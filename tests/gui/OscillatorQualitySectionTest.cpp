/*
 * Tests the "Oscillators" section of the setup menu: it ticks the processor's current oscillator
 * quality, and its "Standard" and "High" items set that quality. Items are found by their text
 * among the menu's top-level items. The menu is rebuilt after each choice to read the new ticks.
 */
#include "gui/strips/OscillatorQualitySection.h"
#include "gui/strips/SetupMenu.h"
#include "presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class OscillatorQualitySectionTest : public preset_test::TempBankFolder
{
};

/** The header and the two items of the menu's "Oscillators" section (nullptr: not found). */
struct SectionItems
{
    bool hasHeader = false;
    const juce::PopupMenu::Item* standard = nullptr;
    const juce::PopupMenu::Item* high = nullptr;
};

// Without the recursive flag the iterator sees only top-level items; if two items share a text,
// the later one wins.
SectionItems findItems (const juce::PopupMenu& menu)
{
    SectionItems found;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader && item.text == "Oscillators")
            found.hasHeader = true;
        else if (item.text == "Standard")
            found.standard = &item;
        else if (item.text == "High")
            found.high = &item;
    }
    return found;
}
} // namespace

TEST_F (OscillatorQualitySectionTest, SetupMenuTicksTheQualityAndItsItemsChooseIt)
{
    auto processor = makeProcessor();
    SetupMenuButton button (*processor);
    // The setup button is shown only when it has at least one section.
    EXPECT_TRUE (button.hasSections()); // the button shows

    auto menu = button.buildMenu();
    auto items = findItems (menu);
    ASSERT_TRUE (items.hasHeader);
    ASSERT_NE (items.standard, nullptr);
    ASSERT_NE (items.high, nullptr);
    EXPECT_TRUE (items.standard->isTicked);
    EXPECT_FALSE (items.high->isTicked);

    items.high->action();
    EXPECT_EQ (processor->getOscillatorQuality(), OscillatorQuality::high);
    // Ticks are fixed when a menu is built, and the old item pointers point into the replaced
    // menu, so both are built again.
    menu = button.buildMenu();
    items = findItems (menu);
    EXPECT_FALSE (items.standard->isTicked);
    EXPECT_TRUE (items.high->isTicked);

    items.standard->action();
    EXPECT_EQ (processor->getOscillatorQuality(), OscillatorQuality::standard);
}
