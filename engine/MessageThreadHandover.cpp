#include "engine/MessageThreadHandover.h"

#include <atomic>

namespace
{
class HandedOverWork final : public juce::MessageManager::MessageBase
{
public:
    explicit HandedOverWork (std::function<void()> workIn) : work (std::move (workIn)) {}

    /** Whichever side claims the work first runs it; the other one leaves it alone. */
    bool claim() noexcept
    {
        bool expected = false;
        return claimed.compare_exchange_strong (expected, true, std::memory_order_acq_rel);
    }

    void runClaimed()
    {
        work();
        work = nullptr;
        finished.signal();
    }

    void messageCallback() override
    {
        if (claim())
            runClaimed();
    }

    juce::WaitableEvent finished;

private:
    std::function<void()> work;
    std::atomic<bool> claimed{false};
};
} // namespace

void runOnMessageThreadAndWait (std::function<void()> work, int patienceMs)
{
    // A caller holding the message manager's lock has the message thread waiting for it: posting to that
    // thread and waiting would stall for the whole patience, and no callback can run until the lock is
    // released, so the work runs here.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        work();
        return;
    }

    const juce::MessageManager::MessageBase::Ptr message = new HandedOverWork (std::move (work));
    auto& handover = static_cast<HandedOverWork&> (*message);
    if (message->post() && handover.finished.wait (patienceMs))
        return;

    if (handover.claim())
        handover.runClaimed();
    else
        handover.finished.wait(); // taken up just now: it is running on the message thread
}
