// The shipped plug-ins' editors opened and closed again and again through JUCE's hosting classes while a
// second thread renders with notes and automation, as a host does when the user shows and hides the
// plug-in's window during playback: nothing crashes, the audio stays finite, processBlock allocates
// nothing more with an editor coming and going, and every window the editor made (such as the routing
// window it owns) leaves the desktop with it.

#include "DesktopWindows.h"
#include "HostSession.h"
#include "InstanceLifecycle.h"
#include "support/HeadlessDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace host_validation;

namespace
{
constexpr int openCloseCycles = 50;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int openMilliseconds = 40;     // each editor stays open this long with its timers running
constexpr int firstOpenTimeoutMs = 5000; // the first view may take a while to attach
constexpr int smallestEditorWidth = 920; // the editor's minimum width: anything smaller is not the editor

/** Renders blocks with notes and automation on its own thread, as a host's audio callback does. */
class Renderer
{
public:
    explicit Renderer (Session& sessionToRender) : session (sessionToRender)
    {
        for (const auto* id : {"cutoff", "volumegen", "oscpan", "attackEnvAmp", "ring", "releaseEnvAmp"})
        {
            const auto found = session.parameters().byId.find (id);
            if (found != session.parameters().byId.end())
                automated.push_back (found->second);
        }
        thread = std::thread ([this] { run(); });
    }

    ~Renderer() { stopAndWait(); }

    void stopAndWait()
    {
        stop.store (true);
        if (thread.joinable())
            thread.join();
    }

    /** From now on the blocks count as measured (the warm-up is over). */
    void startMeasuring() { measuring.store (true); }

    size_t numAutomated() const { return automated.size(); }
    const RenderStats& warmUpStats() const { return warmUp; }     // after stopAndWait
    const RenderStats& measuredStats() const { return measured; } // after stopAndWait

private:
    void run()
    {
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        juce::Random random (5);
        for (int block = 0; !stop.load(); ++block)
        {
            midi.clear();
            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + random.nextInt (24), (juce::uint8) 100), 0);
            if (block % 16 == 11)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            for (auto* parameter : automated)
                parameter->setValue (random.nextFloat());
            session.processBlock (blockSize, midi, measuring.load() ? measured : warmUp);
            // About twice real time: the message thread gets its share of the machine.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    Session& session;
    std::vector<juce::AudioProcessorParameter*> automated;
    std::atomic<bool> stop{false}, measuring{false};
    RenderStats warmUp, measured;
    std::thread thread;
};

class EditorStressTest : public testing::TestWithParam<Format>
{
};

TEST_P (EditorStressTest, OpensAndClosesFiftyTimesWhileAnotherThreadRenders)
{
    test_support::tolerateXErrorsLikeAHost();
    ASSERT_GE (countOwnTopLevelWindows(), 0) << "no X display: the editor cannot be opened";
    Session session (GetParam(), sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    ASSERT_TRUE (session.plugin().hasEditor());

    auto& desktop = juce::Desktop::getInstance();
    int desktopBaseline = -1, xWindowBaseline = -1;
    Renderer renderer (session);
    ASSERT_GT (renderer.numAutomated(), 0u);

    for (int cycle = 0; cycle < openCloseCycles; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (session.plugin().createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "cycle " << cycle;
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // The plug-in's own view sizes the host's window once it is attached.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) firstOpenTimeoutMs;
        do
            pumpMessages (openMilliseconds);
        while (editor->getWidth() < smallestEditorWidth && juce::Time::getMillisecondCounter() < deadline);
        EXPECT_GE (editor->getWidth(), smallestEditorWidth)
            << "cycle " << cycle << ": the plug-in's editor did not show";
        pumpMessages (openMilliseconds); // settled: no resize of the embedded view is under way

        deleteEditorAfterPendingMessages (std::move (editor));
        pumpMessages (20);
        EXPECT_EQ (session.plugin().getActiveEditor(), nullptr);

        // The first cycle makes what a host keeps for good (its own helper windows); every later one must
        // end with the same desktop.
        if (cycle == 0)
        {
            desktopBaseline = desktop.getNumComponents();
            xWindowBaseline = countOwnTopLevelWindows();
            renderer.startMeasuring();
            // QUVEX_HOST_TRAP_ALLOCATIONS=1 stops a debugger at the first allocation after the warm-up.
            session.trapAllocations (std::getenv ("QUVEX_HOST_TRAP_ALLOCATIONS") != nullptr);
            continue;
        }
        ASSERT_EQ (desktop.getNumComponents(), desktopBaseline) << "a host window stayed after editor " << cycle + 1;
        ASSERT_EQ (countOwnTopLevelWindows(), xWindowBaseline)
            << "a window stayed on the desktop after editor " << cycle + 1 << " closed";
    }

    renderer.stopAndWait();
    session.trapAllocations (false);
    const auto& measured = renderer.measuredStats();
    std::cout << "[ editor stress ] " << formatName (GetParam()) << ": " << measured.blocks
              << " blocks rendered during " << openCloseCycles - 1 << " open/close cycles, " << measured.allocations
              << " allocations in processBlock" << std::endl;
    EXPECT_GT (measured.blocks, 0u);
    EXPECT_TRUE (renderer.warmUpStats().finite && measured.finite);
    if (allocationCountingAvailable())
    {
        EXPECT_EQ (measured.allocations, 0u) << "processBlock allocated while editors opened and closed";
    }
}

std::string formatCaseName (const testing::TestParamInfo<Format>& caseInfo)
{
    return formatName (caseInfo.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P (HostEditor, EditorStressTest, testing::Values (Format::vst3, Format::lv2), formatCaseName);
} // namespace
