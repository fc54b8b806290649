#pragma once

// The host keeps its own copy of every parameter's 0..1 value: what it shows, records and sends back.
// After a state restore or a program change that copy must be the plug-in's value again, and the host
// must hear of exactly the parameters whose copy may be stale, not of all 510 each time.
//
// A copy can be stale without the plug-in's value changing. A switch that a host set to 0.3 plays "off"
// and a restore to "off" changes nothing in the plug-in, yet the host still holds 0.3. Three cases:
// - the parameter holds the host's raw value (JUCE's switches keep what was written);
// - the host wrote the parameter since it was last told its value (seen through the processor's change
//   notifications: a VST3 host's writes arrive unrounded, so a write between two steps is seen);
// - the plug-in format rounds a host's write before the parameter sees it and drops a write that rounds
//   to the value already held (JUCE's LV2 client): for stepped parameters the plug-in cannot know what
//   the host holds, so after a restore or program change their value is always sent.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class HostParameterSync : private juce::AudioProcessorListener, private juce::AsyncUpdater, private juce::Timer
{
public:
    HostParameterSync() = default;
    ~HostParameterSync() override;

    /** Starts following the processor's parameters. Call once, after every parameter has been created. */
    void attach (juce::AudioProcessor& processor);

    /** Gives the parameter the 0..1 value `normalisedValue` and tells the host when its copy may differ
        from it. A parameter already at that value (to within float rounding) whose host copy is known to
        be current is left alone. Message thread. */
    void setAndTell (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** After a state restore: tells the host of every parameter whose copy may differ from the value the
        plug-in holds, and puts a switch that holds a raw in-between value onto its step. Runs at once on
        the message thread; called on any other thread it is handed to the message thread. */
    void tellHostAfterRestore();

    /** Tells hosts that learn values only from the plug-in's change notifications every parameter's value:
        LV2 hosts, to which JUCE's wrapper sends a patch:Set after the next block for each parameter notified.
        Called after instantiation, a restore and a program change (an LV2 preset is one or the other), so
        that such a host shows what the plug-in holds rather than the Turtle's defaults or a stale copy. The
        values go out a share per block (announceChunk parameters), so that they fit a host's output buffer
        beside the block's MIDI. Other formats read the values themselves: for them it does nothing. Any
        thread but the audio thread; the notifications are made on the message thread. */
    void announceAllValues();

    /** The audio callback ran a block (the announcement's next share may go). Audio thread: one relaxed
        increment. */
    void blockProcessed() noexcept { blocksProcessed.fetch_add (1, std::memory_order_relaxed); }

    /** Parameters announced per block: 64 patch:Set messages take about 4 KiB of the host's buffer. */
    static constexpr int announceChunk = 64;

    /** Drops a notification still queued for the message thread and stops an announcement under way (the
        owner's teardown). Message thread. */
    void cancelPendingNotification()
    {
        cancelPendingUpdate();
        stopTimer();
    }

private:
    void tellHostNow();
    void tellHost (int index, juce::AudioProcessorParameter& parameter, float normalisedValue, bool valueDiffers);
    void handleAsyncUpdate() override { tellHostNow(); }
    /** Announces the next share of the parameters once a block has gone out since the last share. */
    void timerCallback() override;

    // Any thread, the audio thread included: one relaxed store, nothing else.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor* owner = nullptr;
    /** The host wrote the parameter (or was told of it) since the last time it was told its value. */
    std::unique_ptr<std::atomic<bool>[]> writtenSinceTold;
    /** Per parameter: true when the format rounds the host's writes of it before the plug-in sees them. */
    std::vector<bool> hostCopyUnseen;
    /** The format passes values to the host only as change notifications (LV2). */
    bool hostLearnsFromNotifications = false;
    std::atomic<bool> announcementRequested{false};
    std::atomic<std::uint64_t> blocksProcessed{0};
    int nextToAnnounce = -1;                    // message thread: the next parameter of the announcement, -1 when none
    std::uint64_t blocksAtLastAnnouncement = 0; // message thread
    int numParameters = 0;
};
