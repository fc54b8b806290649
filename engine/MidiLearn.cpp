/*
 * Maps MIDI controllers to targets and carries what arrives over to a dispatcher through atomics
 * alone. Each controller slot holds one packed assignment, or 0 when empty. processMidi and
 * handleController only store into atomics (pending values, steps, a program, a learned
 * controller) and raise anyPending. dispatchPending swaps each of these back to 0 and hands it to
 * the Receiver's callbacks, so each is delivered once. armLearn arms learning, and the next
 * unreserved controller message takes the armed target.
 */
#include "engine/MidiLearn.h"

namespace
{
// These pedal controllers are excluded by isReserved, so they can never be learned or assigned.
constexpr int sustainPedal = 64;
constexpr int sostenutoPedal = 66;
constexpr int softPedal = 67;
constexpr int stepThreshold = 64; // a program-step controller steps once each time it rises past this
// Bit 16 of the armed word sits above the 16 bits of the biased target and asks to learn the
// sending channel.
constexpr int ownChannelFlag = 1 << 16;
} // namespace

bool MidiLearn::isReserved (int controller) noexcept
{
    // Anything outside 0..numControllers-1 is reserved too, which keeps slot indices in range for
    // every path that checks here first.
    return controller < 0 || controller >= numControllers || controller == sustainPedal ||
           controller == sostenutoPedal || controller == softPedal;
}

//==============================================================================
bool MidiLearn::assign (int controller, int channel, int target) noexcept
{
    // Targets below nextProgramTarget are refused; negative targets that pass are program steps,
    // handled in handleController.
    if (isReserved (controller) || target == noTarget || target < nextProgramTarget)
        return false;
    // Forgetting first leaves each target on at most one controller, and the store below replaces
    // whatever that controller held.
    forget (target);
    slots[(size_t) controller].store (pack (juce::jlimit (0, 16, channel), target), std::memory_order_release);
    return true;
}

void MidiLearn::forget (int target) noexcept
{
    // Clears every slot that names the target, not just the first one found.
    for (auto& slot : slots)
        if (const int packed = slot.load (std::memory_order_acquire); packed != 0 && targetOf (packed) == target)
            slot.store (0, std::memory_order_release);
}

void MidiLearn::forgetAll() noexcept
{
    for (auto& slot : slots)
        slot.store (0, std::memory_order_release);
}

MidiLearn::Assignment MidiLearn::findTarget (int target) const noexcept
{
    for (int controller = 0; controller < numControllers; ++controller)
        if (const int packed = slots[(size_t) controller].load (std::memory_order_acquire);
            packed != 0 && targetOf (packed) == target)
            return {controller, channelOf (packed), target};
    return {};
}

MidiLearn::Assignment MidiLearn::findController (int controller) const noexcept
{
    // An out-of-range controller gives an empty Assignment instead of indexing past the slots.
    if (!juce::isPositiveAndBelow (controller, numControllers))
        return {};
    const int packed = slots[(size_t) controller].load (std::memory_order_acquire);
    return packed != 0 ? Assignment{controller, channelOf (packed), targetOf (packed)} : Assignment{};
}

void MidiLearn::setChannel (int target, int channel) noexcept
{
    // Reassigns the same controller with the new channel; a target with no controller stays
    // without one.
    if (const auto assignment = findTarget (target); assignment.isValid())
        assign (assignment.controller, channel, target);
}

void MidiLearn::armLearn (int target, bool learnOwnChannel) noexcept
{
    // Overwrites any earlier arm, so only the last target armed is learned; the biased target is
    // cut to 16 bits so the flag bit stays separate.
    armed.store (((target + targetBias) & 0xffff) | (learnOwnChannel ? ownChannelFlag : 0), std::memory_order_release);
}

int MidiLearn::getArmedTarget() const noexcept
{
    const int packed = armed.load (std::memory_order_acquire);
    return packed != 0 ? targetOf (packed) : noTarget;
}

void MidiLearn::dispatchPending (const Receiver& receiver)
{
    // Clearing the flag before reading means that a store made while this runs raises it again,
    // and that store is delivered on the next call.
    if (!anyPending.exchange (false, std::memory_order_acq_rel))
        return;

    if (const int learned = learnedController.exchange (0, std::memory_order_acq_rel); learned != 0)
    {
        // Undoes handleController's packing: controller + 1 in bits 0..7, channel in bits 8..12,
        // and the biased target from bit 16.
        const Assignment assignment{(learned & 0xff) - 1, (learned >> 8) & 0x1f, (learned >> 16) - targetBias};
        // The learned assignment goes through assign, so a refused target is not stored and
        // learned is not called.
        if (assign (assignment.controller, assignment.channel, assignment.target) && receiver.learned)
            receiver.learned (assignment);
    }

    for (int controller = 0; controller < numControllers; ++controller)
    {
        // Values are stored as value + 1, so 0 means nothing is pending; a stored 128 gives 127 /
        // 127 = 1.0, and a stored 1 gives 0.0.
        const int value = pendingValues[(size_t) controller].exchange (0, std::memory_order_acq_rel);
        if (value == 0)
            continue;
        const int packed = slots[(size_t) controller].load (std::memory_order_acquire);
        // The slot is read again here, so a controller reassigned to a step target since its value
        // arrived delivers nothing.
        if (packed != 0 && targetOf (packed) >= 0 && receiver.moved)
            receiver.moved (targetOf (packed), (float) (value - 1) / 127.0f);
    }

    // Steps accumulate: three forward presses give 3, while one back and one forward press cancel
    // to 0 and call nothing.
    if (const int steps = pendingSteps.exchange (0, std::memory_order_acq_rel); steps != 0 && receiver.stepPrograms)
        receiver.stepPrograms (steps);

    // Programs are stored plus one so that program 0 differs from nothing pending; only the last
    // one received is delivered.
    if (const int program = pendingProgram.exchange (0, std::memory_order_acq_rel);
        program != 0 && receiver.programChange)
        receiver.programChange (program - 1);
}

//==============================================================================
void MidiLearn::processMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        // Messages under two bytes are skipped before data[1] is read, and a controller message
        // also needs its third byte.
        if (metadata.numBytes < 2)
            continue;
        const int status = data[0] & 0xf0;
        const int channel = (data[0] & 0x0f) + 1;
        // Data bytes are masked to 7 bits, so controller numbers and values stay in 0..127.
        if (status == 0xb0 && metadata.numBytes >= 3)
            handleController (channel, data[1] & 0x7f, data[2] & 0x7f);
        else if (status == 0xc0 && respondsToProgramChange())
        {
            pendingProgram.store ((data[1] & 0x7f) + 1, std::memory_order_release);
            anyPending.store (true, std::memory_order_release);
        }
    }
}

void MidiLearn::handleController (int channel, int controller, int value) noexcept
{
    if (isReserved (controller))
        return;

    // The exchange disarms in the same step, so only one controller message takes an armed target,
    // and that message moves nothing.
    if (const int request = armed.exchange (0, std::memory_order_acq_rel); request != 0)
    {
        const int learnChannel = (request & ownChannelFlag) != 0 ? channel : anyChannel;
        // Adding 1 to the controller keeps the word nonzero even for controller 0.
        learnedController.store ((controller + 1) | (learnChannel << 8) | ((request & 0xffff) << 16),
                                 std::memory_order_release);
        anyPending.store (true, std::memory_order_release);
        return;
    }

    const int packed = slots[(size_t) controller].load (std::memory_order_acquire);
    // A slot bound to anyChannel follows every channel; any other slot needs the message's own
    // channel.
    if (packed == 0 || (channelOf (packed) != anyChannel && channelOf (packed) != channel))
        return;

    const int target = targetOf (packed);
    if (target >= 0)
    {
        // Only the latest value survives until dispatchPending reads it.
        pendingValues[(size_t) controller].store (value + 1, std::memory_order_release);
    }
    else
    {
        // A button sends a high value when pressed and a low one when let go: one step per press.
        auto& held = stepHeld[(size_t) controller];
        // stepHeld detects the edge: values 100 then 120 give one step, and a value below 64
        // rearms it. A target equal to nextProgramTarget steps forward, and any other negative
        // target steps back.
        const bool high = value >= stepThreshold;
        if (high && !held)
            pendingSteps.fetch_add (target == nextProgramTarget ? 1 : -1, std::memory_order_acq_rel);
        held = high;
        // A low value only rearms the button and queues nothing, so anyPending is left as it is.
        if (!high)
            return;
    }
    anyPending.store (true, std::memory_order_release);
}
