#include "engine/HostParameterSync.h"

#include <cmath>

namespace
{
/** Two 0..1 values closer than this are the same value rounded differently on its way through the
    parameter's range and back (a few float steps; a parameter given 0.3 may read 0.30000004 after). No
    host shows the difference, and telling it would only repeat a value it already has. */
constexpr float roundingTolerance = 1.0e-6f;

bool isOnMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

/** The 0..1 value of what the parameter plays: its value put onto its own steps. */
float heldValue (const juce::AudioProcessorParameter& parameter)
{
    const float value = parameter.getValue();
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertTo0to1 (ranged->convertFrom0to1 (value));
    return value;
}
} // namespace

HostParameterSync::~HostParameterSync()
{
    stopTimer();
    cancelPendingUpdate();
    if (owner != nullptr)
        owner->removeListener (this);
}

void HostParameterSync::attach (juce::AudioProcessor& processor)
{
    jassert (owner == nullptr);
    owner = &processor;
    const auto& parameters = processor.getParameters();
    numParameters = parameters.size();
    writtenSinceTold = std::make_unique<std::atomic<bool>[]> ((size_t) numParameters);
    const bool formatRoundsWrites = processor.wrapperType == juce::AudioProcessor::wrapperType_LV2;
    hostLearnsFromNotifications = processor.wrapperType == juce::AudioProcessor::wrapperType_LV2;
    for (auto* parameter : parameters)
    {
        // Floats with an interval report themselves as continuous but round like the others.
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        const bool stepped = parameter->getNumSteps() < juce::AudioProcessor::getDefaultNumParameterSteps() ||
                             (ranged != nullptr && ranged->getNormalisableRange().interval > 0.0f);
        hostCopyUnseen.push_back (formatRoundsWrites && stepped);
    }
    processor.addListener (this);
}

void HostParameterSync::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    if (parameterIndex >= 0 && parameterIndex < numParameters)
        writtenSinceTold[(size_t) parameterIndex].store (true, std::memory_order_relaxed);
}

void HostParameterSync::tellHost (int index, juce::AudioProcessorParameter& parameter, float normalisedValue,
                                  bool valueDiffers)
{
    const bool hostMayDiffer = valueDiffers || hostCopyUnseen[(size_t) index] ||
                               writtenSinceTold[(size_t) index].load (std::memory_order_relaxed);
    if (!hostMayDiffer)
        return;
    // No gesture: this is not a user's edit, and hosts would record one as automation.
    parameter.setValueNotifyingHost (normalisedValue);
    // Cleared after telling: the notification just sent comes back through the listener.
    writtenSinceTold[(size_t) index].store (false, std::memory_order_relaxed);
}

void HostParameterSync::setAndTell (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    jassert (isOnMessageThread());
    const int index = parameter.getParameterIndex();
    if (owner == nullptr || index < 0 || index >= numParameters)
    {
        parameter.setValueNotifyingHost (normalisedValue);
        return;
    }
    tellHost (index, parameter, normalisedValue, std::abs (parameter.getValue() - normalisedValue) > roundingTolerance);
}

void HostParameterSync::tellHostAfterRestore()
{
    if (owner == nullptr)
        return;
    if (isOnMessageThread())
    {
        cancelPendingUpdate();
        tellHostNow();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void HostParameterSync::tellHostNow()
{
    const auto& parameters = owner->getParameters();
    for (int i = 0; i < juce::jmin (numParameters, parameters.size()); ++i)
    {
        auto& parameter = *parameters.getUnchecked (i);
        const float value = parameter.getValue();
        const float held = heldValue (parameter);
        const bool stale = std::abs (value - held) > roundingTolerance;
        tellHost (i, parameter, stale ? held : value, stale);
    }
}

void HostParameterSync::announceAllValues()
{
    if (owner == nullptr || !hostLearnsFromNotifications)
        return;
    announcementRequested.store (true, std::memory_order_release);
    constexpr int pollIntervalMs = 5; // well below a block at any usual block size
    startTimer (pollIntervalMs);
}

void HostParameterSync::timerCallback()
{
    const auto blocks = blocksProcessed.load (std::memory_order_relaxed);
    if (announcementRequested.exchange (false, std::memory_order_acq_rel))
        nextToAnnounce = 0; // (again) from the start: every value as it is now
    else if (nextToAnnounce < 0 || blocks == blocksAtLastAnnouncement)
        return; // the last share has not gone out yet

    // Notifications without a change: the parameter state and the editor's controls see their own value
    // again and do nothing; the wrapper flags each parameter for one patch:Set after the next block.
    const auto& parameters = owner->getParameters();
    const int count = juce::jmin (numParameters, parameters.size());
    const int end = juce::jmin (count, nextToAnnounce + announceChunk);
    for (int i = nextToAnnounce; i < end; ++i)
    {
        auto& parameter = *parameters.getUnchecked (i);
        parameter.sendValueChangedMessageToListeners (parameter.getValue());
        writtenSinceTold[(size_t) i].store (false, std::memory_order_relaxed);
    }
    blocksAtLastAnnouncement = blocks;
    nextToAnnounce = end < count ? end : -1;
    if (nextToAnnounce < 0 && !announcementRequested.load (std::memory_order_acquire))
        stopTimer();
}
