#pragma once

// Loading the built plug-in bundles through JUCE's hosting classes, and driving an instance the way a
// host's audio callback does.

#include "AllocationCounter.h"
#include "HostCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace host_validation
{
enum class Format
{
    vst3,
    lv2
};

juce::String formatName (Format format);

/** How GoogleTest prints a format in test names and messages. */
void PrintTo (Format format, std::ostream* stream);

/** The process-wide host: one format manager and the description of the plug-in in each format. Lives
    between the JUCE initialisation and shutdown of the test program. */
class Host
{
public:
    static void startUp();
    static void shutDown();
    static Host& get();

    /** The description found by scanning the built bundle, or nullptr (with the reason in `error`). */
    const juce::PluginDescription* description (Format format, juce::String& error);

    /** A new, unprepared instance; nullptr on failure with the reason in `error`. */
    std::unique_ptr<juce::AudioPluginInstance> create (Format format, double sampleRate, int blockSize,
                                                       juce::String& error);

    /** The format manager that knows both formats. */
    juce::AudioPluginFormatManager& formats() { return manager; }

private:
    Host();
    juce::AudioPluginFormatManager manager;
    juce::AudioPluginFormat* vst3 = nullptr;
    juce::AudioPluginFormat* lv2 = nullptr;
    std::unique_ptr<juce::PluginDescription> vst3Description, lv2Description;
    juce::String vst3Error, lv2Error;
};

/** The catalogue identifier a host parameter stands for, or an empty string for a parameter that the
    plug-in format adds by itself (bypass, program). VST3 hosts see the identifier's hash as parameter ID;
    LV2 hosts see the parameter's URI, which is the plug-in URI, ':' and the identifier. */
juce::String catalogueIdOf (Format format, const juce::AudioProcessorParameter& parameter);

/** The VST3 parameter ID that JUCE's VST3 client derives from an identifier. */
juce::String vst3ParameterIdFor (const juce::String& identifier);

/** A random 0..1 value that the parameter holds exactly, so that the host's copy and the plug-in's value
    agree: discrete parameters get one of their steps, stepped floats a point of their grid. VST3 hosts
    normalise through the parameter's own (possibly skewed) range, LV2 hosts through the plain range. */
float randomValueFor (const ExpectedParameter& row, juce::Random& random, Format format);

struct ParameterMap
{
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    std::vector<juce::AudioProcessorParameter*> catalogueOrder; // host order, catalogue parameters only
    std::vector<juce::AudioProcessorParameter*> extras;         // parameters the format adds
};

ParameterMap mapParameters (Format format, juce::AudioPluginInstance& instance);

/** What a run of blocks produced. */
struct RenderStats
{
    bool finite = true;
    float peak = 0.0f;
    std::uint64_t blocks = 0;
    std::uint64_t allocations = 0;
    std::uint64_t deallocations = 0;

    void add (const RenderStats& other);
};

/** A prepared instance plus the host-side buffers of its audio callback. */
class Session
{
public:
    Session (Format format, double sampleRate, int maxBlockSize);
    ~Session();

    bool isValid() const { return instance != nullptr; }
    const juce::String& error() const { return loadError; }
    juce::AudioPluginInstance& plugin() { return *instance; }
    ParameterMap& parameters() { return params; }
    Format getFormat() const { return format; }
    double getSampleRate() const { return sampleRate; }
    int getMaxBlockSize() const { return maxBlockSize; }

    /** releaseResources, then prepareToPlay at the new rate and block size (the host's buffers follow). */
    void reprepare (double newSampleRate, int newMaxBlockSize);

    /** releaseResources, asks for the output layout and prepares again; returns what the plug-in said. */
    bool changeOutputLayout (const juce::AudioChannelSet& layout);

    /** Runs one block of `numSamples` (≤ the prepared maximum) with the MIDI in `midi`, under the
        processor's callback lock as JUCE's own players do. The output is scanned into `stats`;
        allocations are counted inside processBlock only. `midi` holds the plug-in's MIDI output after. */
    void processBlock (int numSamples, juce::MidiBuffer& midi, RenderStats& stats);

    /** From now on, the first allocation inside processBlock raises SIGTRAP (for a debugger). */
    void trapAllocations (bool shouldTrap) { trapOnAllocation = shouldTrap; }

    /** Plays `seconds` of silence input in blocks of the prepared size with no events: lets parameter
        changes reach the plug-in and the host's copies of parameter values catch up. */
    RenderStats idle (double seconds);

    /** Peak of the last block processed. */
    const juce::AudioBuffer<float>& lastOutput() const { return output; }
    int lastBlockSize() const { return lastNumSamples; }

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);

private:
    Format format;
    double sampleRate;
    int maxBlockSize;
    juce::String loadError;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    ParameterMap params;
    juce::AudioBuffer<float> output;
    juce::MidiBuffer scratchMidi;
    int lastNumSamples = 0;
    bool trapOnAllocation = false;
};

/** Lets queued messages run on the message thread (parameter dispatch, asynchronous UI updates). */
void pumpMessages (int milliseconds = 5);

/** Lets the plug-in take the host's writes and the host take the plug-in's answers: a few blocks (LV2
    hosts hear of new values through the plug-in's output port) and the message loops of both sides. */
void settle (Session& session);

/** The host's index of the program with this name, or -1. An LV2 host lists the bundle's presets in an
    order of its own (JUCE's: not the plug-in's), so programs are found by name. */
int hostProgramIndex (juce::AudioPluginInstance& plugin, const juce::String& name);

/** The normalised value the host holds for every catalogue parameter, in catalogue order (-1 if missing). */
std::vector<float> hostValues (Session& session);

/** Every catalogue parameter the host reads differently from `expected` (catalogue order), as
    "id: host value (expected)". A normalised value passes through one float conversion each way. */
juce::StringArray hostValueDifferences (Session& session, const std::vector<float>& expected,
                                        float tolerance = 2.0e-6f);

/** "n parameters differ:" and the list, one per line. */
std::string describeDifferences (const juce::StringArray& found);
} // namespace host_validation
