#include "gui/GuiTestSupport.h"
#include "gui/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using gui_test::mouseEventAt;
using gui_test::pumpMessages;
using gui_test::setValue;
using gui_test::valueOf;

namespace
{
/** What a host sees of one parameter: gesture starts and ends, and value changes in between. */
class HostView : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostView (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostView() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { events.push_back (insideGesture ? 'v' : 'x'); }
    void parameterGestureChanged (int, bool starting) override
    {
        insideGesture = starting;
        events.push_back (starting ? 'b' : 'e');
    }

    /** The events with repeated value changes folded into one: "bve" is one gesture that changed the value. */
    std::string summary() const
    {
        std::string s;
        for (const char c : events)
            if (s.empty() || c != 'v' || s.back() != 'v')
                s += c;
        return s;
    }

    juce::AudioProcessorParameter& parameter;
    std::vector<char> events;
    bool insideGesture = false;
};

class DisplayEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<QuvexSynthAudioProcessorEditor> (processor);
        pumpMessages();
    }

    /** A press at position (display px) with buttons, a drag by delta in steps, a release; then the message loop
        delivers the knobs' notifications. */
    void drag (juce::Component& display, juce::Point<float> position, juce::Point<float> delta,
               juce::ModifierKeys buttons, int steps = 4)
    {
        display.mouseEnter (mouseEventAt (display, position, {}));
        display.mouseDown (mouseEventAt (display, position, buttons));
        for (int i = 1; i <= steps; ++i)
            display.mouseDrag (mouseEventAt (display, position + delta * ((float) i / (float) steps), buttons));
        display.mouseUp (mouseEventAt (display, position + delta, {}));
        pumpMessages();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.valueTreeState.getParameter (id); }

    QuvexSynthAudioProcessor processor;
    std::unique_ptr<QuvexSynthAudioProcessorEditor> editor;
};

const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys bothButtons (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);

/** Display position (px) of a curve point. */
juce::Point<float> onDisplay (juce::Component& curve, int x, int y)
{
    return curve.getPosition().toFloat() + juce::Point<float> ((float) x, (float) y);
}

//==============================================================================
TEST_F (DisplayEditing, RightDragNearTheDecayEndMovesSetTwoDecayByItsWholeRangeAndClampsAsOneGesture)
{
    auto& display = editor->ampEnvelopeDisplay;
    auto& curve = display.getCurve (1);
    const auto shape = curve.getShape();
    ASSERT_GT (shape.decayEndX - shape.attackX, 10); // defaults: attack 0.01 of 5 s, decay 0.8 of 2 s

    HostView decayHost (parameter ("decayEnvAmp2"));
    HostView sustainHost (parameter ("sustainEnvAmp2"));
    const float sustainBefore = valueOf (processor, "sustainEnvAmp2");
    const float decay1Before = valueOf (processor, "decayEnvAmp");
    const float dy = 0.1f * (float) display.getHeight();

    // A quarter of the display width spans the whole decay range (2 s): from 0.8 s it clamps at 2 s.
    drag (display, onDisplay (curve, shape.decayEndX, shape.sustainY), {(float) display.getWidth() * 0.25f + 20.0f, dy},
          rightButton);

    EXPECT_EQ (display.getDragTarget(), display_geometry::envelopeTargetDecay);
    EXPECT_FLOAT_EQ (valueOf (processor, "decayEnvAmp2"), 2.0f);
    // Dragging down by a tenth of the height lowers the sustain by a tenth of its maximum (1).
    EXPECT_NEAR (valueOf (processor, "sustainEnvAmp2"), sustainBefore - 0.1f, 1.0e-4f);
    EXPECT_FLOAT_EQ (valueOf (processor, "decayEnvAmp"), decay1Before); // set 1 untouched

    // The host saw each parameter change inside exactly one gesture.
    EXPECT_EQ (decayHost.summary(), "bve");
    EXPECT_EQ (sustainHost.summary(), "bve");

    // The curve shows the new values as fractions of the knob maxima.
    EXPECT_DOUBLE_EQ (curve.decay, 1.0);
    EXPECT_NEAR (curve.sustain, (sustainBefore - 0.1) / 1.0, 1.0e-4);
    EXPECT_EQ (display.getSelectedSet(), -1); // released

    // One undo step takes the whole drag back, as for a knob drag.
    pumpMessages (300); // the parameter state records changes on its own timer
    processor.undoManager.undo();
    pumpMessages();
    EXPECT_NEAR (valueOf (processor, "decayEnvAmp2"), 0.8f, 1.0e-5f);
    EXPECT_NEAR (valueOf (processor, "sustainEnvAmp2"), sustainBefore, 1.0e-5f);
    EXPECT_DOUBLE_EQ (curve.decay, (double) valueOf (processor, "decayEnvAmp2") / 2.0);
}

TEST_F (DisplayEditing, BothButtonsEditSetOneAndTheTargetComesFromTheNearestHandle)
{
    auto& display = editor->filterEnvelopeDisplay;
    setValue (processor, "attackEnvFlter", 2.5f); // attack peak at an eighth of the width
    auto& curve = display.getCurve (0);
    const auto shape = curve.getShape();
    const float attack2Before = valueOf (processor, "attackEnvFlter2");

    // Press on the attack peak with both buttons, drag left by an eighth of the display: -2.5 s.
    display.mouseDown (mouseEventAt (display, onDisplay (curve, shape.attackX, 10), bothButtons));
    EXPECT_EQ (display.getSelectedSet(), 0);
    EXPECT_EQ (display.getDragTarget(), display_geometry::envelopeTargetAttack);
    display.mouseDrag (mouseEventAt (
        display, onDisplay (curve, shape.attackX, 10) - juce::Point<float> ((float) display.getWidth() / 8.0f, 0.0f),
        bothButtons));
    display.mouseUp (mouseEventAt (display, {}, {}));
    pumpMessages();

    EXPECT_NEAR (valueOf (processor, "attackEnvFlter"), 0.01f, 1.0e-4f); // 2.5 - 2.5, clamped at the minimum
    EXPECT_FLOAT_EQ (valueOf (processor, "attackEnvFlter2"), attack2Before);
}

TEST_F (DisplayEditing, FilterDragSweepsCutoffWithTheWidthAndResonanceWithTheHeight)
{
    auto& display = editor->filterResponseDisplay;
    setValue (processor, "cutoff2", 0.2f);
    setValue (processor, "q2", 0.5f);
    HostView cutoffHost (parameter ("cutoff2"));
    const float cutoff1 = valueOf (processor, "cutoff");

    // Right button: set 2. Half the width right and a quarter of the height up.
    const juce::Point<float> start (30.0f, 40.0f);
    drag (display, start, {(float) display.getWidth() * 0.5f, -(float) display.getHeight() * 0.25f}, rightButton);
    EXPECT_NEAR (valueOf (processor, "cutoff2"), 0.7f, 1.0e-4f);
    EXPECT_NEAR (valueOf (processor, "q2"), 0.75f, 1.0e-4f);
    EXPECT_FLOAT_EQ (valueOf (processor, "cutoff"), cutoff1);
    EXPECT_EQ (cutoffHost.summary(), "bve");

    // A drag across the whole display sweeps the cutoff to its end, and the curve follows.
    drag (display, start, {(float) display.getWidth() * 2.0f, 0.0f}, rightButton);
    EXPECT_FLOAT_EQ (valueOf (processor, "cutoff2"), 1.0f);
    EXPECT_DOUBLE_EQ (display.getCurve (1).fc, 1.0); // 10^(1 / 1) / 10
    EXPECT_NEAR (display.getCurve (1).q, (0.75 - 0.01) / 0.99, 1.0e-4);
}

TEST_F (DisplayEditing, HoverOverlayNamesTheSetBeingEdited)
{
    auto& display = editor->ampEnvelopeDisplay;
    display.mouseEnter (mouseEventAt (display, {20.0f, 20.0f}, {}));
    EXPECT_TRUE (display.isHovering());
    EXPECT_EQ (display.getSelectedSet(), -1);
    display.mouseDown (mouseEventAt (display, {20.0f, 20.0f}, rightButton));
    EXPECT_EQ (display.getSelectedSet(), 1);
    display.mouseUp (mouseEventAt (display, {20.0f, 20.0f}, {}));
    EXPECT_EQ (display.getSelectedSet(), -1);
    display.mouseExit (mouseEventAt (display, {20.0f, 20.0f}, {}));
    EXPECT_FALSE (display.isHovering());
}

//==============================================================================
// Whatever moves the parameters (host automation, a program change), the displays show the parameter values.

/** Expected display values, from the parameters: envelope fractions of the maxima, fc = 10^(cutoff / 1) / 10,
    q = (Q - 0.01) / 0.99, the wave index, and the LFO phase fmod(1 - offset, 1) when retrigger is on. */
void expectDisplaysShowTheParameters (QuvexSynthAudioProcessor& processor, QuvexSynthAudioProcessorEditor& editor)
{
    for (int set = 0; set < 2; ++set)
    {
        const auto s = set == 0 ? juce::String() : juce::String ("2");
        const auto value = [&] (const juce::String& id) { return (double) valueOf (processor, id.toRawUTF8()); };

        const struct
        {
            ADSRGui& display;
            const char* ids[4];
        } envelopes[] = {{editor.ampEnvelopeDisplay, {"attackEnvAmp", "decayEnvAmp", "sustainEnvAmp", "releaseEnvAmp"}},
                         {editor.filterEnvelopeDisplay,
                          {"attackEnvFlter", "decayEnnvFilter", "sustainEnvFilter", "releaseEnvFilter"}}};
        for (const auto& envelope : envelopes)
        {
            const auto& curve = envelope.display.getCurve (set);
            EXPECT_NEAR (curve.attack, value (envelope.ids[0] + s) / 5.0, 1.0e-6) << set;
            EXPECT_NEAR (curve.decay, value (envelope.ids[1] + s) / 2.0, 1.0e-6) << set;
            EXPECT_NEAR (curve.sustain, value (envelope.ids[2] + s) / 1.0, 1.0e-6) << set;
            EXPECT_NEAR (curve.release, value (envelope.ids[3] + s) / 5.0, 1.0e-6) << set;
        }

        const auto& filter = editor.filterResponseDisplay.getCurve (set);
        EXPECT_NEAR (filter.fc, std::pow (10.0, value ("cutoff" + s)) / 10.0, 1.0e-6) << set;
        EXPECT_NEAR (filter.q, (value ("q" + s) - 0.01) / 0.99, 1.0e-6) << set;
        EXPECT_EQ (filter.filterType, (int) value ("ftype" + s)) << set;

        EXPECT_EQ (editor.oscWaveDisplay.getTrace (set).waveIndex, (int) value ("waveselect" + s)) << set;

        // Both LFO tab sets show their first page: LFO 1 of each set.
        const auto prefix = set == 0 ? juce::String() : juce::String ("_2");
        const auto& lfo = editor.lfoWaveDisplay.getTrace (set);
        EXPECT_EQ (lfo.waveIndex, (int) value (prefix + "lfotypr")) << set;
        const double offset = value (prefix + "lforetrigger") != 0.0 ? value (prefix + "lfooffset") : 0.0;
        EXPECT_NEAR (lfo.phase, std::fmod (1.0 - offset, 1.0), 1.0e-6) << set;
    }
}

TEST_F (DisplayEditing, DisplaysFollowHostAutomationAndProgramChanges)
{
    expectDisplaysShowTheParameters (processor, *editor);

    for (const auto& [id, v] : std::initializer_list<std::pair<const char*, float>>{{"attackEnvAmp2", 3.0f},
                                                                                    {"sustainEnvFilter", 0.25f},
                                                                                    {"cutoff", 0.3f},
                                                                                    {"q2", 0.8f},
                                                                                    {"ftype2", 2.0f},
                                                                                    {"waveselect", 4.0f},
                                                                                    {"_2lfotypr", 3.0f},
                                                                                    {"_2lfooffset", -0.2f},
                                                                                    {"_2lforetrigger", 1.0f}})
        setValue (processor, id, v);
    expectDisplaysShowTheParameters (processor, *editor);
    EXPECT_EQ (editor->oscWaveDisplay.getTrace (0).caption.getText(), "Noise");
    EXPECT_EQ (editor->lfoWaveDisplay.getTrace (1).caption.getText(), "Square");

    // Automation from the audio thread reaches the knobs, and so the displays, through the message loop.
    std::thread host ([this] { setValue (processor, "releaseEnvAmp", 4.0f); });
    host.join();
    pumpMessages();
    expectDisplaysShowTheParameters (processor, *editor);

    for (const int row : {3, 17, 30})
        processor.addFactoryProgram (row);
    for (int program = 1; program <= 3; ++program)
    {
        processor.setCurrentProgram (program);
        pumpMessages();
        expectDisplaysShowTheParameters (processor, *editor);
    }
}
} // namespace
