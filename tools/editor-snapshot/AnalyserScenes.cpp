// The analysers with a signal: a chord played through chorus and delay, loud enough at the end to light the
// clip light, painted in the full editor at its three sizes and, enlarged, in the bottom row alone.

#include "engine/EffectGraph.h"
#include "gui/PluginEditor.h"
#include "tools/editor-snapshot/SnapshotScenes.h"

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter (QuvexSynthAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.valueTreeState.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A loud test tone that joins the chord for a moment, so that the output clips. */
class HotToneVoice : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int n) override
    {
        constexpr double periodSamples = 480.0; // 100 Hz at 48 kHz
        constexpr double amplitude = 6.0;       // over the clip after the network's mix and the default master volume
        if (!isVoiceActive())
            return;
        for (int i = start; i < start + n; ++i, ++phase)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.addSample (c, i,
                                  (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * (double) phase /
                                                                 periodSamples)));
    }
    using juce::SynthesiserVoice::renderNextBlock;

private:
    long phase = 0;
};

/** Renders blocks of the held chord, letting the views' timers run after every 1024 samples as they would
    while the window is open. */
void playWithViews (QuvexSynthAudioProcessor& processor, QuvexSynthAudioProcessorEditor& editor, int numTicks)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int tick = 0; tick < numTicks; ++tick)
    {
        for (int b = 0; b < 2; ++b)
            processor.processBlock (buffer, midi);
        editor.spectrumAnalyser->timerCallback();
        editor.oscilloscope.visualiser.timerCallback();
        editor.levelMeter.timerCallback();
    }
}

int paintAnalysers (const snapshot::SceneContext& context)
{
    QuvexSynthAudioProcessor processor;
    setParameter (processor, connectionSwitchId (nodeIn, nodeDistortion), 1.0f);
    setParameter (processor, connectionSwitchId (nodeDistortion, nodeChorus), 1.0f);
    setParameter (processor, connectionSwitchId (nodeChorus, nodeDelay), 1.0f);
    setParameter (processor, connectionSwitchId (nodeDelay, nodeOut), 1.0f);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.synth.addVoice (new HotToneVoice());

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer chord;
    for (int note : {45, 52, 57, 61, 64, 69})
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    processor.processBlock (buffer, chord);

    int failures = 0;
    for (const auto& size : {juce::Point<int> (1150, 600), {920, 480}, {1437, 750}})
    {
        std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditorIfNeeded());
        auto& editor = dynamic_cast<QuvexSynthAudioProcessorEditor&> (*created);
        editor.setSize (size.x, size.y);
        playWithViews (processor, editor, 20);
        // The tone joins the held chord (all other voices are busy) for one tick; the light then fades.
        processor.synth.noteOn (1, 100, 1.0f);
        playWithViews (processor, editor, 1);
        processor.synth.noteOff (1, 100, 0.0f, false);
        playWithViews (processor, editor, 6);

        const auto name = juce::String (size.x) + "x" + juce::String (size.y);
        failures += context.write ("analysers-editor-" + name + ".png", snapshot::SceneContext::paint (editor)) ? 0 : 1;
        if (size.x == 1150)
        {
            // The bottom row's three views, twice their size.
            const auto row = editor.spectrumAnalyser->getBounds().getUnion (editor.levelMeter.getBounds());
            failures +=
                context.write ("analysers-bottom-row.png", editor.createComponentSnapshot (row, true, 2.0f)) ? 0 : 1;
        }
        processor.editorBeingDeleted (created.get());
    }
    return failures;
}

const snapshot::SceneRegistration analysers ("analysers", paintAnalysers);
} // namespace
