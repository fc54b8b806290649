#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quvex
{
// True when the bytes are well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence. JUCE's own check only looks at the byte pattern and
// lets overlong forms through; its XML and JSON readers then decode, say, C0 BC as '<' while scanning
// bytes elsewhere, and can loop without end. Text from outside (host state, bank files) passes here first.
inline bool isWellFormedUtf8 (const char* text, size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const uint8_t*> (text);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        uint8_t minSecond = 0x80, maxSecond = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0)
                minSecond = 0xa0; // overlong below U+0800
            else if (lead == 0xed)
                maxSecond = 0x9f; // UTF-16 surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0)
                minSecond = 0x90; // overlong below U+10000
            else if (lead == 0xf4)
                maxSecond = 0x8f; // above U+10FFFF
        }
        else
            return false; // continuation byte as lead, C0/C1 overlong leads, F5..FF

        if (size - i <= extra)
            return false;
        if (bytes[i + 1] < minSecond || bytes[i + 1] > maxSecond)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// True when a processing instruction ("<?") appears after the prolog, inside the document's elements.
// JUCE 7's XmlDocument loops forever on one that is followed by text inside an element (it skips the
// instruction as white space, rolls back to read the text and finds the instruction again). Nothing we
// write contains one, so a document that does is refused rather than parsed.
inline bool hasProcessingInstructionInBody (const char* text, size_t size) noexcept
{
    size_t i = 0;
    // The prolog: white space, the XML declaration, other instructions, comments and a doctype.
    for (;;)
    {
        while (i < size && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i + 1 >= size || text[i] != '<' || (text[i + 1] != '?' && text[i + 1] != '!'))
            break;
        const char* close = text[i + 1] == '?' ? "?>" : ">";
        const auto closeLength = std::strlen (close);
        size_t end = i + 2;
        while (end + closeLength <= size && std::memcmp (text + end, close, closeLength) != 0)
            ++end;
        if (end + closeLength > size)
            return false; // unterminated: the reader reports it as an error without looping
        i = end + closeLength;
    }
    for (; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return true;
    return false;
}
} // namespace quvex
