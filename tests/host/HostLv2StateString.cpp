// An LV2 host restoring a state whose state string carries a malformed size prefix (a damaged session file,
// or one edited by hand): the restore is refused and the instance goes on as it was, instead of the host
// aborting on an exception thrown through the plug-in's C callback.

#include "HostSession.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host_validation;

namespace
{
/** The host's saved state with the state string's value replaced by `value`; empty when it has none. */
juce::MemoryBlock withStateString (const juce::MemoryBlock& state, const juce::String& value)
{
    const auto text = state.toString();
    const auto key = text.indexOf ("StateString>");
    const auto open = key < 0 ? -1 : text.indexOfChar (key, '"');
    const auto close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');
    if (close < 0)
        return {};
    const auto changed = text.substring (0, open + 1) + value + text.substring (close);
    return juce::MemoryBlock (changed.toRawUTF8(), changed.getNumBytesAsUTF8());
}
} // namespace

TEST (Lv2StateString, MalformedSizePrefixIsRefusedAndTheInstanceKeepsItsValues)
{
    Session session (Format::lv2, 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto* cutoff = session.parameters().byId["cutoff"];
    ASSERT_NE (cutoff, nullptr);
    cutoff->setValue (0.25f);
    session.idle (0.02);
    const auto kept = cutoff->getValue();
    const auto state = session.saveState();

    for (const auto* value : {"-1.AAAAAAAA", "99999999999999999999.AAAA", "4294967295.AAAA", "2000000.AAAA", "+12.AAAA",
                              ".AAAA", "12", "-0.A"})
    {
        SCOPED_TRACE (value);
        const auto damaged = withStateString (state, value);
        ASSERT_GT (damaged.getSize(), 0u) << "no state string in: " << state.toString().substring (0, 2000);
        session.restoreState (damaged);
        const auto stats = session.idle (0.02);
        EXPECT_TRUE (stats.finite);
        EXPECT_FLOAT_EQ (cutoff->getValue(), kept);
    }

    // A well-formed state still restores afterwards.
    cutoff->setValue (0.75f);
    session.idle (0.02);
    session.restoreState (state);
    session.idle (0.02);
    EXPECT_NEAR (cutoff->getValue(), kept, 1.0e-6f);
}
