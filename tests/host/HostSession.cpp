/*
 * Wraps JUCE's plug-in hosting for the tests: a single process-wide Host scans the built VST3
 * bundle and the LV2 folder once and keeps one description, or one error text, per format. Each
 * Session creates an instance from that description, maps the instance's parameters to catalogue
 * identifiers, prepares it, and then drives it block by block as a host's audio callback would.
 * Free helpers turn host parameter IDs back into catalogue identifiers, pick values a parameter
 * holds exactly, and compare the host's copy of each value with expected ones. Host::startUp must
 * run before any Session is built, because Host::get asserts that the host exists.
 */
#include "HostSession.h"

#include <cmath>

namespace host_validation
{
namespace
{
// Created by Host::startUp and destroyed by Host::shutDown; a second startUp destroys the previous
// host before the new one is stored.
std::unique_ptr<Host> hostInstance;
} // namespace

juce::String formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

// GoogleTest finds this overload through argument-dependent lookup in the enum's namespace, so
// failure messages print "VST3" or "LV2" instead of raw bytes.
void PrintTo (Format format, std::ostream* stream)
{
    *stream << formatName (format);
}

void Host::startUp()
{
    // A plain new rather than make_unique, because the constructor is private and only a member of
    // Host may call it.
    hostInstance.reset (new Host());
}

void Host::shutDown()
{
    hostInstance.reset();
}

Host& Host::get()
{
    // A call before startUp or after shutDown trips this assertion.
    jassert (hostInstance != nullptr);
    return *hostInstance;
}

Host::Host()
{
    vst3 = new juce::VST3PluginFormat();
    lv2 = new juce::LV2PluginFormat();
    // The manager takes ownership of both formats, so the raw pointers stay valid exactly as long
    // as the manager does.
    manager.addFormat (vst3);
    manager.addFormat (lv2);

    juce::OwnedArray<juce::PluginDescription> found;
    vst3->findAllTypesForFile (found, QUVEX_VST3_BUNDLE);
    // Exactly one plug-in must be found in the bundle; for zero or several, the description stays
    // null and the count is kept in vst3Error for description() to report.
    if (found.size() == 1)
        vst3Description = std::make_unique<juce::PluginDescription> (*found[0]);
    else
        vst3Error = "the VST3 bundle " QUVEX_VST3_BUNDLE " holds " + juce::String (found.size()) + " plug-ins";

    // Scanning the build folder makes lilv load that bundle; the search path replaces LV2_PATH.
    found.clear();
    lv2->searchPathsForPlugins (juce::FileSearchPath (QUVEX_LV2_BUNDLE_DIR), true, false);
    // For LV2, the plug-in URI takes the place of the file name; no match leaves lv2Description
    // null and sets lv2Error.
    lv2->findAllTypesForFile (found, QUVEX_LV2_URI);
    if (found.size() == 1)
        lv2Description = std::make_unique<juce::PluginDescription> (*found[0]);
    else
        lv2Error = "no LV2 plug-in " QUVEX_LV2_URI " in " QUVEX_LV2_BUNDLE_DIR;
}

const juce::PluginDescription* Host::description (Format format, juce::String& error)
{
    // Both values come from the same format's pair, so a null description comes with the error
    // that the constructor recorded, and a found one comes with an empty error.
    error = format == Format::vst3 ? vst3Error : lv2Error;
    return format == Format::vst3 ? vst3Description.get() : lv2Description.get();
}

std::unique_ptr<juce::AudioPluginInstance> Host::create (Format format, double sampleRate, int blockSize,
                                                         juce::String& error)
{
    // On a missing description, the error set by description() is passed back unchanged; otherwise
    // createPluginInstance writes its own error on failure.
    const auto* desc = description (format, error);
    if (desc == nullptr)
        return nullptr;
    return manager.createPluginInstance (*desc, sampleRate, blockSize, error);
}

//==============================================================================
juce::String vst3ParameterIdFor (const juce::String& identifier)
{
    // JUCE's VST3 client hashes the identifier and clears the top bit (hosts that dislike negative IDs).
    const auto hash = static_cast<juce::uint32> (identifier.hashCode()) & 0x7fffffffu;
    // The masked value, printed as decimal text, is compared with getParameterID() of hosted VST3
    // parameters in catalogueIdOf.
    return juce::String (hash);
}

juce::String catalogueIdOf (Format format, const juce::AudioProcessorParameter& parameter)
{
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
    // A parameter that is not a hosted parameter has no ID and maps to an empty string, so
    // mapParameters counts it among the extras.
    if (hosted == nullptr)
        return {};
    const auto hostId = hosted->getParameterID();

    if (format == Format::lv2)
    {
        // JUCE's LV2 host reports a parameter's designation ("des:" + URI) or its port symbol ("sym:").
        const juce::String prefix = QUVEX_LV2_URI ":";
        // Example: "des:" + URI + ":cutoff" loses "des:", then the URI and ':', and leaves
        // "cutoff". An ID that does not start with the plug-in URI and ':' after the optional
        // prefix yields an empty string.
        const auto uri = hostId.startsWith ("des:") ? hostId.substring (4) : hostId;
        return uri.startsWith (prefix) ? uri.substring (prefix.length()) : juce::String();
    }

    // Built once, on the first VST3 lookup, as a function-local static. If two identifiers hashed
    // alike, the later row would replace the earlier one.
    static const auto byVst3Id = []
    {
        std::map<juce::String, juce::String> table;
        for (const auto& row : expectedCatalogue())
            table[vst3ParameterIdFor (row.id)] = row.id;
        return table;
    }();
    const auto it = byVst3Id.find (hostId);
    return it != byVst3Id.end() ? it->second : juce::String();
}

float randomValueFor (const ExpectedParameter& row, juce::Random& random, Format format)
{
    if (row.kind != ParamKind::floating)
    {
        // For discrete rows, the plain range length is the step count: a row from 0 to 3 gives
        // steps 3, and nextInt(4) returns 0, 1/3, 2/3 or 1. A range of zero length always returns
        // 0.
        const int steps = (int) std::lround (row.maximum - row.minimum);
        return steps > 0 ? (float) random.nextInt (steps + 1) / (float) steps : 0.0f;
    }
    const float u = random.nextFloat();
    // A non-positive interval means a continuous parameter, which holds any value in [0, 1) as it
    // is.
    if (row.interval <= 0.0f)
        return u;
    // Example: range 0..10, interval 1, skew 0.5, u 0.25. VST3 gives proportion 0.0625, real 1,
    // onGrid 0.1 and returns about 0.316. LV2 gives real round(2.5) = 3 and returns 0.3.
    const bool skewed = format == Format::vst3 && row.skew != 1.0f;
    const float span = row.maximum - row.minimum;
    const float proportion = skewed ? std::pow (u, 1.0f / row.skew) : u;
    const float real = row.minimum + std::round (proportion * span / row.interval) * row.interval;
    // The clamp covers a grid point that rounds past the maximum when the span is not a whole
    // number of intervals.
    const float onGrid = juce::jlimit (0.0f, 1.0f, (real - row.minimum) / span);
    return skewed ? std::pow (onGrid, row.skew) : onGrid;
}

ParameterMap mapParameters (Format format, juce::AudioPluginInstance& instance)
{
    ParameterMap map;
    for (auto* parameter : instance.getParameters())
    {
        const auto id = catalogueIdOf (format, *parameter);
        if (id.isEmpty())
        {
            map.extras.push_back (parameter);
            continue;
        }
        // Catalogue parameters go into both byId and catalogueOrder; the vector keeps the host's
        // order for the tests that check it.
        map.byId[id] = parameter;
        map.catalogueOrder.push_back (parameter);
    }
    return map;
}

void RenderStats::add (const RenderStats& other)
{
    // Once any merged run has had a non-finite sample, finite stays false.
    finite = finite && other.finite;
    peak = juce::jmax (peak, other.peak);
    blocks += other.blocks;
    allocations += other.allocations;
    deallocations += other.deallocations;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void settle (Session& session)
{
    // Three rounds of 10 ms of audio and 20 ms of message loop each, so that a write on one side
    // can reach the other and its answer can come back.
    for (int i = 0; i < 3; ++i)
    {
        session.idle (0.01);
        pumpMessages (20);
    }
}

int hostProgramIndex (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins, so a duplicated name returns its lowest index.
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;
    return -1;
}

std::vector<float> hostValues (Session& session)
{
    std::vector<float> values;
    for (const auto& row : expectedCatalogue())
    {
        // operator[] inserts a null entry for an absent id, so a missing parameter reads as -1 and
        // byId grows by one.
        auto* parameter = session.parameters().byId[row.id];
        values.push_back (parameter != nullptr ? parameter->getValue() : -1.0f);
    }
    return values;
}

juce::StringArray hostValueDifferences (Session& session, const std::vector<float>& expected, float tolerance)
{
    juce::StringArray found;
    const auto actual = hostValues (session);
    const auto& catalogue = expectedCatalogue();
    // When expected is shorter than the catalogue, only its leading entries are compared.
    for (size_t i = 0; i < catalogue.size() && i < expected.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > tolerance)
            found.add (catalogue[i].id + ": " + juce::String (actual[i]) + " (" + juce::String (expected[i]) + ")");
    return found;
}

std::string describeDifferences (const juce::StringArray& found)
{
    return (juce::String (found.size()) + " parameters differ:\n  " + found.joinIntoString ("\n  ")).toStdString();
}

//==============================================================================
Session::Session (Format formatIn, double sampleRateIn, int maxBlockSizeIn)
    : format (formatIn), sampleRate (sampleRateIn), maxBlockSize (maxBlockSizeIn)
{
    instance = Host::get().create (format, sampleRate, maxBlockSize, loadError);
    // On failure, loadError holds the reason and the rest of setup is skipped; isValid() then
    // reports false.
    if (instance == nullptr)
        return;
    params = mapParameters (format, *instance);
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    instance->prepareToPlay (sampleRate, maxBlockSize);
    // At least one channel is allocated, so the buffer is never zero-wide, even for an instance
    // that reports no outputs.
    output.setSize (juce::jmax (1, instance->getTotalNumOutputChannels()), maxBlockSize);
    // Reserves room in the idle loop's MIDI buffer, so MIDI output the plug-in writes into it
    // inside processBlock need not grow it and get counted as an allocation.
    scratchMidi.ensureSize (8192);
}

Session::~Session()
{
    // The instance is null when construction failed, and then there is nothing to release.
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

void Session::reprepare (double newSampleRate, int newMaxBlockSize)
{
    // The instance is released before the new rate and size are set, in the order hosts follow,
    // and the host's buffer is resized afterwards.
    instance->releaseResources();
    sampleRate = newSampleRate;
    maxBlockSize = newMaxBlockSize;
    instance->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    instance->prepareToPlay (sampleRate, maxBlockSize);
    output.setSize (juce::jmax (1, instance->getTotalNumOutputChannels()), maxBlockSize);
}

bool Session::changeOutputLayout (const juce::AudioChannelSet& layout)
{
    instance->releaseResources();
    // Only output bus 0 changes. The instance is prepared again whether or not the plug-in
    // accepted the layout, so a refusal leaves it active at its previous layout.
    const bool accepted = instance->setChannelLayoutOfBus (false, 0, layout);
    instance->prepareToPlay (sampleRate, maxBlockSize);
    output.setSize (juce::jmax (1, instance->getTotalNumOutputChannels()), maxBlockSize);
    return accepted;
}

void Session::processBlock (int numSamples, juce::MidiBuffer& midi, RenderStats& stats)
{
    jassert (numSamples > 0 && numSamples <= maxBlockSize);
    lastNumSamples = numSamples;
    output.clear();
    // The block aliases the output's channel pointers with the requested length, so no buffer is
    // allocated per block. The clear gives the plug-in silent input.
    juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), numSamples);

    {
        const juce::ScopedLock lock (instance->getCallbackLock());
        const AllocationScope counting (trapOnAllocation);
        instance->processBlock (block, midi);
        // The counts are read while the scope is still alive, so they cover only the allocations
        // made inside the plug-in's processBlock.
        const auto counts = counting.counts();
        stats.allocations += counts.allocations;
        stats.deallocations += counts.deallocations;
    }
    ++stats.blocks;

    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        const auto* samples = block.getReadPointer (c);
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = samples[n];
            // A non-finite sample clears finite and stays out of the peak, so a NaN cannot take
            // over the maximum.
            if (!std::isfinite (x))
                stats.finite = false;
            else
                stats.peak = juce::jmax (stats.peak, std::abs (x));
        }
    }
}

RenderStats Session::idle (double seconds)
{
    RenderStats stats;
    // Example: 0.02 s at 48000 Hz is 960 samples; with a maximum block of 512, idle runs one block
    // of 512 and one of 448.
    auto remaining = (juce::int64) std::ceil (seconds * sampleRate);
    do
    {
        // The lower bound of 1 and the do-while make sure at least one one-sample block runs, even
        // for zero seconds.
        const int n = (int) juce::jmin ((juce::int64) maxBlockSize, juce::jmax ((juce::int64) 1, remaining));
        scratchMidi.clear();
        processBlock (n, scratchMidi, stats);
        remaining -= n;
    } while (remaining > 0);
    return stats;
}

juce::MemoryBlock Session::saveState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void Session::restoreState (const juce::MemoryBlock& state)
{
    // The state's size is narrowed to int for the JUCE call.
    instance->setStateInformation (state.getData(), (int) state.getSize());
}
} // namespace host_validation
