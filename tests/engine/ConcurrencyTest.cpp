// A message thread edits everything a user or host can edit while an audio thread renders without
// pause. Run under ThreadSanitizer (-DQUVEX_SANITIZE=thread) this proves the hand-overs between the
// two threads are race-free; in a plain build it still catches crashes, hangs and non-finite output.

#include "gui/analysers/SimpleVueMeter.h"
#include "gui/analysers/SpectrumView.h"
#include "gui/analysers/Visualiser.h"
#include "gui/attachments/PolledAttachments.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace test_support;

TEST (Concurrency, EditsOnTheMessageThreadWhileAudioRenders)
{
    QuvexSynthAudioProcessor processor;
    constexpr int blockSize = 128;
    processor.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> stop{false};
    std::atomic<int> blocksRendered{0};
    std::atomic<bool> sawNonFinite{false};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::Random random (1);
            int block = 0;
            while (!stop.load())
            {
                juce::MidiBuffer midi;
                if (block % 8 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + random.nextInt (40), (juce::uint8) 100), 3);
                if (block % 8 == 5)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                if (block % 3 == 0)
                    midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), 1);
                processor.processBlock (buffer, midi);
                if (!allFinite (buffer))
                    sawNonFinite = true;
                ++block;
                blocksRendered.store (block);
            }
        });

    juce::Random random (2);
    auto& params = processor.getParameters();
    std::array<float, 1024> scope{};
    const int iterations = 300;
    for (int i = 0; i < iterations; ++i)
    {
        // Automation of random parameters, extremes included.
        for (int k = 0; k < 20; ++k)
        {
            auto* p = params[random.nextInt (params.size())];
            const float v = (k % 3 == 0) ? (float) (k % 2) : random.nextFloat();
            p->setValueNotifyingHost (v);
        }
        // Routing edits through the routing window's path.
        std::vector<std::vector<int>> matrix (12, std::vector<int> (12, 0));
        matrix[0][1 + i % 10] = 1;
        matrix[1 + i % 10][11] = 1;
        matrix[0][11] = i % 2;
        processor.seyEffectmatrixProcessor (matrix);

        if (i % 10 == 0)
            processor.setCurrentProgram (i % juce::jmax (1, processor.getNumPrograms()));
        if (i % 25 == 0)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
        if (i % 50 == 0)
            processor.valueTreeState.getParameter ("syhthMono")->setValueNotifyingHost (i % 100 == 0 ? 1.0f : 0.0f);
        if (i % 7 == 0)
        {
            processor.keyboardState.noteOn (1, 60 + i % 12, 0.8f);
            processor.keyboardState.noteOff (1, 60 + i % 12, 0.0f);
        }
        processor.pedalMode = i % 3;

        // What the editor's timers read.
        processor.copyScopeSnapshot (scope.data(), (int) scope.size());
        if (processor.fftBlockReady.load (std::memory_order_acquire))
        {
            volatile float sink = processor.fftData[10];
            juce::ignoreUnused (sink);
            processor.fftBlockReady.store (false, std::memory_order_release);
        }
        juce::ignoreUnused (processor.getMeterLevel (0), processor.getMeterLevel (1));
        processor.setClipOvershoot (processor.getClipOvershoot() * 0.5f);
        std::this_thread::yield();
    }

    // Let the audio thread run a little after the last edit, then stop it.
    const int target = blocksRendered.load() + 20;
    while (blocksRendered.load() < target)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_GT (blocksRendered.load(), 20);
    EXPECT_FALSE (sawNonFinite.load());
}

TEST (Concurrency, AnalyserViewsReadWhileAudioRenders)
{
    // The three live views of the editor poll the processor on the message thread while the audio thread
    // renders a clipping chord through an effect chain: every hand-over (spectrum block, scope snapshot,
    // clip amount, meter levels) is crossed many times in both directions.
    QuvexSynthAudioProcessor processor;
    constexpr int blockSize = 128;
    setParameter (processor, "volumegen", 2.0f); // the loudest master: the chord clips
    // In -> chorus -> delay -> Out, without the direct In -> Out connection.
    setParameter (processor, connectionSwitchId (nodeIn, nodeOut), 0.0f);
    setParameter (processor, connectionSwitchId (nodeIn, nodeChorus), 1.0f);
    setParameter (processor, connectionSwitchId (nodeChorus, nodeDelay), 1.0f);
    setParameter (processor, connectionSwitchId (nodeDelay, nodeOut), 1.0f);
    processor.prepareToPlay (48000.0, blockSize);

    SpectrumView spectrumView (&processor);
    VisualiserRect oscilloscope (&processor);
    SimpleVueMeter levelMeter (&processor);
    spectrumView.setSize (330, 110);
    oscilloscope.setSize (330, 110);
    levelMeter.setSize (30, 110);

    std::atomic<bool> stop{false};
    std::atomic<int> blocksRendered{0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            int block = 0;
            while (!stop.load())
            {
                juce::MidiBuffer midi;
                if (block % 64 == 0)
                    for (int note : {48, 55, 60, 64, 67})
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
                if (block % 64 == 48)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                processor.processBlock (buffer, midi);
                ++block;
                blocksRendered.store (block);
            }
        });

    bool sawSpectrum = false;
    bool sawClipLight = false;
    bool sawLevel = false;
    const int iterations = 400;
    for (int i = 0; i < iterations; ++i)
    {
        spectrumView.timerCallback();
        oscilloscope.visualiser.timerCallback();
        levelMeter.timerCallback();
        if (i % 20 == 0)
            for (juce::Component* view :
                 {(juce::Component*) &spectrumView, (juce::Component*) &oscilloscope, (juce::Component*) &levelMeter})
                view->createComponentSnapshot (view->getLocalBounds());
        for (int column = 1; column < spectrum::numColumns; ++column)
            sawSpectrum = sawSpectrum || spectrumView.getCurveValue (column) > 0.0f;
        sawClipLight = sawClipLight || oscilloscope.visualiser.getClipLightAlpha() > 0.0f;
        sawLevel = sawLevel || levelMeter.getBarHeight (0) > 1;
        // Let the audio thread run between two ticks, as the views' timers would.
        const int target = blocksRendered.load() + 2;
        while (blocksRendered.load() < target)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (sawSpectrum);
    EXPECT_TRUE (sawClipLight);
    EXPECT_TRUE (sawLevel);
    EXPECT_GE (processor.getClipOvershoot(), 0.0f);
}

TEST (Concurrency, CreatedRestoredAndDestroyedOffTheMessageThreadWhileItsCallbacksRun)
{
    // Plug-in wrappers on Linux run the message loop on a thread of their own while the host creates,
    // restores and destroys instances on another. Each instance here is created while the message thread
    // dispatches, gets parameter writes (the parameter state's timer then has values to flush), a restored
    // state and a program change handed to the message thread, and is destroyed with all of it pending.
    juce::MemoryBlock savedState;
    {
        QuvexSynthAudioProcessor source;
        setParameter (source, "volumegen", 0.3f);
        source.getStateInformation (savedState);
    }
    std::atomic<bool> hostDone{false};
    std::atomic<int> instances{0};
    std::thread host (
        [&]
        {
            juce::Random random (7);
            for (int round = 0; round < 12; ++round)
            {
                auto processor = std::make_unique<QuvexSynthAudioProcessor>();
                auto& params = processor->getParameters();
                for (int k = 0; k < 40; ++k)
                    params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
                if (round % 2 == 0)
                    processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
                processor->setCurrentProgram (1 + random.nextInt (4));
                std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (120)));
                processor.reset();
                instances.fetch_add (1);
            }
            hostDone.store (true);
        });
    while (!hostDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    host.join();
    EXPECT_EQ (instances.load(), 12);
}

TEST (Concurrency, CreatedRestoredAndDestroyedUnderTheMessageManagerLockWhileTheMessageThreadRuns)
{
    // JUCE's VST3 wrapper releases the instance while holding the message manager's lock, and a host may
    // hold it around other calls too: the work then runs on the host's thread at once (the message thread
    // waits in the lock), and the instance's callbacks queued for the message thread run after it, against
    // the restored state, or are cancelled by the teardown.
    juce::MemoryBlock savedState;
    {
        QuvexSynthAudioProcessor source;
        setParameter (source, "cutoff", 0.4f);
        source.getStateInformation (savedState);
    }
    std::atomic<bool> hostDone{false};
    std::atomic<int> instances{0};
    std::atomic<double> longestStepSeconds{0.0};
    std::thread host (
        [&]
        {
            juce::Random random (11);
            const auto timed = [&] (const std::function<void()>& step)
            {
                const auto start = juce::Time::getMillisecondCounterHiRes();
                step();
                const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
                if (seconds > longestStepSeconds.load())
                    longestStepSeconds.store (seconds);
            };
            for (int round = 0; round < 8; ++round)
            {
                auto processor = std::make_unique<QuvexSynthAudioProcessor>();
                auto& params = processor->getParameters();
                for (int k = 0; k < 40; ++k)
                    params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
                processor->setCurrentProgram (1 + random.nextInt (4));
                {
                    const juce::MessageManagerLock lock;
                    timed ([&] { processor->setStateInformation (savedState.getData(), (int) savedState.getSize()); });
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (60)));
                const juce::MessageManagerLock lock;
                timed ([&] { processor.reset(); });
                instances.fetch_add (1);
            }
            hostDone.store (true);
        });
    while (!hostDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    host.join();
    EXPECT_EQ (instances.load(), 8);
    // A locked step that waited out the hand-over's patience (5 s) stalled on the message thread it had
    // locked; the steps themselves take milliseconds (a little more under a sanitizer).
    EXPECT_LT (longestStepSeconds.load(), 3.0);
}

TEST (Concurrency, HostReadsTheProgramListWhileTheEditorRebuildsIt)
{
    // A host asks for program names and numbers from its own thread while the message thread switches banks,
    // saves and resets (what the strip and the browser do).
    QuvexSynthAudioProcessor processor;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread host (
        [&]
        {
            while (!stop.load())
            {
                const int count = processor.getNumPrograms();
                for (int i = 0; i < count; i += 7)
                    juce::ignoreUnused (processor.getProgramName (i).length());
                juce::ignoreUnused (processor.getCurrentProgram());
                ++reads;
            }
        });
    for (int i = 0; i < 40; ++i)
    {
        processor.setAndGetPresetJson (i % 2 == 0 ? "Factory" : "");
        processor.setCurrentProgram (1 + i % 5);
        processor.programs.push_back (std::make_unique<QuvexSynthProgram> ("Extra"));
        processor.publishProgramList();
    }
    while (reads.load() < 10)
        std::this_thread::yield();
    stop = true;
    host.join();
    EXPECT_GE (reads.load(), 10);
}

TEST (Concurrency, HostAutomationReachesTheEditorsControlsWhileItsClockTicks)
{
    // The host automates knobs from its audio thread while the editor's clock hands the values to the knobs on
    // the message thread; when the automation stops, every knob shows its parameter's last value.
    QuvexSynthAudioProcessor processor;
    std::vector<juce::RangedAudioParameter*> automated;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (parameter); ranged != nullptr)
            if (automated.size() < 24)
                automated.push_back (ranged);
    ASSERT_EQ (automated.size(), 24u);

    juce::Component editor; // on no desktop: counts as shown
    std::vector<std::unique_ptr<juce::Slider>> knobs;
    std::vector<std::unique_ptr<KnobParameterAttachment>> attachments;
    for (auto* parameter : automated)
    {
        knobs.push_back (std::make_unique<juce::Slider>());
        editor.addAndMakeVisible (*knobs.back());
        attachments.push_back (std::make_unique<KnobParameterAttachment> (*parameter, *knobs.back()));
    }

    const auto lastValue = [] (size_t k) { return 0.1f + 0.03f * (float) k; };
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            juce::Random random (3);
            for (int pass = 0; pass < 400; ++pass)
                for (auto* parameter : automated)
                    parameter->setValueNotifyingHost (random.nextFloat());
            for (size_t k = 0; k < automated.size(); ++k)
                automated[k]->setValueNotifyingHost (lastValue (k));
            done = true;
        });
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (4 * EditorClock::tickMs);

    for (size_t k = 0; k < automated.size(); ++k)
    {
        const auto& range = automated[k]->getNormalisableRange();
        EXPECT_NEAR (knobs[k]->getValue(), automated[k]->convertFrom0to1 (lastValue (k)),
                     1.0e-3 * (range.end - range.start))
            << automated[k]->getParameterID();
    }
}
