/*
 * Checks a host state blob in stages, each linear in its size, before JUCE's XML reader sees it,
 * then parses it, and separately tidies a restored tree. read strips the 8-byte header, trims the
 * text to the bytes present and to a first zero byte, and refuses it on bad UTF-8, an instruction
 * inside the elements, or nesting beyond maxNestingDepth. nestingDepth does that last check with a
 * flat scan instead of recursion. keepOnlyKnownEntries works on a restored ValueTree and removes
 * children in place.
 */
#include "engine/HostStateCheck.h"

#include "engine/ExternalText.h"

#include <cmath>
#include <cstring>
#include <set>

namespace host_state
{
namespace
{
// False when the prefix would run past size, so a tag cut off at the end of the text never
// matches.
bool startsWith (const char* text, size_t size, size_t at, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);
    return at + length <= size && std::memcmp (text + at, prefix, length) == 0;
}

/** The index just past `terminator` at or after `from`, or size + 1 when it never comes. */
size_t skipPast (const char* text, size_t size, size_t from, const char* terminator) noexcept
{
    // A terminator that never comes yields size + 1, one past any valid index, which nestingDepth
    // reads as unterminated markup.
    const auto length = std::strlen (terminator);
    // Keeping i + length <= size keeps memcmp inside the text; when too few bytes remain, the loop
    // does not run at all.
    for (size_t i = from; i + length <= size; ++i)
        if (std::memcmp (text + i, terminator, length) == 0)
            return i + length;
    return size + 1;
}
} // namespace

int nestingDepth (const char* text, size_t size, int limit) noexcept
{
    // depth is the nesting at the scan position and deepest is the most seen so far; only deepest
    // is returned.
    int depth = 0, deepest = 0;
    size_t i = 0;
    while (i < size)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        // The longer prefixes are tried first because <!-- and <![CDATA[ also start with <!, which
        // would otherwise be read as a declaration ending at the first >.
        if (startsWith (text, size, i, "<!--"))
            i = skipPast (text, size, i + 4, "-->");
        else if (startsWith (text, size, i, "<![CDATA["))
            i = skipPast (text, size, i + 9, "]]>");
        else if (startsWith (text, size, i, "<?"))
            i = skipPast (text, size, i + 2, "?>");
        else if (startsWith (text, size, i, "<!"))
        {
            // A document type declaration, possibly with an internal subset in brackets.
            int brackets = 0;
            // Brackets are counted so that a > inside an internal subset does not end the
            // declaration; a stray ] makes the count negative, and the next > still closes it.
            size_t j = i + 2;
            for (; j < size; ++j)
            {
                if (text[j] == '[')
                    ++brackets;
                else if (text[j] == ']')
                    --brackets;
                else if (text[j] == '>' && brackets <= 0)
                    break;
            }
            // size + 1 marks the declaration as unterminated for the check after the branch.
            i = j < size ? j + 1 : size + 1;
        }
        else
        {
            // An element tag: quotes are tracked so that a > inside an attribute value does not
            // end the tag.
            const bool closing = startsWith (text, size, i, "</");
            char quote = 0;
            size_t j = i + 1;
            for (; j < size; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            // A tag with no closing > is refused at once.
            if (j >= size)
                return -1;
            // A stray closing tag never takes depth below zero. A self-closing tag counts one
            // level for deepest without staying open: <a><b/></a> gives depth 1 at <a>, deepest 2
            // at <b/> and depth 0 after </a>, so 2 is returned.
            if (closing)
                depth = juce::jmax (0, depth - 1);
            else if (text[j - 1] != '/')
                deepest = juce::jmax (deepest, ++depth);
            else
                deepest = juce::jmax (deepest, depth + 1);
            i = j + 1;
        }
        // Checked after every piece of markup, so the scan stops as soon as the limit is passed
        // instead of walking the rest of the text.
        if (i > size || deepest > limit)
            return -1;
    }
    return deepest;
}

ReadResult read (const void* data, size_t sizeInBytes)
{
    // Every refusal is a ReadResult whose xml stays null and whose problem says why.
    const auto refuse = [] (const juce::String& why)
    {
        ReadResult refused;
        refused.problem = why;
        return refused;
    };

    // A blob no longer than the header holds no text, and a state needs at least one byte after
    // it.
    if (data == nullptr || sizeInBytes <= (size_t) headerBytes)
        return refuse ("too short to hold a state (" + juce::String ((juce::int64) sizeInBytes) + " bytes)");
    const auto* bytes = static_cast<const char*> (data);
    // The magic number and the length are read little-endian whatever the machine's byte order.
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return refuse ("no state header (the file does not start with \"VC2!\")");
    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength == 0 || storedLength > maxTextBytes)
        return refuse ("the header gives a text length of " + juce::String (storedLength) +
                       " bytes (a state holds 1 to " + juce::String ((juce::int64) maxTextBytes) + ")");

    // A stored length longer than the data reads the bytes that are there; a terminating zero is not text.
    auto length = juce::jmin ((size_t) storedLength, sizeInBytes - (size_t) headerBytes);
    const auto* text = bytes + headerBytes;
    // Text stops at the first zero byte, so a blob whose text ends in a terminator is read without
    // it.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    // JUCE's XML reader misreads text that is not well-formed UTF-8 (it can run past the end) and hangs on a
    // processing instruction inside an element; our own writer produces neither.
    if (!quvex::isWellFormedUtf8 (text, length))
        return refuse ("the text is not UTF-8");
    if (quvex::hasProcessingInstructionInBody (text, length))
        return refuse ("the text holds a processing instruction inside its elements");
    // This must come before XmlDocument, whose reader recurses once per element; the flat scan
    // bounds that recursion to maxNestingDepth levels.
    const auto depth = nestingDepth (text, length, maxNestingDepth);
    if (depth < 0)
        return refuse ("the XML is unterminated or nested deeper than " + juce::String (maxNestingDepth) + " elements");

    // length is at most maxTextBytes, 4 MiB, so the cast to int cannot overflow.
    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) length));
    ReadResult result;
    result.xml = document.getDocumentElement();
    // getDocumentElement gives null on a parse error, and getLastParseError then says what went
    // wrong.
    if (result.xml == nullptr)
        return refuse ("the XML is not well formed (" + document.getLastParseError() + ")");
    // The quoted tag name is cut to 40 characters so that a huge name cannot bloat the message.
    if (!result.xml->hasTagName (rootTag))
        return refuse ("the root element is <" + result.xml->getTagName().substring (0, 40) + ">, not <" +
                       juce::String (rootTag) + ">");
    return result;
}
void keepOnlyKnownEntries (juce::ValueTree& state, const std::function<bool (const juce::String& id)>& isParameter)
{
    std::set<juce::String> seen;
    // i only advances past a kept child: removeChild shifts the next child into slot i, which is
    // then examined in turn.
    for (int i = 0; i < state.getNumChildren();)
    {
        const auto child = state.getChild (i);
        bool keep = false;
        if (child.hasType ("PARAM"))
        {
            // The order of the && matters: seen.insert runs only for a known id with a finite
            // value, so a rejected entry does not reserve its id. With two entries for one id, NaN
            // then 0.5, the first is removed and the second kept; with 0.2 then 0.5, the 0.2 entry
            // is kept.
            const auto id = child.getProperty ("id").toString();
            // A value that is not a finite number would reach the DSP as NaN: that parameter then takes the
            // value the state gives parameters it does not mention.
            keep = isParameter (id) && std::isfinite ((float) child.getProperty ("value")) && seen.insert (id).second;
        }
        else
        {
            // Any other child is kept only when its type is one of knownChildTags.
            for (const auto* tag : knownChildTags)
                keep = keep || child.hasType (tag);
        }
        if (keep)
            ++i;
        else
            state.removeChild (i, nullptr);
    }
}
} // namespace host_state
