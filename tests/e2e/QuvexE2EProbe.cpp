// quvex-e2e-probe: the end-to-end scripts' helper.
//
//   quvex-e2e-probe capture --name CLIENT (--from PORT)... | --ports N  --seconds S [--wav FILE] [--timeout S]
//       Registers a JACK client with one input per --from port (or N inputs that wait for someone else to
//       connect them), records S seconds of 32-bit float samples once every input is connected and prints
//       "frames=… peak=… rms=… nonfinite=… zcr=…" (zcr: half the sign changes per second). The samples are counted as
//       they arrive, so a NaN or an infinity is seen even where an integer WAV writer would hide it. Exit 0 when the
//       recording is complete.
//   quvex-e2e-probe state SETTINGS_FILE
//       Reads the Standalone's settings file and prints the saved plug-in state, one line per item:
//       "param ID VALUE" for each parameter, "element TAG NAME=VALUE…" for each other element of the state,
//       and "audio NAME=VALUE…" for the saved audio device setup. Exit 1 when there is no readable state.

#include <jack/jack.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
int usage()
{
    std::fputs ("usage: quvex-e2e-probe capture --name CLIENT (--from PORT)... | --ports N --seconds S [--wav FILE]"
                " [--timeout S]\n       quvex-e2e-probe state SETTINGS_FILE\n",
                stderr);
    return 2;
}

//==============================================================================
struct Recorder
{
    std::vector<jack_port_t*> inputs;
    std::vector<std::vector<float>> samples; // one buffer per input, sized before activation
    std::atomic<size_t> written{0};          // frames recorded so far (audio thread writes)
    std::atomic<bool> waitForConnections{false};

    static int process (jack_nframes_t numFrames, void* arg)
    {
        auto& self = *static_cast<Recorder*> (arg);
        if (self.waitForConnections.load (std::memory_order_relaxed))
        {
            for (auto* port : self.inputs)
                if (jack_port_connected (port) == 0)
                    return 0;
            self.waitForConnections.store (false, std::memory_order_relaxed);
        }
        const size_t start = self.written.load (std::memory_order_relaxed);
        const size_t capacity = self.samples.front().size();
        const size_t n = std::min ((size_t) numFrames, capacity - start);
        for (size_t c = 0; c < self.inputs.size(); ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (self.inputs[c], numFrames));
            std::copy (in, in + n, self.samples[c].begin() + (std::ptrdiff_t) start);
        }
        self.written.store (start + n, std::memory_order_release);
        return 0;
    }
};

bool writeWav (const juce::File& file, const std::vector<std::vector<float>>& samples, size_t frames, double sampleRate)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    constexpr int floatBits = 32;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.size(), floatBits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    std::vector<const float*> channels;
    for (auto& channel : samples)
        channels.push_back (channel.data());
    return writer->writeFromFloatArrays (channels.data(), (int) channels.size(), (int) frames);
}

int capture (const juce::StringArray& args)
{
    juce::String name, wavPath;
    juce::StringArray sources;
    int numPorts = 0;
    double seconds = 0.0, timeoutSeconds = 20.0;
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        const auto& option = args[i];
        const auto& value = args[i + 1];
        if (option == "--name")
            name = value;
        else if (option == "--from")
            sources.add (value);
        else if (option == "--ports")
            numPorts = value.getIntValue();
        else if (option == "--seconds")
            seconds = value.getDoubleValue();
        else if (option == "--wav")
            wavPath = value;
        else if (option == "--timeout")
            timeoutSeconds = value.getDoubleValue();
        else
            return usage();
    }
    if (args.size() % 2 != 0 || name.isEmpty() || seconds <= 0.0 || (sources.isEmpty() == (numPorts <= 0)))
        return usage();
    if (!sources.isEmpty())
        numPorts = sources.size();

    jack_status_t status{};
    jack_client_t* client = jack_client_open (name.toRawUTF8(), JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "capture: no JACK server to connect to (status 0x%x)\n", (unsigned) status);
        return 1;
    }
    const double sampleRate = jack_get_sample_rate (client);
    Recorder recorder;
    recorder.waitForConnections = true; // recording starts on the first cycle with every input connected
    const auto frames = (size_t) std::ceil (seconds * sampleRate);
    for (int c = 0; c < numPorts; ++c)
    {
        const auto portName = "in_" + juce::String (c + 1);
        recorder.inputs.push_back (
            jack_port_register (client, portName.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        recorder.samples.emplace_back (frames, 0.0f);
        if (recorder.inputs.back() == nullptr)
        {
            std::fprintf (stderr, "capture: cannot register %s\n", portName.toRawUTF8());
            jack_client_close (client);
            return 1;
        }
    }
    jack_set_process_callback (client, &Recorder::process, &recorder);
    if (jack_activate (client) != 0)
    {
        std::fputs ("capture: cannot activate the client\n", stderr);
        jack_client_close (client);
        return 1;
    }
    for (int c = 0; c < sources.size(); ++c)
    {
        if (jack_connect (client, sources[c].toRawUTF8(), jack_port_name (recorder.inputs[(size_t) c])) != 0)
        {
            std::fprintf (stderr, "capture: cannot connect %s\n", sources[c].toRawUTF8());
            jack_client_close (client);
            return 1;
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds + timeoutSeconds);
    while (recorder.written.load (std::memory_order_acquire) < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    jack_deactivate (client);
    jack_client_close (client);

    const size_t got = recorder.written.load (std::memory_order_acquire);
    double sumSquares = 0.0;
    float peak = 0.0f;
    size_t nonFinite = 0;
    for (auto& channel : recorder.samples)
        for (size_t i = 0; i < got; ++i)
        {
            const float x = channel[i];
            if (!std::isfinite (x))
            {
                ++nonFinite;
                continue;
            }
            peak = std::max (peak, std::abs (x));
            sumSquares += (double) x * x;
        }
    const double rms = got > 0 ? std::sqrt (sumSquares / (double) (got * recorder.samples.size())) : 0.0;
    // Sign changes of the first input per second, halved: a pure tone's frequency, and for any sound a
    // coarse measure of its brightness that tells two patches apart whatever their loudness.
    size_t crossings = 0;
    const auto& first = recorder.samples.front();
    for (size_t i = 1; i < got; ++i)
        crossings += (first[i - 1] < 0.0f) != (first[i] < 0.0f) ? 1 : 0;
    const double crossingRate = got > 0 ? (double) crossings * sampleRate / (2.0 * (double) got) : 0.0;
    std::printf ("frames=%zu peak=%.6g rms=%.6g nonfinite=%zu zcr=%.1f\n", got, (double) peak, rms, nonFinite,
                 crossingRate);
    if (wavPath.isNotEmpty() &&
        !writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (wavPath), recorder.samples, got, sampleRate))
        std::fprintf (stderr, "capture: cannot write %s\n", wavPath.toRawUTF8());
    if (got < frames)
    {
        std::fprintf (stderr, "capture: recorded %zu of %zu frames before the time ran out%s\n", got, frames,
                      recorder.waitForConnections.load() ? " (the inputs were never connected)" : "");
        return 1;
    }
    return 0;
}

//==============================================================================
juce::String attributesOf (const juce::XmlElement& element)
{
    juce::String out;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        out << " " << element.getAttributeName (i) << "=" << element.getAttributeValue (i);
    return out;
}

int state (const juce::StringArray& args)
{
    if (args.size() != 1)
        return usage();
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    const auto settings = juce::XmlDocument::parse (file);
    if (settings == nullptr)
    {
        std::fprintf (stderr, "state: %s is not a settings file\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    const juce::XmlElement* filterState = nullptr;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
    {
        if (value->getStringAttribute ("name") == "filterState")
            filterState = value;
        else if (value->getStringAttribute ("name") == "audioSetup")
            if (auto* setup = value->getFirstChildElement())
                std::printf ("audio%s\n", attributesOf (*setup).toRawUTF8());
    }
    juce::MemoryBlock blob;
    if (filterState == nullptr || !blob.fromBase64Encoding (filterState->getStringAttribute ("val")))
    {
        std::fputs ("state: the settings hold no plug-in state\n", stderr);
        return 1;
    }
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    if (xml == nullptr)
    {
        std::fputs ("state: the saved plug-in state is not readable\n", stderr);
        return 1;
    }
    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            std::printf ("param %s %s\n", child->getStringAttribute ("id").toRawUTF8(),
                         child->getStringAttribute ("value").toRawUTF8());
        else
            std::printf ("element %s%s\n", child->getTagName().toRawUTF8(), attributesOf (*child).toRawUTF8());
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 2; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));
    const juce::String command = argc > 1 ? juce::String (juce::CharPointer_UTF8 (argv[1])) : juce::String();
    if (command == "capture")
        return capture (args);
    if (command == "state")
        return state (args);
    return usage();
}
