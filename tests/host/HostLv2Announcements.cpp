// LV2 hosts know a plug-in's parameter values only from the patch:Set messages it sends (JUCE's wrapper
// sends one after a block for each parameter the plug-in notified). After instantiation, a state restore,
// a preset and a program change the host must hear every value, or it shows the Turtle's defaults or what
// it held before. An idle instance sends nothing: it stays asleep and cheap.

#include "HostSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace host_validation;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Which of the host's parameters the plug-in announced: JUCE's LV2 host notifies a parameter's listeners
    when a patch:Set for it arrives from the plug-in's output port. */
class Announcements : private juce::AudioProcessorParameter::Listener
{
public:
    explicit Announcements (Session& sessionToWatch) : session (sessionToWatch)
    {
        heard = std::make_unique<std::atomic<bool>[]> ((size_t) session.plugin().getParameters().size());
        reset();
        for (auto* parameter : session.parameters().catalogueOrder)
            parameter->addListener (this);
    }

    ~Announcements() override
    {
        for (auto* parameter : session.parameters().catalogueOrder)
            parameter->removeListener (this);
    }

    void reset()
    {
        for (int i = 0; i < session.plugin().getParameters().size(); ++i)
            heard[(size_t) i].store (false);
    }

    /** How many of the catalogue's parameters were announced since the last reset. */
    int count() const
    {
        int n = 0;
        for (auto* parameter : session.parameters().catalogueOrder)
            n += heard[(size_t) parameter->getParameterIndex()].load() ? 1 : 0;
        return n;
    }

private:
    void parameterValueChanged (int parameterIndex, float) override
    {
        if (juce::isPositiveAndBelow (parameterIndex, session.plugin().getParameters().size()))
            heard[(size_t) parameterIndex].store (true);
    }
    void parameterGestureChanged (int, bool) override {}

    Session& session;
    std::unique_ptr<std::atomic<bool>[]> heard;
};

TEST (HostLv2, EveryValueIsAnnouncedAfterInstantiationRestorePresetAndProgramChangeAndNothingWhileIdle)
{
    // A state to restore, with values away from the defaults.
    juce::MemoryBlock saved;
    {
        Session source (Format::lv2, sampleRate, blockSize);
        ASSERT_TRUE (source.isValid()) << source.error().toStdString();
        for (const auto* id : {"cutoff", "DISTDRIVE", "lforate3", "EFFECTCONN0-2"})
            if (auto* parameter = source.parameters().byId[id])
                parameter->setValue (0.6f);
        settle (source);
        saved = source.saveState();
    }

    Session session (Format::lv2, sampleRate, blockSize);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    const int catalogueSize = (int) expectedCatalogue().size();
    ASSERT_EQ ((int) session.parameters().catalogueOrder.size(), catalogueSize);
    Announcements announced (session);

    const auto expectAll = [&] (const char* after)
    {
        // The values go out a share per block: a few blocks, with time for the plug-in's message thread.
        const auto deadline = juce::Time::getMillisecondCounter() + 3000;
        while (announced.count() < catalogueSize && juce::Time::getMillisecondCounter() < deadline)
        {
            session.idle (0.005);
            pumpMessages (5);
        }
        EXPECT_EQ (announced.count(), catalogueSize) << "values announced after " << after;
        announced.reset();
        // Then quiet: an idle instance sends nothing more.
        session.idle (0.5);
        pumpMessages (20);
        EXPECT_EQ (announced.count(), 0) << "values announced by the idle instance after " << after;
        announced.reset();
    };

    expectAll ("instantiation");

    session.restoreState (saved);
    expectAll ("a state restore");

    auto& plugin = session.plugin();
    const int preset = hostProgramIndex (plugin, "Factory 3");
    if (preset < 0)
        GTEST_SKIP() << "the factory bank is not installed in the bank folder";
    plugin.setCurrentProgram (preset);
    expectAll ("a preset");

    plugin.setCurrentProgram (hostProgramIndex (plugin, "Factory 12"));
    expectAll ("another preset");
}
} // namespace
