#include "engine/SynthVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

    set.envGain.setTargetValue (readHandle (amp[envGain]));

    set.filterEnvGain = readHandle (flt[envGain]);
    set.filterEnvVelocity = readHandle (flt[envVelocity]);
    set.ampVelocity = readHandle (amp[envVelocity]) * velocity;
    set.volume = parameters.smoothedVolume[si] * volumeScale;
    set.pan = parameters.smoothedPan[si];
    set.sync = parameters.smoothedSync[si];
}

void SynthVoice::renderSet (int s, int n, double fm, double ring, ChunkBuffers& chunk) noexcept
{
    auto& set = sets[(size_t) s];
    const bool modulated = std::any_of (set.lfoOn.begin(), set.lfoOn.end(), [] (bool on) { return on; });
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
    // The set's running state is copied in and written back after the chunk: local copies cannot alias the
    // chunk buffers, so the compiler keeps them in registers. The arithmetic is unchanged.
    auto oscillator = *set.oscillator;
    auto filter = *set.filter;
    auto firstFilter = *sets[0].filter; // run in set 2's pass
    auto ampEnvelope = set.ampEnvelope;
    auto filterEnvelope = set.filterEnvelope;
    auto envGain = set.envGain;
    auto lfos = set.lfos;

    const std::array<bool, numLfos> lfoOn = set.lfoOn;
    const std::array<double, numLfos> depth = set.depth;
    const double setFrequency = set.frequency, setCutoff = set.cutoff, headroom = set.cutoffHeadroom;
    const double filterEnvGain = set.filterEnvGain, filterEnvVelocity = set.filterEnvVelocity;
    const double ampVelocity = set.ampVelocity, volume = set.volume, sync = set.sync, pan = set.pan;
    const double noteVelocity = velocity;

    // LFO n of the set; one that is off (depth 0) is not read here, as its value would be multiplied by 0.
    // Its phase advances after the block, by the same steps.
    const auto lfo = [&lfoOn, &lfos] (size_t index) noexcept { return lfoOn[index] ? lfos[index].next() : 0.0; };

    // Without LFOs the sync ratio and the pan hold for the whole block.
    const double steadyRatio = std::clamp (sync, minimumSyncRatio, maximumSyncRatio);
    const double steadyPan = (std::clamp (pan, -1.0, 1.0) + 1.0) * 0.5;
    if (!Modulated)
        oscillator.setSyncLength (OscWaves::tableSize * steadyRatio);
    // The filter envelope value the cutoff was last worked out from (none yet in this chunk).
    float lastFilterEnvelope = std::numeric_limits<float>::quiet_NaN();

    for (int i = 0; i < n; ++i)
    {
        const double gain = envGain.getNextValue();

        // Pitch: LFO 3 deviates the frequency by up to its depth in Hz.
        const double pitched = Modulated ? setFrequency + lfo (2) * depth[2] : setFrequency;

        // Cutoff: squared filter envelope; LFO 2 swings it by at most the unmodulated term and the headroom.
        // Without LFO 2 the cutoff depends on the envelope alone, so a steady envelope (sustain, idle)
        // leaves it as it was.
        const float envF = filterEnvelope.getNextSample();
        if (Modulated || envF != lastFilterEnvelope)
        {
            lastFilterEnvelope = envF;
            const double e = (double) envF * envF * filterEnvGain;
            const double c0 = setCutoff * e;
            double c = c0;
            if (Modulated)
                c = c0 + lfo (1) * std::min ({c0, depth[1], headroom});
            const double cutoff =
                e < 1.0 ? std::abs (c + c * filterEnvVelocity * noteVelocity + cutoffFloor) : fullyOpenCutoff;
            if (cutoff > minimumCutoff && cutoff != filter.normalisedCutoff)
                filter.setCutoff (cutoff);
        }

        // FM: set 1's dry output swings set 2's frequency by up to fm times its own frequency.
        const double frequency = SecondSet ? chunk.carrier[i] * fm * setFrequency + pitched : pitched;

        // Hard sync: the table runs r times faster and restarts once per note period.
        double ratio = steadyRatio;
        if (Modulated)
        {
            ratio = std::clamp (lfo (3) * depth[3] + sync, minimumSyncRatio, maximumSyncRatio);
            oscillator.setSyncLength (OscWaves::tableSize * ratio);
        }
        const double x = oscillator.template next<Wave> (frequency * ratio);

        const double envA = ampEnvelope.getNextSample();
        double a = x * (envA * envA) * gain;
        if (Modulated)
            a *= 1.0 + lfo (0) * depth[0];
        a = a + ampVelocity * a;

        double w = volume * a;
        if (SecondSet)
            w = w * (1.0 - ring) + chunk.carrier[i] * a * ring * ringScale;
        else
            chunk.carrier[i] = a;

        const double p = Modulated ? (std::clamp (lfo (4) * depth[4] + pan, -1.0, 1.0) + 1.0) * 0.5 : steadyPan;
        if (SecondSet)
        {
            const double p1 = chunk.firstPan[i];
            const double y1 =
                firstFilter.processWith (chunk.firstInput[i], chunk.firstCoefficient[i], chunk.firstFeedback[i]);
            const double y = filter.process (w);
            chunk.right[i] = y1 * p1;
            chunk.left[i] = y1 * (1.0 - p1);
            chunk.right[i] += y * p;
            chunk.left[i] += y * (1.0 - p);
        }
        else
        {
            chunk.firstInput[i] = w;
            chunk.firstCoefficient[i] = filter.coefficient();
            chunk.firstFeedback[i] = filter.feedback;
            chunk.firstPan[i] = p;
        }
    }

    *set.oscillator = oscillator;
    *set.filter = filter;
    if (SecondSet)
        *sets[0].filter = firstFilter;
    set.ampEnvelope = ampEnvelope;
    set.filterEnvelope = filterEnvelope;
    set.envGain = envGain;
    if (Modulated)
        set.lfos = lfos;
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;
    glideFactor = 1.0 / (numSamples * glideBlocksPerSecond);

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
        updateBlockSettings (sets[(size_t) s], s, baseFrequency);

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
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (chunkSize, numSamples - done);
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

    for (auto& set : sets)
        for (size_t n = 0; n < (size_t) numLfos; ++n)
            if (!set.lfoOn[n] && set.lfos[n].increment != 0.0)
                for (int i = 0; i < numSamples; ++i)
                    set.lfos[n].advance();

    if (!anyAmpEnvelopeActive())
        clearCurrentNote();
}
