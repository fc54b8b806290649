#include "engine/PluginProcessor.h"
#include "engine/SynthVoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A voice that keeps sounding after its key is released (a release tail), so that it can be stolen. */
class TailVoice : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<SynthSound*> (s) != nullptr; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool allowTailOff) override
    {
        if (!allowTailOff)
            clearCurrentNote();
    }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;
};

struct StealCase
{
    const char* name;
    std::vector<int> held;     // notes started in this order, keys kept down
    std::vector<int> released; // of those, keys released afterwards (the voices keep their tails)
    int newNote;
    int expectedStolenNote; // the note whose voice must play the new note
};

class VoiceStealingTest : public testing::TestWithParam<StealCase>
{
};

TEST_P (VoiceStealingTest, ChoosesTheVoiceAHostPlayerExpects)
{
    const auto& c = GetParam();
    QuvexSynthesiser synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    synth.addSound (new SynthSound());
    for (size_t i = 0; i < c.held.size(); ++i)
        synth.addVoice (new TailVoice());

    for (int note : c.held)
        synth.noteOn (1, note, 0.8f);
    for (int note : c.released)
        synth.noteOff (1, note, 0.0f, true);

    juce::SynthesiserVoice* stolen = nullptr;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (synth.getVoice (i)->getCurrentlyPlayingNote() == c.expectedStolenNote)
            stolen = synth.getVoice (i);
    ASSERT_NE (stolen, nullptr);

    synth.noteOn (1, c.newNote, 0.8f);
    EXPECT_EQ (stolen->getCurrentlyPlayingNote(), c.newNote);
}

// All voices busy. The lowest and the highest note still held are protected; otherwise the oldest goes,
// a released note before a held one, and a repeated pitch takes its own voice back.
INSTANTIATE_TEST_SUITE_P (Synthesiser, VoiceStealingTest,
                          testing::Values (StealCase{"OldestUnprotected", {60, 64, 67, 62}, {}, 72, 64},
                                           StealCase{"ReleasedBeforeHeld", {60, 64, 67, 62}, {62}, 72, 62},
                                           StealCase{"SamePitchFirst", {60, 64, 67, 62}, {}, 67, 67},
                                           StealCase{"OnlyProtectedLeftTakesTheTop", {60, 67}, {}, 72, 67},
                                           StealCase{"SingleHeldNoteIsStolen", {60}, {}, 72, 60}),
                          [] (const testing::TestParamInfo<StealCase>& row) { return std::string (row.param.name); });
} // namespace
