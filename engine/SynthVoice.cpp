#include "engine/SynthVoice.h"

#include "engine/Tuning.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double envGainRampSeconds = 0.1;
constexpr int initialGlideSteps = 1000;        // blocks
constexpr double glideBlocksPerSecond = 250.0; // glideFactor = 1 / (block size x 250)
constexpr int wheelCentre = 8192;              // pitch-wheel rest position; 8192 steps per octave
constexpr double semitoneRatio = 1.0594631;    // fine tune: semitones as powers of this
constexpr double volumeScale = 0.1;            // set volume 1 plays at 0.1
constexpr double ringScale = 0.25;             // the ring product is played at a quarter
constexpr double minimumCutoff = 0.001;        // lower normalised cutoffs leave the filter as it was
constexpr double cutoffFloor = 0.01;           // added to the modulated cutoff
constexpr double fullyOpenCutoff = 1.01;       // cutoff when the filter envelope term reaches 1
constexpr double minimumSyncRatio = 1.0, maximumSyncRatio = 12.0;
// A voice sum beyond this is a runaway (the filter recursion can diverge under extreme settings);
// the largest stable output is some 1e5 (ring product at full velocity through a fully resonant filter).
constexpr double runawayLevel = 1.0e9;

float readHandle (ValueHandle handle) noexcept
{
    return PluginParameters::read (handle);
}

/** std::clamp by value: the same result (a NaN included), written so that loops over it vectorise. */
double limitTo (double v, double lo, double hi) noexcept
{
    // Both comparisons are made whatever the first gives, so that the compiler may make them side by side.
    const bool below = v < lo, above = hi < v;
    return below ? lo : (above ? hi : v);
}

/** std::min ({a, b, c}) by value: the first of the smallest, written so that loops over it vectorise. */
double smallestOf (double a, double b, double c) noexcept
{
    double m = a;
    m = b < m ? b : m;
    return c < m ? c : m;
}

double fold (double x, double threshold) noexcept
{
    if (x > threshold)
        return threshold - (x - threshold);
    if (x < -threshold)
        return -threshold + (-threshold - x);
    return x;
}
} // namespace

//==============================================================================
void GlideRamp::start (float newTarget, int numSteps) noexcept
{
    target = newTarget;
    if (current == newTarget || numSteps <= 0)
    {
        jumpTo (newTarget);
        return;
    }
    countdown = numSteps;
    step = (target - current) / (float) numSteps;
}

float GlideRamp::next() noexcept
{
    if (countdown <= 0)
        return target;
    --countdown;
    current = countdown > 0 ? current + step : target;
    return current;
}

void GlideRamp::jumpTo (float value) noexcept
{
    current = target = value;
    countdown = 0;
    step = 0.0f;
}

void GlideRamp::scale (float factor) noexcept
{
    current *= factor;
    target *= factor;
    step *= factor;
}

//==============================================================================
SynthVoice::SynthVoice (WaveTableList* tables, PluginParameters& params, int index, WaveTableListfoLFO* lfoTables)
    : waveTables (tables), lfoWaveTables (lfoTables), parameters (params),
      voiceIndex (index), sets{OscSet (tables), OscSet (tables)}
{
}

SynthVoice::~SynthVoice() = default;

float SynthVoice::pitchWheelFactor (int wheelPosition) noexcept
{
    return std::pow (2.0f, (float) (wheelPosition - wheelCentre) / (float) wheelCentre);
}

bool SynthVoice::isMono() const noexcept
{
    return readHandle (parameters.monoParam) == 1.0f;
}

void SynthVoice::prepare_to_play (double sampleRate, int samplesPerBlock)
{
    sampleRateInt = (int) sampleRate;
    preparedBlockSize = samplesPerBlock;

    for (size_t s = 0; s < (size_t) numSets; ++s)
    {
        auto& set = sets[s];
        set.oscillator->setSampleRate (sampleRateInt);
        set.ampEnvelope.setSampleRate (sampleRateInt);
        set.filterEnvelope.setSampleRate (sampleRateInt);
        set.envGain.reset ((int) std::floor (envGainRampSeconds * sampleRate));
        set.envGain.setCurrentAndTargetValue (readHandle (parameters.envAmpParams[s][envGain]));
        for (auto& lfo : set.lfos)
            lfo.prepare (lfoWaveTables, sampleRate);
    }

    glide.jumpTo (glide.target);
    glideSteps = initialGlideSteps;
    glideFactor = 1.0 / (samplesPerBlock * glideBlocksPerSecond);
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

int SynthVoice::computeGlideSteps() const noexcept
{
    const double g = readHandle (parameters.algorithmParams[algoGliss]);
    return (int) std::floor (g * g * 2.0 * std::abs ((double) glide.current - bentFrequency) * glideFactor *
                             sampleRateInt);
}

void SynthVoice::startNote (int midiNoteNumber, float noteVelocity, juce::SynthesiserSound*, int wheel)
{
    velocity = noteVelocity;
    const TuningTable* table = tuning != nullptr ? &tuning->current() : nullptr;
    if (table != nullptr && table->retuned)
        noteFrequency = table->frequencyHz[(size_t) juce::jlimit (0, KeyboardMapping::numKeys - 1, midiNoteNumber)];
    else
        noteFrequency = 440.0 * std::pow (2.0, (midiNoteNumber - 69) / 12.0);
    bentFrequency = noteFrequency * pitchWheelFactor (wheel);

    // The first note after preparation starts at its own pitch rather than gliding up from 0 Hz;
    // every later note glides from wherever the previous one got to.
    if (!glideStarted)
    {
        glide.jumpTo ((float) bentFrequency);
        glideStarted = true;
    }
    glideSteps = computeGlideSteps();
    glide.start ((float) bentFrequency, glideSteps);

    for (size_t s = 0; s < (size_t) numSets; ++s)
    {
        auto& set = sets[s];
        set.ampEnvelope.noteOn();
        set.filterEnvelope.noteOn();
        for (size_t n = 0; n < (size_t) numLfos; ++n)
            if (readHandle (parameters.lfoRetriggerParams[s][n]) == 1.0f)
                set.lfos[n].resetPhase();
    }
}

void SynthVoice::stopNote (float, bool allowTailOff)
{
    for (auto& set : sets)
    {
        set.ampEnvelope.noteOff();
        set.filterEnvelope.noteOff();
    }
    if (!allowTailOff)
        clearCurrentNote();
}

void SynthVoice::pitchWheelMoved (int newValue)
{
    const double previous = bentFrequency;
    bentFrequency = noteFrequency * pitchWheelFactor (newValue);
    // A held mono note follows the wheel at once; a glide in flight is bent as a whole and keeps its time.
    if (isMono() && previous > 0.0)
        glide.scale ((float) (bentFrequency / previous));
}

bool SynthVoice::anyAmpEnvelopeActive() const noexcept
{
    return sets[0].ampEnvelope.isActive() || sets[1].ampEnvelope.isActive();
}

void SynthVoice::updateBlockSettings (OscSet& set, int s, double baseFrequency) noexcept
{
    const auto si = (size_t) s;
    const auto& amp = parameters.envAmpParams[si];
    const auto& flt = parameters.envFilterParams[si];
    const auto& filterRows = parameters.filterParams[si];
    const auto& osc = parameters.oscParams[si];

    set.filter->type = (int) readHandle (filterRows[filterKind]);

    const juce::ADSR::Parameters ampSettings{readHandle (amp[envAttack]), readHandle (amp[envDecay]),
                                             readHandle (amp[envSustain]), readHandle (amp[envRelease])};
    if (ampSettings.attack != set.ampEnvelopeSettings.attack || ampSettings.decay != set.ampEnvelopeSettings.decay ||
        ampSettings.sustain != set.ampEnvelopeSettings.sustain ||
        ampSettings.release != set.ampEnvelopeSettings.release)
    {
        set.ampEnvelopeSettings = ampSettings;
        set.ampEnvelope.setParameters (ampSettings);
    }
    const juce::ADSR::Parameters filterSettings{readHandle (flt[envAttack]), readHandle (flt[envDecay]),
                                                readHandle (flt[envSustain]), readHandle (flt[envRelease])};
    if (filterSettings.attack != set.filterEnvelopeSettings.attack ||
        filterSettings.decay != set.filterEnvelopeSettings.decay ||
        filterSettings.sustain != set.filterEnvelopeSettings.sustain ||
        filterSettings.release != set.filterEnvelopeSettings.release)
    {
        set.filterEnvelopeSettings = filterSettings;
        set.filterEnvelope.setParameters (filterSettings);
    }

    set.cutoff = readHandle (filterRows[filterCutoff]);
    if (set.cutoff > minimumCutoff)
        set.filter->normalisedCutoff = set.cutoff;
    set.filter->resonance = readHandle (filterRows[filterQ]);
    set.filter->updateFeedback();
    set.cutoffHeadroom = 1.0 - set.cutoff;

    set.frequency = baseFrequency * std::pow (2.0, (double) readHandle (osc[oscOctave])) *
                    std::pow (semitoneRatio, (double) readHandle (osc[oscFine]));
    set.wave = (int) readHandle (osc[oscWave]);

    const double quarterBeatRate = parameters.quarterBeatRate;
    for (size_t n = 0; n < (size_t) numLfos; ++n)
    {
        const auto& rows = parameters.lfoParams[si * (size_t) numLfos + n];
        set.lfos[n].update (readHandle (rows[lfoRate]), readHandle (parameters.lfoSyncParams[si][n]) == 1.0f,
                            (int) readHandle (rows[lfoRateSync]), quarterBeatRate, (int) readHandle (rows[lfoWave]),
                            readHandle (rows[lfoOffset]));
        set.depth[n] = readHandle (rows[lfoDepth]);
        set.lfoOn[n] = set.depth[n] != 0.0;
    }
    set.modulated = std::any_of (set.lfoOn.begin(), set.lfoOn.end(), [] (bool on) { return on; });

    set.envGain.setTargetValue (readHandle (amp[envGain]));

    set.filterEnvGain = readHandle (flt[envGain]);
    set.filterEnvVelocity = readHandle (flt[envVelocity]);
    set.ampVelocity = readHandle (amp[envVelocity]) * velocity;
    set.volume = parameters.smoothedVolume[si] * volumeScale;
    set.pan = parameters.smoothedPan[si];
    set.sync = parameters.smoothedSync[si];
}

void SynthVoice::renderGenerators (int n, ChunkBuffers& chunk) noexcept
{
    std::array<MyLfo2*, numSets * numLfos> active{};
    std::array<double*, numSets * numLfos> values{};
    int count = 0;
    for (size_t s = 0; s < (size_t) numSets; ++s)
        for (size_t k = 0; k < (size_t) numLfos; ++k)
            if (sets[s].lfoOn[k])
            {
                active[(size_t) count] = &sets[s].lfos[k];
                values[(size_t) count++] = chunk.lfo[s][k].data();
            }
    if (count > 0)
        MyLfo2::renderTogether (active.data(), values.data(), count, n);

    // The envelopes and the gain ramp: stepped while they move, copied while they hold (a held note
    // spends most of its time at its sustain level with its gain settled).
    for (size_t s = 0; s < (size_t) numSets; ++s)
    {
        auto& set = sets[s];
        auto* gain = chunk.gain[s].data();
        if (set.envGain.isSmoothing())
            for (int i = 0; i < n; ++i)
                gain[i] = set.envGain.getNextValue();
        else
            std::fill (gain, gain + n, (double) set.envGain.getTargetValue());
        set.ampRun.render (set.ampEnvelope, chunk.ampEnvelope[s].data(), n);
        set.filterRun.render (set.filterEnvelope, chunk.filterEnvelope[s].data(), n);
    }
}

void SynthVoice::renderSet (int s, int n, double fm, double ring, ChunkBuffers& chunk) noexcept
{
    auto& set = sets[(size_t) s];
    const bool modulated = set.modulated;
    if (s == 0)
    {
        if (modulated)
            renderSetForWave<true, false> (set, n, fm, ring, chunk);
        else
            renderSetForWave<false, false> (set, n, fm, ring, chunk);
    }
    else
    {
        if (modulated)
            renderSetForWave<true, true> (set, n, fm, ring, chunk);
        else
            renderSetForWave<false, true> (set, n, fm, ring, chunk);
    }
}

template <bool Modulated, bool SecondSet>
void SynthVoice::renderSetForWave (OscSet& set, int n, double fm, double ring, ChunkBuffers& chunk) noexcept
{
    switch (set.wave)
    {
        case WaveTableList::sine:
            return renderSetChunk<Modulated, SecondSet, WaveTableList::sine> (set, n, fm, ring, chunk);
        case WaveTableList::saw:
            return renderSetChunk<Modulated, SecondSet, WaveTableList::saw> (set, n, fm, ring, chunk);
        case WaveTableList::triangle:
            return renderSetChunk<Modulated, SecondSet, WaveTableList::triangle> (set, n, fm, ring, chunk);
        case WaveTableList::square:
            return renderSetChunk<Modulated, SecondSet, WaveTableList::square> (set, n, fm, ring, chunk);
        case WaveTableList::noise:
            return renderSetChunk<Modulated, SecondSet, WaveTableList::noise> (set, n, fm, ring, chunk);
        default:
            return renderSetChunk<Modulated, SecondSet, -1> (set, n, fm, ring, chunk);
    }
}

template <bool Modulated, bool SecondSet, int Wave>
void SynthVoice::renderSetChunk (OscSet& set, int n, double fm, double ring, ChunkBuffers& chunk) noexcept
{
    // The generators (LFOs, envelope gain ramp, envelopes) have run for the chunk. What depends on them
    // alone (cutoff, filter settings, pitch, sync ratio, phase increments, pan) runs next, as straight
    // loops that vectorise; then one loop runs the oscillator and the amplitude and, in set 2's pass, both
    // filters and the pan. Every sample goes through the same operations in the same order as in a pass
    // that works sample by sample.
    constexpr size_t s = SecondSet ? 1 : 0;
    using Samples = std::array<double, chunkSize>;
    Samples cutoff, frequency, increment, syncLength;
    const auto& lfo = chunk.lfo[s];
    const auto& gain = chunk.gain[s];
    const auto& envA = chunk.ampEnvelope[s];
    // Set 1 leaves its filter settings, filter input and pan for set 2's pass.
    Samples localCoefficient, localFeedback, localPan;
    double* coefficient = SecondSet ? localCoefficient.data() : chunk.firstCoefficient.data();
    double* feedback = SecondSet ? localFeedback.data() : chunk.firstFeedback.data();
    double* pan = SecondSet ? localPan.data() : chunk.firstPan.data();

    const std::array<double, numLfos> depth = set.depth;
    const double setFrequency = set.frequency, setCutoff = set.cutoff, headroom = set.cutoffHeadroom;
    const double filterEnvGain = set.filterEnvGain, filterEnvVelocity = set.filterEnvVelocity;
    const double ampVelocity = set.ampVelocity, volume = set.volume, sync = set.sync, steadyPanValue = set.pan;
    const double noteVelocity = velocity;

    // Cutoff: squared filter envelope; LFO 2 swings it by at most the unmodulated term and the headroom;
    // a filter envelope term of 1 or more opens the filter fully. The arithmetic runs in a loop of its own
    // (it vectorises); the choice of the open cutoff joins the scan that follows.
    Samples envelopeTerm;
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        const double envF = chunk.filterEnvelope[s][k];
        const double e = envF * envF * filterEnvGain;
        const double c0 = setCutoff * e;
        double c = c0;
        if constexpr (Modulated)
            c = c0 + lfo[1][k] * smallestOf (c0, depth[1], headroom);
        envelopeTerm[k] = e;
        cutoff[k] = std::abs (c + c * filterEnvVelocity * noteVelocity + cutoffFloor);
    }
    // A cutoff at or below the minimum leaves the filter's cutoff as it was.
    {
        double normalised = set.filter->normalisedCutoff;
        for (int i = 0; i < n; ++i)
        {
            const double value = envelopeTerm[(size_t) i] < 1.0 ? cutoff[(size_t) i] : fullyOpenCutoff;
            if (value > minimumCutoff)
                normalised = value;
            cutoff[(size_t) i] = normalised;
        }
        set.filter->normalisedCutoff = normalised;
    }
    const double resonance = set.filter->resonance;
    // The filter's coefficient and feedback, as VoiceFilter::setCutoff works them out.
    for (int i = 0; i < n; ++i)
        coefficient[i] = limitTo (cutoff[(size_t) i], VoiceFilter::lowestCoefficient, VoiceFilter::highestCoefficient);
    for (int i = 0; i < n; ++i)
        feedback[i] = resonance / (1.0 - coefficient[i]) + resonance;
    if (n > 0)
        set.filter->feedback = feedback[n - 1];

    // Pitch (LFO 3 deviates the frequency by up to its depth in Hz), FM (set 1's dry output swings set
    // 2's frequency by up to fm times its own frequency) and hard sync (the table runs r times faster
    // and restarts once per note period).
    auto& oscillator = *set.oscillator;
    const double steadyRatio = std::clamp (sync, minimumSyncRatio, maximumSyncRatio);
    if constexpr (!Modulated)
        oscillator.setSyncLength (OscWaves::tableSize * steadyRatio);
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        double pitched = setFrequency;
        if constexpr (Modulated)
            pitched = setFrequency + lfo[2][k] * depth[2];
        double f = pitched;
        if constexpr (SecondSet)
            f = chunk.carrier[k] * fm * setFrequency + pitched;
        double ratio = steadyRatio;
        if constexpr (Modulated)
        {
            ratio = limitTo (lfo[3][k] * depth[3] + sync, minimumSyncRatio, maximumSyncRatio);
            syncLength[k] = OscWaves::tableSize * ratio;
        }
        frequency[k] = f * ratio;
        increment[k] = oscillator.incrementFor (frequency[k]);
    }

    // Pan, with LFO 5.
    const double steadyPan = (std::clamp (steadyPanValue, -1.0, 1.0) + 1.0) * 0.5;
    for (int i = 0; i < n; ++i)
    {
        if constexpr (Modulated)
            pan[i] = (limitTo (lfo[4][(size_t) i] * depth[4] + steadyPanValue, -1.0, 1.0) + 1.0) * 0.5;
        else
            pan[i] = steadyPan;
    }

    // The oscillator and the amplitude (squared envelope, gain ramp, LFO 1, velocity; then volume and, for
    // set 2, ring). Set 2's pass also runs both filters: each filter's recursion is a long chain of
    // dependent operations, and the chains of two filters and an oscillator overlap.
    auto localOscillator = oscillator;
    auto filter = *set.filter;
    auto firstFilter = *sets[0].filter;
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        if constexpr (Modulated)
            localOscillator.setSyncLength (syncLength[k]);
        const double x = localOscillator.template nextWithIncrement<Wave> (increment[k]);

        double a = x * (envA[k] * envA[k]) * gain[k];
        if constexpr (Modulated)
            a *= 1.0 + lfo[0][k] * depth[0];
        a = a + ampVelocity * a;

        double w = volume * a;
        if constexpr (SecondSet)
        {
            w = w * (1.0 - ring) + chunk.carrier[k] * a * ring * ringScale;
            const double p1 = chunk.firstPan[k];
            const double y1 =
                firstFilter.processWith (chunk.firstInput[k], chunk.firstCoefficient[k], chunk.firstFeedback[k]);
            const double y = filter.processWith (w, coefficient[i], feedback[i]);
            const double p = pan[i];
            chunk.right[k] = y1 * p1;
            chunk.left[k] = y1 * (1.0 - p1);
            chunk.right[k] += y * p;
            chunk.left[k] += y * (1.0 - p);
        }
        else
        {
            chunk.carrier[k] = a;
            chunk.firstInput[k] = w;
        }
    }
    if (n > 0)
        localOscillator.rememberFrequency (frequency[(size_t) n - 1], increment[(size_t) n - 1]);
    oscillator = localOscillator;
    if constexpr (SecondSet)
    {
        *set.filter = filter;
        *sets[0].filter = firstFilter;
    }
}

void SynthVoice::noteBlockLength (int numSamples) noexcept
{
    if (numSamples > 0)
        glideFactor = 1.0 / (numSamples * glideBlocksPerSecond);
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    ++renderCalls;
    if (numSamples <= 0)
        return;
    noteBlockLength (numSamples);

    // The synthesiser renders every voice, playing or not. A voice cut without a tail (stolen, or all
    // sound off) stays silent, and its envelopes are cleared so that its next note starts from zero.
    if (!isVoiceActive())
    {
        for (auto& set : sets)
        {
            set.ampEnvelope.reset();
            set.filterEnvelope.reset();
        }
        return;
    }
    if (!anyAmpEnvelopeActive())
    {
        clearCurrentNote();
        return;
    }

    double baseFrequency = bentFrequency;
    if (isMono())
    {
        if (numSamples == preparedBlockSize)
        {
            baseFrequency = glide.next();
        }
        else
        {
            glideSteps = computeGlideSteps();
            glide.start ((float) bentFrequency, glideSteps);
            baseFrequency = glide.next();
            preparedBlockSize = numSamples;
        }
    }

    for (int s = 0; s < numSets; ++s)
    {
        updateBlockSettings (sets[(size_t) s], s, baseFrequency);
        sets[(size_t) s].oscillator->setQuality (parameters.oscillatorQuality.load (std::memory_order_relaxed));
        // Notes and settings reach the envelopes between blocks only.
        sets[(size_t) s].ampRun.restart();
        sets[(size_t) s].filterRun.restart();
    }

    const double fm = readHandle (parameters.algorithmParams[algoFm]);
    const double ring = parameters.smoothedRing;
    const double foldThreshold = 1.0 - readHandle (parameters.algorithmParams[algoWaveFront]);
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    // The block runs in short chunks: set 1 over the chunk first (its dry output is kept for the FM and
    // ring of set 2, its filter input for the pass of set 2), then set 2 with both filters, then the fold. Each sample
    // sees exactly the arithmetic of a sample-by-sample pass; the split only lets each set run a loop fitted to its
    // modulation.
    ChunkBuffers chunk;
    // An LFO that is off (depth 0) reads as 0: its value would be multiplied by 0. Its phase advances
    // after the block, by the same steps.
    for (size_t s = 0; s < (size_t) numSets; ++s)
        for (size_t k = 0; k < (size_t) numLfos; ++k)
            if (sets[s].modulated && !sets[s].lfoOn[k])
                chunk.lfo[s][k].fill (0.0);
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (chunkSize, numSamples - done);
        renderGenerators (n, chunk);
        renderSet (0, n, fm, ring, chunk);
        renderSet (1, n, fm, ring, chunk);

        double level = 0.0;
        for (int i = 0; i < n; ++i)
        {
            chunk.left[i] = fold (chunk.left[i], foldThreshold);
            chunk.right[i] = fold (chunk.right[i], foldThreshold);
            level += std::abs (chunk.left[i]) + std::abs (chunk.right[i]);
        }
        // Guard: a diverging filter (or anything non-finite) must not reach the mix. The chunk is
        // dropped and both filters start again from rest; no stable setting comes near this level.
        if (!(level < runawayLevel))
        {
            for (auto& set : sets)
                set.filter->reset();
            std::fill (chunk.left.begin(), chunk.left.begin() + n, 0.0);
            std::fill (chunk.right.begin(), chunk.right.begin() + n, 0.0);
        }

        float* l = left + startSample + done;
        if (right != nullptr)
        {
            float* r = right + startSample + done;
            for (int i = 0; i < n; ++i)
            {
                l[i] += (float) chunk.left[i];
                r[i] += (float) chunk.right[i];
            }
        }
        else
        {
            // Mono output bus: the stereo pair is mixed down.
            for (int i = 0; i < n; ++i)
                l[i] += (float) ((chunk.left[i] + chunk.right[i]) * 0.5);
        }
        done += n;
    }

    // The LFOs that are off keep time: their phases move on by the block, all in one loop.
    std::array<MyLfo2*, numSets * numLfos> resting{};
    int numResting = 0;
    for (auto& set : sets)
        for (size_t n = 0; n < (size_t) numLfos; ++n)
            if (!set.lfoOn[n] && set.lfos[n].increment != 0.0)
                resting[(size_t) numResting++] = &set.lfos[n];
    if (numResting > 0)
        MyLfo2::advanceTogether (resting.data(), numResting, numSamples);

    if (!anyAmpEnvelopeActive())
        clearCurrentNote();
}
