// Playing from a controller: learned controller assignments, MIDI program changes and program stepping, as a
// processor in a host meets them (MIDI in processBlock, the message thread applying what arrived).

#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace test_support;

namespace
{
constexpr int blockSize = 64;

/** Runs one block carrying `messages` and lets the message thread apply what the block handed over. */
void play (QuvexSynthAudioProcessor& processor, std::initializer_list<juce::MidiMessage> messages)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent (message, 0);
    processor.processBlock (buffer, midi);
    processor.dispatchMidiMessages();
}

juce::MidiMessage cc (int controller, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

juce::MemoryBlock saveState (QuvexSynthAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (QuvexSynthAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

std::vector<float> allValues (QuvexSynthAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** Counts what the host hears: value changes and the gestures around them. */
struct HostEar : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changed.push_back (index);
        changedInsideGesture = changedInsideGesture && openGestures > 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++openGestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { --openGestures; }

    std::vector<int> changed;
    int openGestures = 0;
    bool changedInsideGesture = true;
};
} // namespace

TEST (MidiLearn, LearningBindsReplacesAndUnbinds)
{
    MidiLearn learn;
    const auto arriving = [&learn] (int controller, int channel)
    {
        juce::MidiBuffer midi;
        midi.addEvent (cc (controller, 10, channel), 0);
        learn.processMidi (midi);
        learn.dispatchPending ({});
    };

    learn.armLearn (7);
    arriving (74, 3);
    EXPECT_EQ (learn.findTarget (7).controller, 74);
    EXPECT_EQ (learn.findTarget (7).channel, MidiLearn::anyChannel);
    EXPECT_EQ (learn.getArmedTarget(), MidiLearn::noTarget) << "one controller per request";

    // Learning again moves the parameter to the new controller; the old one is free.
    learn.armLearn (7, true);
    arriving (20, 5);
    EXPECT_EQ (learn.findTarget (7).controller, 20);
    EXPECT_EQ (learn.findTarget (7).channel, 5);
    EXPECT_FALSE (learn.findController (74).isValid());

    // A controller taken by another parameter leaves the first one.
    learn.armLearn (9);
    arriving (20, 1);
    EXPECT_EQ (learn.findController (20).target, 9);
    EXPECT_FALSE (learn.findTarget (7).isValid());

    // Pedals and channel-mode messages are the instrument's own and are never learned.
    learn.armLearn (11);
    for (const int reserved : {64, 66, 67, 120, 123})
        arriving (reserved, 1);
    EXPECT_FALSE (learn.findTarget (11).isValid());
    EXPECT_EQ (learn.getArmedTarget(), 11);

    learn.forget (9);
    EXPECT_FALSE (learn.findController (20).isValid());
}

TEST (MidiLearn, ABoundControllerMovesItsParameterAcrossTheRangeAndTheHostHearsIt)
{
    QuvexSynthAudioProcessor processor;
    HostEar ear;
    processor.addListener (&ear);

    // A continuous knob, a stepped one (1 ... 16 bits) and a list (twelve notes).
    struct Case
    {
        const char* id;
        int controller;
        float atZero, atTop; // real units for controller values 0 and 127
        float atMiddle;      // for 64, or NaN: where host automation puts 64 / 127 on the knob's own curve
    };
    const Case cases[] = {{"cutoff", 21, 0.001f, 1.0f, std::nanf ("")},
                          {"BITDECIMATOR", 22, 1.0f, 16.0f, 9.0f},
                          {"RINGMUSICALNOTE", 23, 0.0f, 11.0f, 6.0f}};
    for (const auto& c : cases)
    {
        const int target = processor.midiTargetOf (c.id);
        ASSERT_TRUE (processor.midiLearn.assign (c.controller, MidiLearn::anyChannel, target)) << c.id;
        const auto* handle = processor.getHandle (c.id);
        const float middle = std::isnan (c.atMiddle)
                                 ? processor.valueTreeState.getParameter (c.id)->convertFrom0to1 (64.0f / 127.0f)
                                 : c.atMiddle;
        for (const auto& [value, expected] : {std::pair{0, c.atZero}, {64, middle}, {127, c.atTop}, {0, c.atZero}})
        {
            ear.changed.clear();
            const float before = handle->load();
            play (processor, {cc (c.controller, value, 9)});
            EXPECT_NEAR (handle->load(), expected, 1.0e-5f) << c.id << " at " << value;
            EXPECT_EQ (ear.changed, before != expected ? std::vector<int> ({target}) : std::vector<int>())
                << c.id << " at " << value;
        }
    }
    EXPECT_TRUE (ear.changedInsideGesture);
    EXPECT_EQ (ear.openGestures, 0);

    // An assignment on one channel ignores the others.
    processor.setMidiChannel (processor.midiTargetOf ("cutoff"), 2);
    play (processor, {cc (21, 127, 1)});
    EXPECT_NEAR (processor.getHandle ("cutoff")->load(), 0.001f, 1.0e-6f);
    play (processor, {cc (21, 127, 2)});
    EXPECT_NEAR (processor.getHandle ("cutoff")->load(), 1.0f, 1.0e-6f);
    EXPECT_EQ (processor.describeMidiAssignment (processor.midiTargetOf ("cutoff")), "CC 21, ch 2");
    EXPECT_EQ (processor.describeMidiAssignment (processor.midiTargetOf ("BITDECIMATOR")), "CC 22, ch any");
    processor.removeListener (&ear);
}

TEST (MidiLearn, AssignmentsSurviveAStateRoundTripAndAnOlderStateHasNone)
{
    QuvexSynthAudioProcessor saved;
    const int cutoff = saved.midiTargetOf ("cutoff");
    saved.learnMidi (cutoff);
    play (saved, {cc (74, 100, 4)});
    saved.setMidiChannel (cutoff, 4);
    saved.midiLearn.assign (80, MidiLearn::anyChannel, MidiLearn::nextProgramTarget);
    saved.setRespondToProgramChange (false);
    const auto state = saveState (saved);

    QuvexSynthAudioProcessor restored;
    restore (restored, state);
    EXPECT_EQ (restored.describeMidiAssignment (restored.midiTargetOf ("cutoff")), "CC 74, ch 4");
    EXPECT_EQ (restored.midiLearn.findController (80).target, MidiLearn::nextProgramTarget);
    EXPECT_FALSE (restored.midiLearn.respondsToProgramChange());

    // A state saved before controllers could be learned: no assignment, and program changes ignored as then.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    xml->deleteAllChildElementsWithTagName ("midiLearn");
    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary (*xml, older);
    QuvexSynthAudioProcessor fresh;
    EXPECT_TRUE (fresh.midiLearn.respondsToProgramChange()) << "a new instance answers program changes";
    fresh.midiLearn.assign (30, MidiLearn::anyChannel, fresh.midiTargetOf ("cutoff"));
    restore (fresh, older);
    EXPECT_FALSE (fresh.midiLearn.findController (30).isValid());
    EXPECT_FALSE (fresh.midiLearn.findTarget (fresh.midiTargetOf ("cutoff")).isValid());
    EXPECT_FALSE (fresh.midiLearn.respondsToProgramChange());
}

TEST (MidiLearn, ProgramChangeGivesTheValuesOfTheHostProgramOneHigher)
{
    QuvexSynthAudioProcessor reference;
    ASSERT_GE (reference.getNumPrograms(), 5);
    reference.setCurrentProgram (4);

    QuvexSynthAudioProcessor played;
    play (played, {juce::MidiMessage::programChange (1, 3)});
    EXPECT_EQ (allValues (played), allValues (reference));
    EXPECT_EQ (played.getCurrentProgram(), 4);

    // With the setting off a program change changes nothing.
    QuvexSynthAudioProcessor ignoring;
    ignoring.setRespondToProgramChange (false);
    const auto before = allValues (ignoring);
    play (ignoring, {juce::MidiMessage::programChange (1, 3)});
    EXPECT_EQ (allValues (ignoring), before);
    EXPECT_EQ (ignoring.getCurrentProgram(), 0);
}

TEST (MidiLearn, SteppingWrapsAtBothEnds)
{
    QuvexSynthAudioProcessor processor;
    const int last = processor.getNumPrograms() - 1;
    ASSERT_GE (last, 2);
    struct Step
    {
        int from, steps, to;
    };
    for (const auto& step : {Step{1, -1, last}, Step{last, 1, 1}, Step{2, 1, 3}, Step{0, 1, 1}, Step{0, -1, last}})
    {
        // Program 0 ("Init") is where a new instance starts.
        QuvexSynthAudioProcessor stepping;
        if (step.from > 0)
            stepping.setCurrentProgram (step.from);
        stepping.stepProgram (step.steps);
        EXPECT_EQ (stepping.getCurrentProgram(), step.to) << step.from << " by " << step.steps;
    }

    // Learned "next" and "previous" controllers step once per press (high value), not on release.
    processor.setCurrentProgram (1);
    processor.midiLearn.assign (80, MidiLearn::anyChannel, MidiLearn::nextProgramTarget);
    processor.midiLearn.assign (81, MidiLearn::anyChannel, MidiLearn::previousProgramTarget);
    play (processor, {cc (80, 127), cc (80, 0), cc (80, 127), cc (80, 0)});
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    play (processor, {cc (81, 127), cc (81, 127)});
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}
