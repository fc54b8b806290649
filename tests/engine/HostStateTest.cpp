/*
 * Tests how the processor writes its state for a host and reads one back. saveState, restore and
 * value wrap the host calls. blobFromXml builds the frame by hand (four magic bytes, a 32-bit
 * little-endian length, the UTF-8 text, a zero byte) so that malformed frames can be fed to
 * setStateInformation. The tests cover the saved format, a full round trip, blobs that must be
 * refused, odd content, and the host_state helpers called directly.
 */
#include "engine/HostStateCheck.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <map>

using namespace test_support;

namespace
{
juce::MemoryBlock saveState (QuvexSynthAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** Builds a blob from raw XML text the way a host would hand it back. */
juce::MemoryBlock blobFromXml (const juce::String& xmlText, juce::int64 lengthOverride = -1)
{
    juce::MemoryOutputStream out;
    // MemoryOutputStream::writeInt writes little-endian, so these are the four bytes the first
    // test reads back as "VC2!".
    out.writeInt (0x21324356);
    const auto utf8 = xmlText.toRawUTF8();
    const auto length = (juce::uint32) xmlText.getNumBytesAsUTF8();
    // The override stores a length that disagrees with the text, but the bytes written after it
    // are always the real text.
    out.writeInt ((int) (lengthOverride >= 0 ? (juce::uint32) lengthOverride : length));
    out.write (utf8, length);
    // With the trailing zero the blob is length + 9 bytes, the same shape saveState produces.
    out.writeByte (0);
    return out.getMemoryBlock();
}

void restore (QuvexSynthAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

float value (QuvexSynthAudioProcessor& p, const char* id)
{
    return p.getHandle (id)->load();
}
} // namespace

TEST (HostState, BlobHasMagicLengthSingleLineXmlAndOneParamPerParameter)
{
    QuvexSynthAudioProcessor p;
    const auto blob = saveState (p);
    // Nine bytes is the frame alone (magic, length, terminator), so a longer blob carries text.
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (blob.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // This ties the stored length to the data: a 1000-byte text gives a 1009-byte blob.
    ASSERT_EQ (blob.getSize(), (size_t) length + 9);
    EXPECT_EQ (bytes[8 + length], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <DekkSynth"));
    EXPECT_FALSE (text.containsChar ('\n'));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "DekkSynth");
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child->hasAttribute ("id") && child->hasAttribute ("value") ? 1 : 0;
    // A parameter counts only when its PARAM carries both attributes, so 510 means every one is
    // written in full.
    EXPECT_EQ (params, 510);
}

TEST (HostState, RoundTripRestoresEveryParameterRoutingAndExtras)
{
    QuvexSynthAudioProcessor source;
    setParameter (source, "cutoff", 0.25f);
    setParameter (source, "DISTMODE", 7.0f);
    setParameter (source, "_2lforetrigger5", 1.0f);
    setParameter (source, "EFFECTCONN0-11", 0.0f);
    setParameter (source, "EFFECTCONN0-3", 1.0f);
    setParameter (source, "EFFECTCONN3-11", 1.0f);
    setParameter (source, "XCOORD5", 777.0f);
    setParameter (source, "gliss", 0.4321f);
    auto extras = source.valueTreeState.state.getOrCreateChildWithName ("lastSizeMainWindow", nullptr);
    extras.setProperty ("width", 1200, nullptr).setProperty ("height", 626, nullptr);
    source.setAllEColorValue (juce::Colour (10, 20, 30), 0.25f);

    QuvexSynthAudioProcessor target;
    // Running one block first lets its routing rebuild clear matrixChanged, so a raised flag after
    // the restore comes from the restore itself.
    target.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    target.processBlock (buffer, midi); // the first block's rebuild is done
    ASSERT_FALSE (target.matrixChanged.load());

    restore (target, saveState (source));
    for (auto* parameter : source.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        EXPECT_FLOAT_EQ (value (target, withId->paramID.toRawUTF8()), value (source, withId->paramID.toRawUTF8()))
            << withId->paramID;
    }
    EXPECT_TRUE (target.matrixChanged.load());
    // The routing is checked after another block, because the restore only raises matrixChanged
    // and the rebuild follows in processBlock.
    target.processBlock (buffer, midi);
    EXPECT_EQ (target.effectMatrix[0][3], 1);
    EXPECT_EQ (target.effectMatrix[0][11], 0);
    // Of the two EFFECTCONN entries ending in 11, one was set to 0 and one to 1, and the count
    // expected at index 11 is 1.
    EXPECT_EQ (target.effectCounts[11].count, 1);

    const auto mainWindow = target.valueTreeState.state.getChildWithName ("lastSizeMainWindow");
    EXPECT_EQ ((int) mainWindow.getProperty ("width"), 1200);
    const auto effectWindow = target.valueTreeState.state.getChildWithName ("lastSizeEffectWindow");
    // setAllEColorValue stored its colour components and background value on lastSizeEffectWindow,
    // so green 20 and 0.25 come back with the extras.
    EXPECT_EQ ((int) effectWindow.getProperty ("colourMainG"), 20);
    EXPECT_FLOAT_EQ ((float) effectWindow.getProperty ("myFromDrawBackgroundColour"), 0.25f);
}

TEST (HostState, RejectedBlobsLeaveParametersUnchanged)
{
    const juce::String foreignRoot =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OtherSynth><PARAM id=\"cutoff\" value=\"0.2\"/></OtherSynth>";
    // Explicit sizes keep the embedded zero bytes. garbage claims five bytes of '<' and has no
    // terminator, and zeroLength frames empty text.
    const juce::MemoryBlock garbage ("VC2!\x05\x00\x00\x00<<<<<", 13);
    const juce::MemoryBlock tooShort ("VC2!", 4);
    const juce::MemoryBlock zeroLength ("VC2!\x00\x00\x00\x00\x00", 9);
    const juce::MemoryBlock wrongMagic ("ABCD\x01\x00\x00\x00<", 9);
    // 0xBC alone is a continuation byte with no lead byte, so these three bytes are not valid
    // UTF-8.
    const juce::MemoryBlock invalidUtf8 ("VC2!\x03\x00\x00\x00\xbc\x30\xfc\x00", 12);
    // C0 BC is an overlong '<': decoded by a lenient reader it would open a tag.
    const juce::MemoryBlock overlongUtf8 ("VC2!\x0d\x00\x00\x00\xc0\xbc"
                                          "dekksynth/>\x00",
                                          22);
    // An instruction followed by text inside an element made JUCE's XML reader loop forever.
    const auto instructionInBody = blobFromXml ("<dekksynth><PARAM id=\"cutoff\" value=\"0.2\"/><?x?>text</dekksynth>");
    // JUCE's reader recurses once per element: 40 000 levels overflowed the stack of the host restoring it.
    const auto deepNesting = blobFromXml ("<dekksynth>" + juce::String::repeatedString ("<a>", 40000) + "</dekksynth>");
    // 5 << 20 is 5,242,880 spaces, so the blob holds over 5 MiB of otherwise well-formed XML.
    const auto oversized = blobFromXml ("<dekksynth>" + juce::String::repeatedString (" ", 5 << 20) + "</dekksynth>");
    const juce::MemoryBlock cases[] = {
        blobFromXml (foreignRoot), garbage,     tooShort, zeroLength, wrongMagic, invalidUtf8, overlongUtf8,
        instructionInBody,         deepNesting, oversized};
    for (const auto& blob : cases)
    {
        // A fresh processor per case keeps one refused blob from affecting the next.
        QuvexSynthAudioProcessor p;
        setParameter (p, "cutoff", 0.5f);
        // The flag is cleared by hand so the check below sees only what the restore did.
        p.matrixChanged = false;
        restore (p, blob);
        EXPECT_FLOAT_EQ (value (p, "cutoff"), 0.5f);
        EXPECT_FALSE (p.matrixChanged.load());
        EXPECT_EQ (p.currentBank, "Factory");
    }
    QuvexSynthAudioProcessor p;
    // A null pointer with zero size must leave the bank as a new processor has it.
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.currentBank, "Factory");
}

TEST (HostState, ReadsWhatIsPresentAndDropsNonFiniteValues)
{
    QuvexSynthAudioProcessor p;
    // The lower-case root "dekksynth" is read like the saved "DekkSynth".
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <dekksynth>"
                             "<PARAM id=\"cutoff\" value=\"0.125\"/><PARAM id=\"q\" value=\"nan\"/>"
                             "<PARAM id=\"fm\" value=\"inf\"/><PARAM id=\"volumegen\" value=\"7e2\"/>"
                             "<lastSizeEffectWindow width=\"900\"/></dekksynth>";
    // A stored length longer than the data: only the bytes present are read.
    restore (p, blobFromXml (xml, 1 << 20));
    EXPECT_FLOAT_EQ (value (p, "cutoff"), 0.125f);
    // "nan" and "inf" are not finite, so q and fm keep their defaults; 7e2 reads as 700 and is
    // held to volumegen's top, 2.0.
    EXPECT_FLOAT_EQ (value (p, "q"), 0.3f);         // default
    EXPECT_FLOAT_EQ (value (p, "fm"), 0.0f);        // default
    EXPECT_FLOAT_EQ (value (p, "volumegen"), 2.0f); // clamped to its range
    EXPECT_EQ (p.currentBank, "Factory");           // no BankString: the factory bank
}

TEST (HostState, SavesOnlyWhatTheInstrumentKnowsAfterARestore)
{
    QuvexSynthAudioProcessor p;
    const juce::String xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <DekkSynth>"
        "<PARAM id=\"cutoff\" value=\"0.125\"/><PARAM id=\"cutoff\" value=\"0.5\"/>"
        "<PARAM id=\"noSuchParameter\" value=\"1\"/><PARAM value=\"2\"/>"
        "<Junk><Deeper><Deepest/></Deeper></Junk>"
        "<lastSizeEffectWindow width=\"900\" BankString=\"Factory\"/>"
        "<lastSizeMainWindow width=\"1100\"/><oscillatorQuality value=\"high\"/><midiLearn/></DekkSynth>";
    // The text mixes a duplicate PARAM, an unknown id, a PARAM with no id and an unknown Junk
    // element with the extras the instrument keeps.
    restore (p, blobFromXml (xml));
    EXPECT_FLOAT_EQ (value (p, "cutoff"), 0.125f); // the first entry counts

    const auto saved = saveState (p);
    const auto* bytes = static_cast<const char*> (saved.getData());
    auto again =
        juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) juce::ByteOrder::littleEndianInt (bytes + 4)));
    ASSERT_NE (again, nullptr);
    std::map<juce::String, int> params;
    juce::StringArray others;
    for (auto* child : again->getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            ++params[child->getStringAttribute ("id")];
        else
            others.add (child->getTagName());
    }
    // One PARAM per processor parameter means the duplicate collapses to one entry, and the
    // unknown and id-less ones, which the map would count under their id or "", are gone.
    EXPECT_EQ (params.size(), p.getParameters().size());
    EXPECT_EQ (params["cutoff"], 1);
    EXPECT_EQ (params.count ("noSuchParameter"), 0u);
    EXPECT_EQ (params.count (""), 0u);
    // sort (false) is case-sensitive and gives a fixed order; Junk is not among the kept children.
    others.sort (false);
    EXPECT_EQ (others,
               juce::StringArray ({"lastSizeEffectWindow", "lastSizeMainWindow", "midiLearn", "oscillatorQuality"}));
    EXPECT_EQ (again->getChildByName ("lastSizeEffectWindow")->getIntAttribute ("width"), 900);
    EXPECT_EQ (again->getChildByName ("lastSizeMainWindow")->getIntAttribute ("width"), 1100);
}

TEST (HostState, NestingDepthSkipsWhatIsNotAnElementAndStopsAtItsLimit)
{
    struct Case
    {
        const char* text;
        int depth;
    };
    // nestingDepth returns the deepest element level within the limit, or -1 when the text goes
    // deeper or ends inside a tag or comment. Declarations, instructions, comments, CDATA and
    // attribute values are skipped, so any '<' inside them never counts. A self-closing element
    // still counts as a level: the second case reaches 3 through a, c and d.
    const Case cases[] = {
        {"<a/>", 1},
        {"<a><b/><c><d x=\"1\"/></c></a>", 3},
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a><!-- <b><c> --></a>", 1},
        {"<a t='<b>' u=\"/>\"><![CDATA[<c><d>]]></a>", 1},
        {"<a><b><c><d><e>", -1}, // deeper than the limit of 4
        {"<a><b", -1},           // unterminated tag
        {"<a><!-- open", -1},    // unterminated comment
    };
    for (const auto& c : cases)
        EXPECT_EQ (host_state::nestingDepth (c.text, std::strlen (c.text), 4), c.depth) << c.text;
}

TEST (HostState, ReadNamesWhyAStateIsRefused)
{
    const auto rootless = blobFromXml ("<OtherSynth/>");
    // A refused blob gives null xml and a problem naming the unexpected root; an accepted one
    // gives xml and an empty problem.
    const auto refused = host_state::read (rootless.getData(), rootless.getSize());
    EXPECT_EQ (refused.xml, nullptr);
    EXPECT_TRUE (refused.problem.contains ("OtherSynth")) << refused.problem;

    QuvexSynthAudioProcessor p;
    const auto own = saveState (p);
    const auto accepted = host_state::read (own.getData(), own.getSize());
    ASSERT_NE (accepted.xml, nullptr) << accepted.problem;
    EXPECT_TRUE (accepted.problem.isEmpty());
}
