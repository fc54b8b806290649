// The editor opened and closed again and again while another thread renders with notes and automation, as
// a host does when the user shows and hides the plug-in's window during playback. In the sanitizer run
// (AddressSanitizer) this proves that no open/close cycle leaks or touches freed memory; here it proves
// that none crashes, that audio stays finite, and that no window (such as the routing window the editor
// owns) stays on the desktop after its editor has gone.

#include "gui/PluginEditor.h"
#include "support/HostDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr int numProcessorLifetimes = 5;
constexpr int editorsPerProcessor = 10; // 50 editors in all
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;
constexpr int openMilliseconds = 30; // time each editor stays open with its timers running

/** Renders blocks with notes and host automation on its own thread until stopped. */
class Renderer
{
public:
    explicit Renderer (QuvexSynthAudioProcessor& processorToRender) : processor (processorToRender)
    {
        for (const auto* id : {"cutoff", "volumegen", "oscpan", "attackEnvAmp", "ring", "releaseEnvAmp"})
            if (auto* parameter = processor.valueTreeState.getParameter (id))
                automated.push_back (parameter);
        thread = std::thread ([this] { run(); });
    }

    ~Renderer()
    {
        stop.store (true);
        thread.join();
    }

    int blocksRendered() const { return blocks.load(); }
    bool sawNonFinite() const { return nonFinite.load(); }
    size_t numAutomated() const { return automated.size(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (11);
        for (int block = 0; !stop.load(); ++block)
        {
            midi.clear();
            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + random.nextInt (24), (juce::uint8) 100), 0);
            if (block % 16 == 11)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            // Host automation arrives on the audio thread: the editor's attachments hear it there.
            for (auto* parameter : automated)
                parameter->setValueNotifyingHost (random.nextFloat());
            processor.processBlock (buffer, midi);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (!std::isfinite (buffer.getSample (c, i)))
                        nonFinite.store (true);
            blocks.fetch_add (1);
            // Roughly real time at 48 kHz: leaves the message thread its share of the machine.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    QuvexSynthAudioProcessor& processor;
    std::vector<juce::RangedAudioParameter*> automated;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> nonFinite{false};
    std::thread thread;
};

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (EditorStress, OpensAndClosesFiftyTimesWhileAudioRendersAndLeavesNoWindowBehind)
{
    test_support::tolerateXErrors();
    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();

    for (int lifetime = 0; lifetime < numProcessorLifetimes; ++lifetime)
    {
        auto processor = std::make_unique<QuvexSynthAudioProcessor>();
        processor->prepareToPlay (sampleRate, blockSize);
        {
            Renderer renderer (*processor);
            ASSERT_GT (renderer.numAutomated(), 0u);
            for (int cycle = 0; cycle < editorsPerProcessor; ++cycle)
            {
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                ASSERT_EQ (processor->getActiveEditor(), editor.get());
                editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                editor->setVisible (true);
                pump (openMilliseconds);
                EXPECT_TRUE (editor->isShowing());
                // Now and then the user leaves the colour selector open when closing the window.
                if (cycle % 3 == 0)
                {
                    auto* ours = dynamic_cast<QuvexSynthAudioProcessorEditor*> (editor.get());
                    ASSERT_NE (ours, nullptr);
                    ours->selectColourButton.triggerClick();
                    pump (openMilliseconds);
                    EXPECT_GT (desktop.getNumComponents(), windowsBefore + 1) << "the colour selector did not open";
                }

                editor.reset();
                pump (20);
                EXPECT_EQ (processor->getActiveEditor(), nullptr);
                ASSERT_EQ (desktop.getNumComponents(), windowsBefore)
                    << "a window stayed on the desktop after editor " << lifetime * editorsPerProcessor + cycle + 1
                    << " closed";
            }
            pump (5);
            EXPECT_GT (renderer.blocksRendered(), 0);
            EXPECT_FALSE (renderer.sawNonFinite());
        }
        processor->releaseResources();
    }
}

TEST (EditorWindows, ClosingTheEditorClosesItsColourSelector)
{
    test_support::tolerateXErrors();
    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    QuvexSynthAudioProcessor processor;
    {
        QuvexSynthAudioProcessorEditor editor (processor);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        editor.selectColourButton.triggerClick();
        pump (50);
        ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 2) << "the editor and its colour selector";
    }
    pump (50);
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "the colour selector outlived its editor";
}
