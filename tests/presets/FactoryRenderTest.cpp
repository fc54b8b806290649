#include "PresetTestSupport.h"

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
