#pragma once

// Controllers played live: the table of learned controller assignments, the learn request, and the hand-over
// of what the audio thread reads from the host's MIDI (controller values, program changes, learned controllers)
// to the message thread, which applies it. The audio thread only reads and writes atomics here: it never
// allocates, locks or waits, and a burst of controller messages is coalesced to the latest value of each
// controller rather than queued.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

class MidiLearn
{
public:
    /** Controllers 0-119 can be learned (120-127 are the channel-mode messages). */
    static constexpr int numControllers = 120;
    /** Targets besides the parameters (which are their index, 0 and up). */
    static constexpr int previousProgramTarget = -2;
    static constexpr int nextProgramTarget = -3;
    static constexpr int noTarget = -1;
    /** Channel of an assignment that answers on every channel. */
    static constexpr int anyChannel = 0;

    struct Assignment
    {
        int controller = -1;      // 0-119, -1 for none
        int channel = anyChannel; // 1-16, or 0 for any
        int target = noTarget;    // parameter index, or one of the program-step targets
        bool isValid() const noexcept { return controller >= 0; }
    };

    /** True for the controllers that the instrument already answers (sustain, sostenuto, soft pedal) and the
        channel-mode messages: they cannot be learned. */
    static bool isReserved (int controller) noexcept;

    //==============================================================================
    // Message thread.

    /** Binds controller (on channel, 0 = any) to target: the controller leaves any other target, and the
        target leaves any other controller. A reserved or out-of-range controller binds nothing (false). */
    bool assign (int controller, int channel, int target) noexcept;
    /** Unbinds the target's controller, if it has one. */
    void forget (int target) noexcept;
    void forgetAll() noexcept;
    /** The assignment of target, or an invalid one. */
    Assignment findTarget (int target) const noexcept;
    /** The assignment of controller, or an invalid one. */
    Assignment findController (int controller) const noexcept;
    /** Changes the channel of target's assignment (0 = any); nothing when it has none. */
    void setChannel (int target, int channel) noexcept;

    /** The next learnable controller that arrives is bound to target (on its channel when learnOwnChannel,
        else on any). A second request replaces the first. */
    void armLearn (int target, bool learnOwnChannel = false) noexcept;
    void cancelLearn() noexcept { armed.store (0, std::memory_order_release); }
    /** The target waiting for a controller, or noTarget. */
    int getArmedTarget() const noexcept;

    /** Whether MIDI program changes select programs. Any thread. */
    void setRespondToProgramChange (bool shouldRespond) noexcept
    {
        respondToProgramChange.store (shouldRespond, std::memory_order_relaxed);
    }
    bool respondsToProgramChange() const noexcept { return respondToProgramChange.load (std::memory_order_relaxed); }

    /** What the audio thread handed over since the last call, in this order: a learned controller (bound before
        the call), the latest value (0-1) of every bound controller that moved with its target, the program
        steps, then the latest program change (0-127). */
    struct Receiver
    {
        std::function<void (const Assignment&)> learned;
        std::function<void (int target, float normalisedValue)> moved;
        std::function<void (int steps)> stepPrograms;
        std::function<void (int programNumber)> programChange;
    };
    void dispatchPending (const Receiver& receiver);

    //==============================================================================
    // Audio thread.

    /** Reads the block's controller and program-change messages. */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

private:
    void handleController (int channel, int controller, int value) noexcept;
    /** Packs an assignment into one atomic slot: 0 is empty. */
    static int pack (int channel, int target) noexcept { return ((target + targetBias) & 0xffff) | (channel << 16); }
    static int targetOf (int packed) noexcept { return (packed & 0xffff) - targetBias; }
    static int channelOf (int packed) noexcept { return (packed >> 16) & 0x1f; }
    static constexpr int targetBias = 8;

    // Each atomic holds 0 for "nothing".
    std::array<std::atomic<int>, numControllers> slots{};         // packed assignment per controller
    std::array<std::atomic<int>, numControllers> pendingValues{}; // latest 0-127 value + 1
    std::array<bool, numControllers> stepHeld{};                  // audio thread: a program-step controller is up
    std::atomic<int> armed{0};                                    // target + bias, bit 16: learn the channel
    std::atomic<int> learnedController{0};                        // controller + 1, channel << 8, target << 16
    std::atomic<int> pendingSteps{0};                             // program steps, + next, - previous
    std::atomic<int> pendingProgram{0};                           // program number + 1
    std::atomic<bool> anyPending{false};
    std::atomic<bool> respondToProgramChange{true};
};
