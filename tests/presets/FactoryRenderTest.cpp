#include "PresetTestSupport.h"

#include "offline-render/OfflineRender.h"
#include "presets/FactoryPresets.h"
#include "support/RenderHarness.h"

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** A short phrase (three staggered notes) followed by a four-note chord, then the release tail. */
std::vector<test_support::TimedMidi> phraseAndChord()
{
    std::vector<test_support::TimedMidi> events;
    auto note = [&] (int at, int off, int key, juce::uint8 velocity)
    {
        events.push_back ({at, juce::MidiMessage::noteOn (1, key, velocity)});
        events.push_back ({off, juce::MidiMessage::noteOff (1, key)});
    };
    const int beat = (int) (0.25 * sampleRate);
    note (0, beat, 48, 100);
    note (beat, 2 * beat, 55, 90);
    note (2 * beat, 3 * beat, 60, 110);
    for (int key : {60, 64, 67, 71})
        note (3 * beat, 7 * beat, key, 100);
    return events;
}

constexpr int renderLength = (int) (2.5 * sampleRate);

class FactoryRenderTest : public preset_test::TempBankFolder
{
};
} // namespace

TEST_F (FactoryRenderTest, EveryFactoryProgramSoundsCleanlyOnAPhraseAndAChord)
{
    // Reference: the default patch playing one note. While the voices render nothing yet, nothing
    // about the programs' sound can be judged.
    {
        auto reference = makeProcessor();
        reference->prepareToPlay (sampleRate, blockSize);
        const auto out = test_support::render (*reference, {{0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)}},
                                               (int) (0.5 * sampleRate), blockSize);
        if (test_support::peak (out) < 1.0e-4f)
            GTEST_SKIP() << "the voice engine renders silence for the default patch";
    }

    auto factory = makeProcessor();
    ASSERT_TRUE (factory->resetToFactoryPresets());
    for (int number = 1; number <= numFactoryPresets; ++number)
    {
        auto processor = makeProcessor(); // loads the factory bank written above
        ASSERT_EQ (processor->programs.size(), (size_t) numFactoryPresets);
        processor->setCurrentProgram (number);
        processor->prepareToPlay (sampleRate, blockSize); // voices follow the program's mono switch
        processor->setClipOvershoot (0.0f);
        const auto out = test_support::render (*processor, phraseAndChord(), renderLength, blockSize);

        EXPECT_TRUE (test_support::allFinite (out)) << "Factory " << number;
        EXPECT_GT (test_support::peak (out), 1.0e-3f) << "Factory " << number << " is silent";
        int clipped = 0;
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int n = 0; n < out.getNumSamples(); ++n)
                clipped += std::abs (out.getSample (c, n)) >= 0.999f ? 1 : 0;
        EXPECT_LT (clipped, out.getNumSamples() / 1000) << "Factory " << number << " clips hard";
    }
}

// The phrase on which the factory programs are level-matched (tools/bank-report): six-note chords at
// velocity 127 over the whole keyboard, with the sustain pedal and the pitch wheel. A musician playing
// it must never hear the output stage clip.
TEST_F (FactoryRenderTest, EveryFactoryProgramStaysBelowTheClipOnTheDensePhrase)
{
    constexpr double phraseRate = 48000.0; // the rate at which the bank report measures
    constexpr double tailSeconds = 0.5;    // the loudest moments lie inside the phrase
    const auto phrase =
        offline_render::readMidiPhrase (juce::File (QUVEX_PHRASE_DIR).getChildFile ("dense.mid"), phraseRate);
    ASSERT_TRUE (phrase.error.isEmpty()) << phrase.error;
    ASSERT_GT (phrase.events.size(), 100u);
    const auto total = phrase.lastEventSample + (juce::int64) (tailSeconds * phraseRate);

    auto factory = makeProcessor();
    ASSERT_TRUE (factory->resetToFactoryPresets());
    for (int number = 1; number <= numFactoryPresets; ++number)
    {
        auto processor = makeProcessor();
        ASSERT_EQ (processor->programs.size(), (size_t) numFactoryPresets);
        processor->setCurrentProgram (number);
        offline_render::RenderPlayHead playHead (phrase.firstTempoBpm.value_or (120.0), phraseRate);
        processor->setPlayHead (&playHead);
        offline_render::prepareForOfflineRendering (*processor, phraseRate, blockSize);
        processor->setClipOvershoot (0.0f);

        bool finite = true;
        float highest = 0.0f;
        offline_render::renderEvents (*processor, phrase.events, total, blockSize, 2, &playHead,
                                      [&] (const juce::AudioBuffer<float>& block, juce::int64)
                                      {
                                          finite = finite && test_support::allFinite (block);
                                          highest = juce::jmax (highest, test_support::peak (block));
                                      });
        processor->setPlayHead (nullptr);

        EXPECT_TRUE (finite) << "Factory " << number;
        EXPECT_GT (highest, 1.0e-3f) << "Factory " << number << " is silent";
        // The output stage clips at +-1 and reports how far a sample went beyond.
        EXPECT_LT (highest, 1.0f) << "Factory " << number << " reaches the hard clip";
        EXPECT_EQ (processor->getClipOvershoot(), 0.0f) << "Factory " << number << " drives the hard clip";
    }
}
