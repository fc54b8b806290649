/*
 * Opens the plug-in's editor on a fresh processor and checks what it restores from the processor's
 * state tree and writes back to it: the window size under the "lastSizeMainWindow" child, and the
 * panel colour and overlay under "lastSizeEffectWindow". Each test seeds the state through child()
 * before calling openEditor, because the editor reads the stored values while it is being built.
 * It then checks the editor's look and the same child trees. The layout checks keep every region
 * non-empty, inside the editor and clear of every other region, with widths scaled by the stored
 * width over the 1150 px base. Timer, mouse and click handlers are called directly, so no message
 * loop is pumped.
 */
#include "gui/GuiTestSupport.h"
#include "gui/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test declares its processor before calling this, so the returned editor is destroyed first,
// while the processor it was built on still exists.
std::unique_ptr<QuvexSynthAudioProcessorEditor> openEditor (QuvexSynthAudioProcessor& processor)
{
    return std::make_unique<QuvexSynthAudioProcessorEditor> (processor);
}

// Creates the child if it is absent, with no undo manager. The returned ValueTree shares its data
// with the processor's state, so writes made through it before opening are seen by the editor, and
// reads made after opening see what the editor stored.
juce::ValueTree child (QuvexSynthAudioProcessor& processor, const char* type)
{
    return processor.valueTreeState.state.getOrCreateChildWithName (type, nullptr);
}

struct SizeCase
{
    const char* name;
    int width;
    int height;
};

// All three sizes keep the base shape: 1150/600, 920/480 and 1437/750 all give about 1.92, so none
// of them is reshaped when the editor constrains its size.
const SizeCase sizeCases[] = {{"Default", 1150, 600}, {"Minimum", 920, 480}, {"Maximum", 1437, 750}};

// Empty fixture that only carries a SizeCase into each instantiated test.
class EditorSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (EditorSize, RestoresTheStoredSizeAndLaysOutWithoutOverlap)
{
    const auto& c = GetParam();
    QuvexSynthAudioProcessor processor;
    // The size must be stored before the editor is opened, since the editor reads it while it is
    // being built.
    auto stored = child (processor, "lastSizeMainWindow");
    stored.setProperty ("width", c.width, nullptr);
    stored.setProperty ("height", c.height, nullptr);

    auto editor = openEditor (processor);
    ASSERT_EQ (editor->getWidth(), c.width);
    ASSERT_EQ (editor->getHeight(), c.height);
    // The ratio is width over the 1150 px base: 920 gives 0.8 and 1437 gives about 1.25.
    EXPECT_FLOAT_EQ (editor->look.globalResizeRatio, (float) c.width / 1150.0f);

    auto& e = *editor;
    std::vector<juce::Component*> regions = {&e.link,
                                             &e.pedalButton,
                                             &e.title,
                                             &e.selectColourButton,
                                             &e.lightsStrip,
                                             &e.oscWaveDisplay,
                                             &e.ampEnvelopeDisplay,
                                             &e.filterResponseDisplay,
                                             &e.filterEnvelopeDisplay,
                                             &e.lfoWaveDisplay,
                                             e.algorithmsGroup.get(),
                                             e.spectrumAnalyser.get(),
                                             &e.oscilloscope,
                                             &e.levelMeter,
                                             e.controlPanel.get(),
                                             &e.keyboard,
                                             &e.controlPanel2};
    // Each of the two sets adds five groups. The casts give the braced list one element type,
    // because the groups' get() calls return different pointer types.
    for (size_t set = 0; set < 2; ++set)
        for (auto* group :
             {(juce::Component*) e.oscGroups[set].get(), (juce::Component*) e.ampGroups[set].get(),
              (juce::Component*) e.filterPages[set].get(), (juce::Component*) e.filterEnvelopeGroups[set].get(),
              (juce::Component*) e.lfoPages[set].get()})
            regions.push_back (group);

    // Each pair is compared once (j starts after i). The streamed indexes name the failing entries
    // in the regions list.
    for (size_t i = 0; i < regions.size(); ++i)
    {
        const auto bounds = regions[i]->getBounds();
        EXPECT_FALSE (bounds.isEmpty()) << i;
        EXPECT_TRUE (e.getLocalBounds().contains (bounds)) << i << " " << bounds.toString();
        for (size_t j = i + 1; j < regions.size(); ++j)
            EXPECT_FALSE (bounds.intersects (regions[j]->getBounds()))
                << i << " " << bounds.toString() << " overlaps " << j << " " << regions[j]->getBounds().toString();
    }

    // Rows from top to bottom: top bar, line 1, displays, line 2, bottom row, keyboard.
    EXPECT_LT (e.title.getBottom(), e.oscGroups[0]->getY() + 1);
    // Each row must end at or above where the next row begins, so the rows cannot overlap
    // vertically.
    EXPECT_LE (e.oscGroups[0]->getBottom(), e.oscWaveDisplay.getY());
    EXPECT_LE (e.oscWaveDisplay.getBottom(), e.oscGroups[1]->getY());
    EXPECT_LE (e.oscGroups[1]->getBottom(), e.algorithmsGroup->getY());
    EXPECT_LE (e.algorithmsGroup->getBottom(), e.keyboard.getY());

    // Proportional sizes: the link is 80 px and the analysers 330 px at the base width.
    const float r = (float) c.width / 1150.0f;
    // The widths truncate toward zero: at 920 px r is 0.8, so the link is expected at 64, the
    // analyser at 264 and the first oscillator group at 6 × 0.8 × 44 = 211.2, which truncates to
    // 211.
    EXPECT_EQ (e.link.getWidth(), (int) (r * 80.0f));
    EXPECT_EQ (e.spectrumAnalyser->getWidth(), (int) (r * 330.0f));
    EXPECT_EQ (e.oscGroups[0]->getWidth(), (int) (6.0f * r * 44.0f));

    // The layout writes the size back.
    EXPECT_EQ ((int) stored.getProperty ("width"), c.width);
    // The editor writes its size into the same child tree it was restored from.
    EXPECT_EQ ((int) stored.getProperty ("height"), c.height);
}

// Each instance is named after its case, for example Default or Minimum.
INSTANTIATE_TEST_SUITE_P (EditorLayout, EditorSize, ::testing::ValuesIn (sizeCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// With nothing stored, the editor opens at 1150 × 600 with a ratio of 1.0 and writes that width
// into the fresh child.
TEST (EditorLayout, FreshStateOpensAtTheBaseSizeAndStoresIt)
{
    QuvexSynthAudioProcessor processor;
    auto editor = openEditor (processor);
    EXPECT_EQ (editor->getWidth(), 1150);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_FLOAT_EQ (editor->look.globalResizeRatio, 1.0f);
    EXPECT_EQ ((int) child (processor, "lastSizeMainWindow").getProperty ("width"), 1150);
}

TEST (EditorLayout, OutOfRangeStoredSizeIsConstrainedToTheLimitsAndShape)
{
    QuvexSynthAudioProcessor processor;
    auto stored = child (processor, "lastSizeMainWindow");
    // 2000 is above the largest width and 300 is below the smallest height. Only the limits and
    // the shape are asserted, not an exact result size.
    stored.setProperty ("width", 2000, nullptr);
    stored.setProperty ("height", 300, nullptr);
    auto editor = openEditor (processor);
    EXPECT_GE (editor->getWidth(), 920);
    EXPECT_LE (editor->getWidth(), 1437);
    EXPECT_GE (editor->getHeight(), 480);
    EXPECT_LE (editor->getHeight(), 750);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1150.0 / 600.0, 0.01);
}

TEST (EditorLayout, PanelColourAndOverlayAreRestoredFromTheState)
{
    struct ColourCase
    {
        int red, green, blue;
        double overlay;
        juce::uint32 expectedPanel, expectedOverlay;
    };
    // Each panel colour comes back opaque, as 0xff followed by its RGB bytes (0x12, 0x34, 0x56
    // gives 0xff123456), and the dark variant equals it. The overlay value picks one of the two
    // overlay colours: 1.0 gives 0x33ffffff, while 0.5 and 0.0 both give 0x33000000.
    const ColourCase cases[] = {{10, 10, 10, 1.0, 0xff0a0a0a, 0x33ffffff},
                                {0x12, 0x34, 0x56, 0.5, 0xff123456, 0x33000000},
                                {200, 0, 7, 0.0, 0xffc80007, 0x33000000}};
    for (const auto& c : cases)
    {
        QuvexSynthAudioProcessor processor;
        // Stored before the editor exists, so the editor picks the colours up at construction.
        processor.setAllEColorValue (juce::Colour ((juce::uint8) c.red, (juce::uint8) c.green, (juce::uint8) c.blue),
                                     (float) c.overlay);
        auto editor = openEditor (processor);
        EXPECT_EQ (editor->look.mycolour.getARGB(), c.expectedPanel);
        EXPECT_EQ (editor->look.mycolourdark.getARGB(), c.expectedPanel);
        EXPECT_EQ (editor->look.myFromDrawBackgroundColour.getARGB(), c.expectedOverlay);
    }
}

TEST (EditorLayout, LightsStripSetsTheOverlayAndStoresIt)
{
    QuvexSynthAudioProcessor processor;
    auto editor = openEditor (processor);
    auto& strip = editor->lightsStrip;
    // A const handle still sees properties that the strip writes later, because it shares the
    // child's data.
    const auto stored = child (processor, "lastSizeEffectWindow");

    // A press left of the strip (x = -3) sets the overlay to 0.0, and a drag to the right edge
    // sets it to 1.0. Each value is written into the state at once, along with the panel colour.
    strip.mouseDown (gui_test::mouseEventAt (strip, {-3.0f, 2.0f}, {}));
    EXPECT_EQ (editor->look.myFromDrawBackgroundColour.getARGB(), 0x33000000u);
    EXPECT_DOUBLE_EQ ((double) stored.getProperty ("myFromDrawBackgroundColour"), 0.0);

    strip.mouseDrag (gui_test::mouseEventAt (strip, {(float) strip.getWidth(), 2.0f}, {}));
    EXPECT_EQ (editor->look.myFromDrawBackgroundColour.getARGB(), 0x33ffffffu);
    EXPECT_DOUBLE_EQ ((double) stored.getProperty ("myFromDrawBackgroundColour"), 1.0);
    EXPECT_EQ ((int) stored.getProperty ("colourMainR"), editor->look.mycolour.getRed());
}

TEST (EditorLayout, PedalSwitchLatchesThenRequestsReleaseAndKeepsAPendingRelease)
{
    QuvexSynthAudioProcessor processor;
    auto editor = openEditor (processor);
    EXPECT_FALSE (editor->pedalButton.getToggleState());
    // Successive clicks give 1, 2 and then 2 again, so a click while a release is pending leaves
    // it pending.
    const int expected[] = {1, 2, 2};
    for (const int mode : expected)
    {
        // The handler is invoked directly, so only its effect on the processor's pedal mode is
        // checked.
        editor->pedalButton.onClick();
        EXPECT_EQ (processor.pedalMode.load(), mode);
    }

    processor.pedalMode = 1;
    // A new editor reads mode 1 from the processor and shows the switch as on.
    auto reopened = openEditor (processor);
    EXPECT_TRUE (reopened->pedalButton.getToggleState());
}
} // namespace

namespace
{
TEST (EditorLayout, LinkShowsItsColourAfterFiveSecondsThenFlashesYellowEveryNinetySeconds)
{
    QuvexSynthAudioProcessor processor;
    auto editor = openEditor (processor);
    // The first callback is due 5000 ms after the editor opens.
    EXPECT_EQ (editor->getTimerInterval(), 5000);
    const auto normal = editor->findColour (juce::HyperlinkButton::textColourId);

    struct Step
    {
        juce::Colour colour;
        int nextMs;
    };
    // Each callback sets the link's colour and the next interval. The steps run normal colour with
    // 90000 ms, then yellow with 50 ms, then normal again with 90000 ms.
    const Step steps[] = {{normal, 90000}, {juce::Colours::yellow, 50}, {normal, 90000}};
    for (const auto& step : steps)
    {
        editor->timerCallback();
        EXPECT_EQ (editor->link.findColour (juce::HyperlinkButton::textColourId), step.colour);
        EXPECT_EQ (editor->getTimerInterval(), step.nextMs);
    }
}

TEST (EditorLayout, PickedColourBecomesThePanelColourAndIsStored)
{
    QuvexSynthAudioProcessor processor;
    auto editor = openEditor (processor);
    juce::ColourSelector selector;
    selector.setCurrentColour (juce::Colour (0x80336699));
    // The selector is not owned by the editor. The callback reads the current colour from
    // whichever selector it is passed.
    editor->changeListenerCallback (&selector);

    EXPECT_EQ (editor->look.mycolour, juce::Colour (0x80336699)); // the selector's alpha is kept
    EXPECT_EQ (editor->look.mycolourdark, editor->look.mycolour);
    const auto stored = child (processor, "lastSizeEffectWindow");
    // Only the RGB bytes are stored (0x33, 0x66, 0x99), while the look keeps the selector's 0x80
    // alpha.
    EXPECT_EQ ((int) stored.getProperty ("colourMainR"), 0x33);
    EXPECT_EQ ((int) stored.getProperty ("colourMainG"), 0x66);
    EXPECT_EQ ((int) stored.getProperty ("colourMainB"), 0x99);
}
} // namespace

namespace
{
// Images of different bounds differ at once. Otherwise every pixel is compared, stopping at the
// first difference.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST (EditorLayout, TwoInstancesDrawAndStoreTheirOwnScaleAndColours)
{
    // Two instances open side by side at different sizes and colours, as in a session with two tracks.
    QuvexSynthAudioProcessor first, second;
    const auto storeSize = [] (QuvexSynthAudioProcessor& p, int w, int h)
    {
        auto size = child (p, "lastSizeMainWindow");
        size.setProperty ("width", w, nullptr);
        size.setProperty ("height", h, nullptr);
    };
    // The smallest and largest sizes, so that a shared scale would be visible in either editor.
    storeSize (first, 920, 480);
    storeSize (second, 1437, 750);
    first.setAllEColorValue (juce::Colour (0x12, 0x34, 0x56), 1.0f);
    second.setAllEColorValue (juce::Colour (200, 0, 7), 0.0f);

    auto a = openEditor (first);
    auto& group = *a->ampGroups[0];
    // Knob bounds and a snapshot are taken before the second editor opens, to compare them after
    // it has set its own scale and colour.
    std::vector<juce::Rectangle<int>> knobBounds;
    for (auto* knob : group.knobs)
        knobBounds.push_back (knob->getBounds());
    const auto picture = group.createComponentSnapshot (group.getLocalBounds());
    auto& firstRouting = a->controlPanel2.effectWindow->getView();
    // The test expects effect ratios of 0.75 and 1.5 for routing views 750 and 1500 px wide.
    firstRouting.setSize (750, 450);

    auto b = openEditor (second);
    b->controlPanel2.effectWindow->getView().setSize (1500, 900);
    juce::ColourSelector selector;
    selector.setCurrentColour (juce::Colour (0xff336699));
    b->changeListenerCallback (&selector);

    // Each keeps its scale: the first's knob group lays itself out again at its own size...
    EXPECT_FLOAT_EQ (a->look.globalResizeRatio, 920.0f / 1150.0f);
    EXPECT_FLOAT_EQ (b->look.globalResizeRatio, 1437.0f / 1150.0f);
    // Lays the first group out again after the second editor exists. With a shared scale, its
    // knobs would move to the second's ratio of about 1.25.
    group.resized();
    for (int i = 0; i < group.knobs.size(); ++i)
        EXPECT_EQ (group.knobs[i]->getBounds(), knobBounds[(size_t) i]) << "knob " << i;
    // ...its routing window's effect knobs read their own window's scale...
    const auto* effectKnob = firstRouting.effectPanel.panelFor (nodeDelay)->findKnob ("DELAYFEEDBACKDELAY");
    ASSERT_NE (effectKnob, nullptr);
    EXPECT_FLOAT_EQ (EditorLook::of (*effectKnob).globalEffectResizeRatio, 0.75f);
    EXPECT_FLOAT_EQ (b->look.globalEffectResizeRatio, 1.5f);

    // ...and its colours: the second's new colour changes neither what the first draws nor what it stores.
    EXPECT_EQ (a->look.mycolour.getARGB(), 0xff123456u);
    EXPECT_EQ (a->look.myFromDrawBackgroundColour.getARGB(), 0x33ffffffu);
    EXPECT_EQ (b->look.mycolour.getARGB(), 0xff336699u);
    EXPECT_EQ (b->look.myFromDrawBackgroundColour.getARGB(), 0x33000000u);
    // The first group must redraw pixel for pixel as it did before the second editor changed its
    // colour.
    EXPECT_TRUE (samePixels (group.createComponentSnapshot (group.getLocalBounds()), picture));
    EXPECT_EQ ((int) child (first, "lastSizeEffectWindow").getProperty ("colourMainR"), 0x12);
    EXPECT_EQ ((int) child (second, "lastSizeEffectWindow").getProperty ("colourMainR"), 0x33);
    EXPECT_EQ ((int) child (first, "lastSizeMainWindow").getProperty ("width"), 920);
    EXPECT_EQ ((int) child (second, "lastSizeMainWindow").getProperty ("width"), 1437);
}
} // namespace
