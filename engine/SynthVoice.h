#pragma once

#include "engine/EnvelopeRun.h"
#include "engine/MyLfo2.h"
#include "engine/OscWaves.h"
#include "engine/PluginParameters.h"
#include "engine/VoiceFilter.h"
#include "engine/WaveTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <memory>

class SynthTuning;

/** The synthesiser's single sound: applies to every note and channel. */
class SynthSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

/** Linear ramp of the mono glide, stepped once per block. It behaves like juce::LinearSmoothedValue<float>,
    but each ramp gets its own number of steps and a ramp in flight can be scaled as a whole (the pitch
    wheel bends a glide without restarting it). */
struct GlideRamp
{
    float current = 0.0f; // Hz
    float target = 0.0f;  // Hz
    float step = 0.0f;    // Hz per step
    int countdown = 0;    // steps left

    /** Keeps the current value and heads for newTarget over numSteps steps (at once when numSteps <= 0). */
    void start (float newTarget, int numSteps) noexcept;
    /** Takes one step and returns the new value. */
    float next() noexcept;
    void jumpTo (float value) noexcept;
    /** Multiplies current value, target and step: the remaining time is kept. */
    void scale (float factor) noexcept;
};

/** One voice: two oscillator sets, each through its envelopes, LFOs, filter and pan, summed into a stereo
    pair with FM and ring modulation from set 1 to set 2, and folded at the end. */
class SynthVoice : public juce::SynthesiserVoice
{
public:
    static constexpr int numSets = numOscSets;
    static constexpr int numLfos = numLfosPerSet;

    SynthVoice (WaveTableList* tables, PluginParameters& params, int voiceIndex, WaveTableListfoLFO* lfoTables);
    ~SynthVoice() override;

    /** Sample rate and block size for the oscillators, envelopes, LFOs and the glide. Must run before the
        voice plays. */
    void prepare_to_play (double sampleRate, int samplesPerBlock);

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*,
                    int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newValue) override;
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    /** The length of the block being rendered: the voice times its glide by the last one it saw. The
        synthesiser tells every voice, playing or not, at every block. */
    void noteBlockLength (int numSamples) noexcept;

    /** Calls of renderNextBlock so far (a test hook). */
    std::uint64_t getRenderCalls() const noexcept { return renderCalls; }

    /** Frequency factor of a pitch-wheel position: one octave up at 16384, one down at 0. */
    static float pitchWheelFactor (int wheelPosition) noexcept;

    int getVoiceIndex() const noexcept { return voiceIndex; }
    double getNoteFrequency() const noexcept { return noteFrequency; }
    double getBentFrequency() const noexcept { return bentFrequency; }
    /** Current value of the mono glide in Hz. */
    float getGlideFrequency() const noexcept { return glide.current; }
    /** Starts the mono glide afresh, as for a newly prepared voice, when the synthesiser enters mono mode: a
        sounding voice holds its note's pitch (no slide from an old glide), a silent one starts its next note
        at that note's pitch. */
    void restartGlide() noexcept
    {
        glide.jumpTo ((float) bentFrequency);
        glideStarted = isVoiceActive();
    }
    int getGlideSteps() const noexcept { return glideSteps; }
    /** The tuning notes take their frequencies from (nullptr or a standard table: 440 x 2^((note - 69) / 12)). */
    void setTuning (const SynthTuning* newTuning) noexcept { tuning = newTuning; }

private:
    /** Everything one oscillator set owns, plus the values it works out once per block. */
    struct OscSet
    {
        explicit OscSet (const WaveTableList* tables) : oscillator (std::make_unique<OscWaves> (tables)) {}

        juce::ADSR ampEnvelope, filterEnvelope;
        juce::ADSR::Parameters ampEnvelopeSettings{-1.0f, -1.0f, -1.0f, -1.0f};
        juce::ADSR::Parameters filterEnvelopeSettings{-1.0f, -1.0f, -1.0f, -1.0f};
        EnvelopeRun ampRun, filterRun;            // the two envelopes within the current block
        juce::LinearSmoothedValue<float> envGain; // amplitude envelope gain row, ramped over 0.1 s
        std::unique_ptr<OscWaves> oscillator;
        std::unique_ptr<VoiceFilter> filter = std::make_unique<VoiceFilter>();
        std::array<MyLfo2, numLfos> lfos;

        // Block-rate values.
        int wave = 0;                        // oscillator wave index
        double frequency = 0.0;              // Hz, note x octave x fine tune
        double cutoff = 0.99;                // 0.001..1, the set's cutoff knob
        double cutoffHeadroom = 0.01;        // 1 - cutoff: the most LFO 2 may add
        double filterEnvGain = 0.8;          // 0.01..1
        double filterEnvVelocity = 0.8;      // 0.01..100
        double ampVelocity = 0.0;            // amplitude velocity row x note velocity
        double volume = 0.1;                 // smoothed volume x 0.1
        double pan = 0.0;                    // smoothed pan, -1..1
        double sync = 1.0;                   // smoothed sync ratio, 1..12
        std::array<double, numLfos> depth{}; // LFO depths (row 2)
        std::array<bool, numLfos> lfoOn{};   // depth != 0: only then is the table read
        bool modulated = false;              // some LFO of the set is on
    };

    /** Samples rendered per pass of the sets; the voice's scratch space lives on the stack. */
    static constexpr int chunkSize = 64;
    struct ChunkBuffers
    {
        std::array<double, chunkSize> carrier; // set 1's dry output: FM and ring source of set 2
        std::array<double, chunkSize> left, right;
        // Set 1's filter input and its per-sample filter coefficient, feedback and pan. Set 1's filter
        // runs in set 2's pass: each filter's recursion is a long chain of dependent operations, and
        // two independent chains in one loop take little longer than one.
        std::array<double, chunkSize> firstInput, firstCoefficient, firstFeedback, firstPan;
        // The generators of both sets: LFO values (0 for an LFO that is off), the envelope gain ramp and
        // the amplitude and filter envelopes.
        std::array<std::array<std::array<double, chunkSize>, numLfos>, numSets> lfo;
        std::array<std::array<double, chunkSize>, numSets> gain, ampEnvelope, filterEnvelope;
    };

    /** The generators of both sets over the next n samples of the chunk. */
    void renderGenerators (int n, ChunkBuffers& chunk) noexcept;

    void updateBlockSettings (OscSet& set, int s, double baseFrequency) noexcept;
    /** Renders set s over the next n samples of the chunk: set 1 up to its filter input, then set 2 with
        both filters, writing the chunk's output. */
    void renderSet (int s, int n, double fm, double ring, ChunkBuffers& chunk) noexcept;
    template <bool Modulated, bool SecondSet>
    void renderSetForWave (OscSet& set, int n, double fm, double ring, ChunkBuffers& chunk) noexcept;
    template <bool Modulated, bool SecondSet, int Wave>
    void renderSetChunk (OscSet& set, int n, double fm, double ring, ChunkBuffers& chunk) noexcept;
    /** Glide steps from the ramp's current value to bentFrequency with the current glideFactor. */
    int computeGlideSteps() const noexcept;
    bool anyAmpEnvelopeActive() const noexcept;
    bool isMono() const noexcept;

    WaveTableList* waveTables;
    WaveTableListfoLFO* lfoWaveTables;
    PluginParameters& parameters;
    int voiceIndex;

    int sampleRateInt = 44100;
    int preparedBlockSize = 512;
    double velocity = 0.0;        // 0..1
    double noteFrequency = 440.0; // Hz
    double bentFrequency = 440.0; // Hz, with the pitch wheel
    GlideRamp glide;              // Hz, the frequency heard in mono mode
    bool glideStarted = false;    // false until the first note: that note starts at its own pitch
    int glideSteps = 1000;        // blocks
    double glideFactor = 1.0 / (512.0 * 250.0);

    std::array<OscSet, numSets> sets;
    const SynthTuning* tuning = nullptr; // read on the audio thread at note start
    std::uint64_t renderCalls = 0;
};
