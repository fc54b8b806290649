// What the host hears after a state restore or a program change: every parameter whose host copy may
// differ from the plug-in's value, on the message thread, and nothing for the others.

#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
/** Stands in for a plug-in wrapper: records every parameter change the host is told of, and the thread. */
class HostEar : public juce::AudioProcessorListener
{
public:
    explicit HostEar (juce::AudioProcessor& processorToHear) : processor (processorToHear)
    {
        processor.addListener (this);
    }
    ~HostEar() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        heard[parameter != nullptr ? parameter->paramID : juce::String (index)] = value;
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        offMessageThread = offMessageThread || messageManager == nullptr || !messageManager->isThisTheMessageThread();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** Parameter identifier -> last value told, since the last call. */
    std::map<juce::String, float> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (heard, {});
    }

    bool offMessageThread = false;

private:
    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::map<juce::String, float> heard;
};

juce::MemoryBlock saveState (QuvexSynthAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (QuvexSynthAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

juce::AudioProcessorParameter& parameter (QuvexSynthAudioProcessor& p, const char* id)
{
    auto* found = p.valueTreeState.getParameter (id);
    EXPECT_NE (found, nullptr) << id;
    return *found;
}

/** How hosts write: a VST3 wrapper passes the raw value on with a notification, other wrappers may set it
    silently. Both leave a switch holding the raw value and a stepped parameter on its step. */
void writeAsHost (QuvexSynthAudioProcessor& p, const char* id, float normalised, bool notifying)
{
    auto& target = parameter (p, id);
    if (notifying)
        target.setValueNotifyingHost (normalised);
    else
        target.setValue (normalised);
}

void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

TEST (HostParameterSync, RestoreTellsTheHostOnlyOfStaleCopies)
{
    QuvexSynthAudioProcessor p;
    HostEar ear (p);
    const auto saved = saveState (p);

    // Nothing written, nothing changed: the host hears nothing.
    restore (p, saved);
    EXPECT_TRUE (ear.take().empty());

    writeAsHost (p, "LFOSYNC", 0.3f, false);         // switch, raw value kept, no notification
    writeAsHost (p, "PITCHMUSICALSET", 0.45f, true); // switch, raw value kept
    writeAsHost (p, "EFFECTCONN3-4", 0.3f, true);    // 0..1 step parameter: plays 0, the host holds 0.3
    writeAsHost (p, "CHORUSMIX", 0.25f, true);       // continuous: the restore changes it back
    ear.take();

    restore (p, saved);
    const auto heard = ear.take();
    const std::map<juce::String, float> expected{
        {"LFOSYNC", 0.0f}, {"PITCHMUSICALSET", 0.0f}, {"EFFECTCONN3-4", 0.0f}, {"CHORUSMIX", 1.0f}};
    EXPECT_EQ (heard, expected);
    for (const auto& [id, normalised] : expected)
        EXPECT_EQ (parameter (p, id.toRawUTF8()).getValue(), normalised) << id;

    // Everything is in step again: a second restore is silent.
    restore (p, saved);
    EXPECT_TRUE (ear.take().empty());
    EXPECT_FALSE (ear.offMessageThread);
}

TEST (HostParameterSync, RestoreOffTheMessageThreadTellsTheHostOnTheMessageThread)
{
    QuvexSynthAudioProcessor p;
    HostEar ear (p);
    const auto saved = saveState (p);
    writeAsHost (p, "FILTERAPPLYEFFECT", 0.2f, false);

    std::thread hostThread ([&] { restore (p, saved); });
    hostThread.join();
    EXPECT_FALSE (ear.offMessageThread);

    pumpMessages();
    const auto heard = ear.take();
    EXPECT_EQ (heard, (std::map<juce::String, float>{{"FILTERAPPLYEFFECT", 0.0f}}));
    EXPECT_EQ (parameter (p, "FILTERAPPLYEFFECT").getValue(), 0.0f);
    EXPECT_FALSE (ear.offMessageThread);
}

TEST (HostParameterSync, ProgramChangeTellsTheHostOnlyOfParametersThatMayDiffer)
{
    QuvexSynthAudioProcessor p;
    p.programs.clear();
    p.addFactoryProgram (0);
    p.addFactoryProgram (48);
    HostEar ear (p);

    p.setCurrentProgram (2);
    const auto firstChange = ear.take();
    EXPECT_GT (firstChange.size(), 10u);
    EXPECT_LT (firstChange.size(), (size_t) p.getParameters().size()) << "parameters already at the value were told";

    // The same program again: nothing differs, nothing to tell.
    p.setCurrentProgram (2);
    EXPECT_TRUE (ear.take().empty());

    // Parameters the host moved between their steps (still playing the program's values) are told again:
    // a switch (holds the raw value) and a step parameter (holds its step; only the write was seen).
    ASSERT_EQ (parameter (p, "DELAYSYNC").getValue(), 1.0f);
    ASSERT_EQ (parameter (p, "EFFECTCONN0-3").getValue(), 1.0f);
    writeAsHost (p, "DELAYSYNC", 0.7f, true);
    writeAsHost (p, "EFFECTCONN0-3", 0.8f, true);
    ear.take();
    p.setCurrentProgram (2);
    EXPECT_EQ (ear.take(), (std::map<juce::String, float>{{"DELAYSYNC", 1.0f}, {"EFFECTCONN0-3", 1.0f}}));
}
