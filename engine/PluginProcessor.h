#pragma once

#include "effects/EffectUnits.h"
#include "engine/AnalysisTap.h"
#include "engine/EffectGraph.h"
#include "engine/HostParameterSync.h"
#include "engine/MidiLearn.h"
#include "engine/PluginParameters.h"
#include "engine/QuvexSynthesiser.h"
#include "engine/SleepState.h"
#include "engine/Tuning.h"
#include "engine/WaveTables.h"
#include "presets/BankFiles.h"
#include "presets/QuvexSynthProgram.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** Piecewise-linear smoother driven per block (a ramp of a fixed number of steps). */
using BlockSmoother = juce::LinearSmoothedValue<float>;

/** The instrument's audio processor: owns the parameters, voices, wavetables, effect graph, effects,
    program list and the analysis tap that the editor draws from. */
class QuvexSynthAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    QuvexSynthAudioProcessor();
    ~QuvexSynthAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "QuvexSynthV-3-1"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override; // defined with the editor

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // Host programs (the program list of the current bank, plus program 0 "Init").
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String&, float) override {}

    /** Makes bankName the current bank and loads its programs. A name that cannot be a file name in the
        bank folder leaves no bank current (empty list, nothing written). Message thread. */
    void setAndGetPresetJson (juce::String bankName);

    // Programs, banks, randomiser, factory reset and export (presets/). Message thread.
    /** Gives hosts the program list and current program as they are now, and tells them that they changed
        (program count, names and number). Called after every change of the list or of the current program.
        Message thread. */
    void publishProgramList();
    /** Names of all programs of the current bank, in list order. */
    juce::StringArray getProgramsNameString() const;
    /** The stored selection: "PresetIndex" of the state child "lastSizeEffectWindow" (0 if absent). */
    template <BankPreset which>
    int getBankAndPresetValue();
    /** Stores the preset list row (program number - 1) that the editor shows, with the host state. */
    void storePresetIndex (int row);
    /** True once a preset list row has been stored (none is before the first program is applied). */
    bool hasStoredPresetIndex() const;
    /** Stores the bank that a restored host state loads ("BankString"). */
    void storeBankString (const juce::String& bankName);
    /** Builds factory program `row` (0-48) from the compiled-in table and appends it to `programs`. */
    void addFactoryProgram (int row);
    /** A program holding the current parameter values (what "Save Preset" stores). */
    QuvexSynthProgram makeProgramFromCurrentState (const juce::String& name) const;
    /** Full path of fileName in the bank folder; the folder itself for an empty name, empty for a name
        that is not a plain file name. */
    juce::String getPresetFilePathName (juce::String fileName) const;
    /** Replaces `programs` with the contents of resourceJsonFile (created empty when missing). */
    void readPresetToFileJSON();
    /** Writes all of `programs` to resourceJsonFile, atomically. False when no bank is current or the
        write was refused or failed (the previous file is then intact; lastBankWriteProblem says why). */
    bool writePresetToFileJSON();
    /** Adds the current sound as a program named `name` to the current bank as it is on disk now (programs
        saved meanwhile by other instances stay), reloads the list and makes the new program current. Empty
        when saved, else why not (a clause); nothing changes then. */
    juce::String savePresetToBank (const juce::String& name);
    /** Removes program `number` (1-based) from the current bank on disk, that record only, and reloads the
        list. Empty when done, else why not. */
    juce::String deleteProgramFromBank (int number);
    /** Creates an empty bank and makes it current. Refuses a bad name or a bank that holds content. */
    enum class BankCreation
    {
        created,
        invalidName,
        alreadyExists,
        writeFailed
    };
    BankCreation createBank (const juce::String& bankName);
    /** Deletes the bank's own file; a deleted current bank leaves no bank current. */
    bool deleteBank (const juce::String& bankName);
    /** Rebuilds the 49 factory programs into `programs` and writes them to "Factory.json" (the factory
        reset). With a confirmation callback that answers false nothing happens. True when it ran and the
        file was written. */
    bool resetToFactoryPresets (const std::function<bool()>& confirm = nullptr);
    /** Writes "Factory.json" with the factory programs when it is missing or empty. True when written. */
    bool installFactoryBank();
    /** The bank a new instance starts with: "Factory" from the bank folder; when JUCE's build-time LV2
        helper instantiates the plug-in to describe its bundle, the compiled-in factory programs, and
        nothing is read from or written to the bank folder. */
    void loadStartupBank();
    /** Writes the program list as source text ("ZelSynth.txt" beside the banks), then the bank. */
    bool exportPresets();
    /** Gives every synth parameter a random value within its row's range, except marked ones. */
    void randomizeParam();
    /** Marks (add true) or unmarks an identifier for the randomiser. */
    void addRandomizeFilter (juce::String id, bool add);

    //==============================================================================
    /** Rebuilds the six voices, each prepared before it can render, and sets the synthesiser's mono mode
        from "syhthMono". The voices stay for every later mono switch: the audio callback follows the
        parameter at the start of each block, so no switch ever rebuilds, allocates or locks. */
    void rebuildVoices (double sampleRate, int samplesPerBlock);

    /** Sets the oscillator quality of this instance and stores it in the state (child "oscillatorQuality"; a
        state without it plays Standard). Voices that sound crossfade to it within a few milliseconds.
        Message thread. */
    void setOscillatorQuality (OscillatorQuality quality);
    OscillatorQuality getOscillatorQuality() const noexcept
    {
        return synthParameters.oscillatorQuality.load (std::memory_order_relaxed);
    }
    /** Which of the two Scala files loadTuningFile reads. */
    enum class TuningFile
    {
        scale,  // .scl
        mapping // .kbm
    };
    /** Loads a Scala scale or keyboard mapping from a file and keeps its text in the state (child "TUNING"),
        so that the session keeps its tuning on another machine. A file that cannot be read or is refused
        leaves the tuning as it was; the message names the file, the line and what was expected. Message
        thread. */
    juce::Result loadTuningFile (const juce::File& file, TuningFile kind);
    /** The same with a file's text already read; fileName is what the editor shows and messages name. */
    juce::Result loadTuningText (const juce::String& text, const juce::String& fileName, TuningFile kind);
    /** Back to standard tuning; the state forgets the tuning files. Message thread. */
    void resetTuning();
    /** The loaded tuning (names and texts for the editor; the table the voices read). */
    const SynthTuning& getTuning() const noexcept { return tuning; }

    /** Writes the four colour attributes of "lastSizeEffectWindow" from the editor's colour settings. */
    void setAllEColorValue (juce::Colour mainColour, float overlayLevel);

    // The effect network at work (ProcessorEffectGraph.cpp).
    /** Writes a complete 12x12 switch matrix into the "EFFECTCONN" parameters, each changed switch as a
        complete host gesture, and requests a rebuild. Always applied, even while a rebuild is pending.
        A matrix smaller than 12 x 12 writes nothing. Message thread. */
    void seyEffectmatrixProcessor (std::vector<std::vector<int>>& matrix);

    /** Counts the live inputs of every node reachable from node. Audio thread, during a rebuild. */
    void calculaeOnlineEffect (int node);
    /** Distributes the finished signal of node r and fires the nodes it completes. Audio thread. */
    void callEfectGraph (int node, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    // Node processing functions: each processes its own node buffer in place, ignoring the arguments.
    void processBlockIn (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
    void processBlockReverb (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockDleay (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockChorus (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockPhaser (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockDistortion (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockDecimator (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockVibrato (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockTremolo (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockPitchShifter (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockCombFilter (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void processBlockOut (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

    // What the analysers read (engine/AnalysisTap.h). Any thread.
    /** Copies the latest oscilloscope snapshot (1024 samples, oldest first). */
    void copyScopeSnapshot (float* destination, int numSamples) const noexcept
    {
        analysisTap.copyScopeSnapshot (destination, numSamples);
    }
    /** Reads and lowers the clip amount shown by the editor. */
    float getClipOvershoot() const noexcept { return analysisTap.getClipOvershoot(); }
    void setClipOvershoot (float value) noexcept { analysisTap.setClipOvershoot (value); }
    /** Replaces the clip amount by desired only if it still equals expected; otherwise loads the current
        amount into expected and returns false. The editor lowers the amount this way, so that a raise by
        the audio thread in the meantime is never overwritten. */
    bool exchangeClipOvershoot (float& expected, float desired) noexcept
    {
        return analysisTap.exchangeClipOvershoot (expected, desired);
    }
    /** Current meter level of channel 0 or 1 in decibels (-100 at rest). */
    float getMeterLevel (int channel) const noexcept { return analysisTap.getMeterLevel (channel); }

    /** The sleep path (engine/SleepState.h) is on by default; off, every block is rendered in full, as
        render comparisons and tests need. Any thread; takes effect at the next block. */
    void setSleepAllowed (bool allowed) noexcept { sleepAllowed.store (allowed, std::memory_order_relaxed); }
    /** True while the instrument sleeps through silence. Audio thread (or a test between blocks). */
    bool isAsleep() const noexcept { return sleepState.asleep; }
    /** Effect node blocks processed since construction, not counting the time-keeping of sleeping
        effects. Audio thread (or a test between blocks). */
    std::uint64_t getEffectBlocksProcessed() const noexcept { return effectBlocksProcessed; }

    // Playing live (ProcessorMidiLearn.cpp). Message thread unless said otherwise.
    /** The controller assignments and the program-change setting; the editor reads and arms it. */
    MidiLearn midiLearn;
    /** The learn target of a parameter (its index), or MidiLearn::noTarget for an unknown identifier. */
    int midiTargetOf (const juce::String& parameterID) const;
    /** Arms learning for target: the next controller that arrives is bound to it. */
    void learnMidi (int target);
    /** Unbinds target's controller. */
    void forgetMidi (int target);
    /** Answers target's controller on one channel (1-16) or on any (0). */
    void setMidiChannel (int target, int channel);
    void clearAllMidiAssignments();
    void setRespondToProgramChange (bool shouldRespond);
    /** "CC 74, ch any" for target's assignment, or an empty text without one. */
    juce::String describeMidiAssignment (int target) const;
    /** Moves through the programs of the current bank by steps (+1 the next one), wrapping at both ends. */
    void stepProgram (int steps);
    /** Applies what the audio thread read from the MIDI since the last call (a timer calls it every few
        milliseconds; offline renderers call it between blocks). */
    void dispatchMidiMessages();
    /** Told of every program that a MIDI program change selected (its 1-based number). */
    std::function<void (int programNumber)> onMidiProgramChange;

    /** Value handle of a parameter by identifier, or nullptr. */
    ValueHandle getHandle (const juce::String& parameterID) const
    {
        return valueTreeState.getRawParameterValue (parameterID);
    }

    //==============================================================================
    /** Declared before the parameter state, which records edits into it and must not outlive it. */
    juce::UndoManager undoManager;

private:
    /** Owns the parameter state so that the destructor can hand its teardown to the message thread,
        where its timer runs. */
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeStateOwner;

public:
    juce::AudioProcessorValueTreeState& valueTreeState;

    static constexpr int scopeSize = AnalysisTap::scopeSize;
    static constexpr float meterFloorDb = AnalysisTap::meterFloorDb; // meter level at rest
    static constexpr int fftSize = AnalysisTap::fftSize;

    /** The oscilloscope, spectrum hand-over, clip amount and meters of the finished output. */
    AnalysisTap analysisTap;
    /** The spectrum hand-over (the tap's): samples in 0-1023, zeros in 1024-2047, written by the audio
        thread only while fftBlockReady is false; the spectrum view reads it while fftBlockReady is true
        and then clears the flag. */
    decltype (AnalysisTap::fftData)& fftData = analysisTap.fftData;
    std::atomic<bool>& fftBlockReady = analysisTap.fftBlockReady;

    PluginParameters synthParameters;

    juce::MidiKeyboardState keyboardState;

    /** Whether notes went on or off on keyboardState (the editor's keyboard, the preview note) since the
        audio thread last asked: asleep, the keyboard merge is skipped while there is nothing to merge. */
    class KeyboardActivity : private juce::MidiKeyboardState::Listener
    {
    public:
        explicit KeyboardActivity (juce::MidiKeyboardState& stateToWatch) : watched (stateToWatch)
        {
            watched.addListener (this);
        }
        ~KeyboardActivity() override { watched.removeListener (this); }
        /** True once after any note on or off. Audio thread. */
        bool takePending() noexcept { return pending.exchange (false, std::memory_order_acquire); }

    private:
        void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { noteActivity(); }
        void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override { noteActivity(); }
        void noteActivity() noexcept { pending.store (true, std::memory_order_release); }

        juce::MidiKeyboardState& watched;
        std::atomic<bool> pending{true};
    };
    KeyboardActivity keyboardActivity{keyboardState};
    juce::ChangeBroadcaster programChangeBroadcaster;

    /** Runs a function on the message thread, once per trigger (coalesced). */
    class MessageThreadCall : public juce::AsyncUpdater
    {
    public:
        std::function<void()> function;
        void handleAsyncUpdate() override
        {
            if (function)
                function();
        }
    };
    /** Some plug-in wrappers deliver the host's program parameter on the audio thread: such a program
        change is handed to the message thread and applied there (-1 = none pending). */
    std::atomic<int> pendingProgram{-1};
    MessageThreadCall deferredProgramChange;
    /** Keeps the host's copy of each parameter equal to the plug-in's value after restores and program
        changes, telling the host only of parameters whose copy may differ. */
    HostParameterSync hostParameterSync;
    QuvexSynthesiser synth;
    /** 0 off, 1 on (latched sustain), 2 switch-off pending. */
    std::atomic<int> pedalMode{0};

    WaveTableList waveTables;
    WaveTableListfoLFO lfoWaveTables;

    // Effect graph (node ids as in effectProcessData).
    std::array<std::array<ValueHandle, numEffectNodes>, numEffectNodes> effectConn{};
    std::array<std::array<ValueHandle, numEffectNodes>, numEffectNodes> effectConnVol{};
    std::array<ValueHandle, numEffectNodes> effectCoordX{}, effectCoordY{};
    ValueHandle effectDryWet = nullptr;
    std::vector<std::vector<int>> effectMatrix;
    std::vector<EffectCount> effectCounts;
    std::array<std::array<float, numEffectNodes>, numEffectNodes> connectionGains{};
    std::vector<juce::AudioBuffer<float>> effectBuffers;
    std::vector<EffectFunction> effectFunctions;
    /** A rebuild of effectMatrix is requested: raised on the message thread after the switches are written
        (release), taken by the audio thread before it reads them (acquire), so a write that overlaps a
        rebuild leaves it raised. Switches changed without a request are caught by the per-block comparison. */
    std::atomic<bool> matrixChanged{false};
    int currentBlockSize = 0;
    int activeChannels = 2;
    float previousDryWet = 1.0f;

    // Effects: the value handles of the 65 upper-case parameters (valueTreeNames order) and their DSP units.
    std::array<ValueHandle, numEffectParameters> effectParams{};
    EffectUnits effectUnits;
    double hostBpm = 120.0;

    // Programs of the current bank. The list belongs to the message thread; hosts that ask from threads of
    // their own read the copy publishProgramList() keeps (see the host program functions).
    std::vector<std::unique_ptr<QuvexSynthProgram>> programs;
    std::atomic<int> currentProgram{0};
    int programCounter = 0;
    juce::String currentBank;
    /** The bank file that the next read or write uses; empty while no bank is current. */
    juce::File resourceJsonFile;
    /** Why the current bank's file cannot be read (a clause), or empty: such a bank shows no programs and
        is never written. */
    juce::String bankProblem;
    /** Records of the current bank that were left out, one line each (they stay in the file). */
    juce::StringArray refusedRecords;
    /** Why the last write to a bank was refused or failed, or empty. */
    juce::String lastBankWriteProblem;

private:
    /** Makes `contents` the program list and the bank's reported problems. */
    void takeBankContents (bank_files::BankContents contents);

public:
    juce::StringArray randomizeFilter;

    float previousMasterGain = 0.5f;

    /** Sample rate and block size of the last preparation. */
    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 512;

private:
    // The parameters (ProcessorParameterTree.cpp).
    /** Builds the parameter state with every parameter, grouped by section, on the message thread. */
    static std::unique_ptr<juce::AudioProcessorValueTreeState> createParameterState (juce::AudioProcessor& processor,
                                                                                     juce::UndoManager& undo);
    /** Creates the effect, connection and node-position parameters, in host order, into their groups. */
    static void addEffectNetworkParameters (ParameterTreeBuilder& tree);
    /** Fetches the value handles of the effect network's parameters and follows its switches. */
    void bindEffectNetworkHandles();
    void prepareEffects (double sampleRate, int samplesPerBlock);
    void rebuildEffectMatrix();
    /** True when any "EFFECTCONN" switch differs from the network in use (effectMatrix). Audio thread. */
    bool switchesDifferFromEffectMatrix() const noexcept;

    /** Raised by every change of an "EFFECTCONN" switch, whatever made it (host automation, a generic
        parameter view, a state restore, a program), once the new value is stored (release); taken by the
        audio thread (acquire), which then compares the switches with the network in use. Blocks in which
        no switch moved, idle ones above all, skip the comparison. Any thread; only an atomic store. */
    struct SwitchWatcher : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override { touched.store (true, std::memory_order_release); }
        std::atomic<bool> touched{true};
    };
    SwitchWatcher switchWatcher;
    void runEffectGraph (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int startSample, int numSamples);
    void applyPedalMode (juce::MidiBuffer& midi);
    void readHostTempo();
    /** Steps the seven block-rate smoothers and publishes their values to synthParameters (skipped while
        they are settled on their parameters, unless publishAlways). */
    void advanceBlockSmoothers (int numSamples, bool publishAlways = false);
    void applyMasterGainAndClip (juce::AudioBuffer<float>& buffer);

    // The sleep path (ProcessorSleep.cpp).
    /** Runs an effect unit on its node buffer, or, asleep, moves it on through silence. */
    template <typename Unit>
    void runNode (Unit& unit, int node, int numChannels) noexcept;
    /** Counts blocks without a sounding voice and falls asleep once the running effects hold nothing
        that could be heard. */
    void watchForSilence (bool voicesSilent, int numSamples) noexcept;
    bool fallAsleep() noexcept;
    /** A block asleep: zeros out, the running effects, glides, meters and spectrum kept in time. */
    void sleepThroughBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    /** True while asleep with the network as it was when the instrument fell asleep. */
    bool stillAsleep() const noexcept
    {
        return sleepState.asleep && effectCounts[nodeIn].remaining == SleepState::restMark;
    }
    /** Passes a block length to every voice (their glide timing follows the last block's length). */
    void tellVoicesBlockLength (int numSamples);

    // Block-rate smoothers in publishing order: set-1 sync, volume, pan, set-2 sync, volume, pan, ring.
    std::array<BlockSmoother, 7> blockSmoothers;
    std::array<ValueHandle, 7> blockSmootherSources{};
    ValueHandle masterVolume = nullptr;

    SleepState sleepState;                   // audio thread only
    std::atomic<bool> sleepAllowed{true};    // read once per block
    bool effectsAtRest = false;              // runNode moves the units on instead of processing
    std::uint64_t effectBlocksProcessed = 0; // test hook

    /** Takes the oscillator quality from the state tree (after a restore). */
    void followStoredOscillatorQuality();
    /** Writes the controller assignments and the program-change setting into the state tree. */
    void writeMidiLearnToState();
    /** Takes the assignments and the setting from the state tree; a state without them has none and leaves
        program changes ignored, as it did when it was saved. */
    void readMidiLearnFromState();
    /** Drains the MIDI hand-over on the message thread. */
    struct MidiDispatchTimer : juce::Timer
    {
        std::function<void()> function;
        void timerCallback() override { function(); }
    };
    MidiDispatchTimer midiDispatchTimer;
    // The tuning (ProcessorTuning.cpp).
    SynthTuning tuning;
    /** Writes the loaded files' names and texts into the state child "TUNING" (removed in standard tuning). */
    void storeTuningInState();
    /** After a restore: the tuning the state stores, or standard tuning for a state without one or with
        a text that is refused. */
    void restoreTuningFromState();

    void applyProgram (const QuvexSynthProgram& program);
    QuvexSynthProgram makeFactoryProgram (int row, int number) const;

    /** The program a state restore made current, for as long as no program has been applied since. A host
        that stored this program's number with its session sends it again around the restore; that echo must
        leave the restored values alone. Message thread (or a thread holding the message manager's lock). */
    struct RestoredProgram
    {
        bool active = false;
        int number = 0;                            // 0: the state names no program of the list
        const QuvexSynthProgram* record = nullptr; // the program record it named at the restore
    };
    RestoredProgram restoredProgram;
    /** The program names as last published, for hosts reading from threads other than the message thread
        (never the audio thread): the editor may be rebuilding `programs` meanwhile. */
    struct PublishedPrograms
    {
        std::mutex lock;
        juce::StringArray names;
        std::atomic<int> count{0};
    };
    PublishedPrograms publishedPrograms;
    /** After a restore: the program the state was saved with becomes current, and a host program change
        still pending from before the restore is dropped. */
    void takeProgramFromRestoredState();
    /** True when a request for program `index` names the restored program, still the same record. */
    bool isEchoOfRestoredProgram (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuvexSynthAudioProcessor)
};

template <>
int QuvexSynthAudioProcessor::getBankAndPresetValue<BankPreset::preset>();
