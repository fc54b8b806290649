/*
 * Tests two checks on text coming from outside the program. `isWellFormedUtf8` judges a byte range
 * that has an explicit length, against a table of well-formed and malformed byte strings.
 * `hasProcessingInstructionInBody` accepts processing instructions, comments and a DOCTYPE ahead
 * of the root element, and reports one that appears inside the element tree.
 */
#include "engine/ExternalText.h"

#include <gtest/gtest.h>

#include <string>

TEST (ExternalText, Utf8IsCheckedAgainstRfc3629)
{
    struct Case
    {
        std::string bytes;
        bool wellFormed;
    };
    // The empty range counts as well formed. Every other case is judged on its bytes alone, with
    // the length taken from the string rather than from a terminator.
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x8e\xb9 \xf4\x8f\xbf\xbf", true}, // 2-, 3-, 4-byte forms, U+10FFFF
        {"\xc0\xbc", false},                                               // overlong '<'
        {"\xc1\xbf", false},                                               // overlong
        {"\xe0\x80\xbc", false},                                           // overlong 3-byte
        {"\xf0\x80\x80\xbc", false},                                       // overlong 4-byte
        {"\xed\xa0\x80", false},                                           // UTF-16 surrogate
        {"\xf4\x90\x80\x80", false},                                       // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},         // stray continuation byte
        {"\xe2\x82", false},     // truncated at the end
        {"\xe2\x28\xac", false}, // bad continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ (quvex::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.bytes;
}

TEST (ExternalText, ProcessingInstructionsAreAllowedOnlyInTheProlog)
{
    const auto inBody = [] (const std::string& text)
    { return quvex::hasProcessingInstructionInBody (text.data(), text.size()); };
    EXPECT_FALSE (inBody ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a><b x=\"1\"/></a>"));
    // Leading whitespace, a comment, a second processing instruction and a DOCTYPE all still count
    // as prolog.
    EXPECT_FALSE (inBody ("  <?xml version=\"1.0\"?>\n<!-- saved --><?other ?><!DOCTYPE a><a/>"));
    EXPECT_FALSE (inBody ("<a>text</a>"));
    // An instruction is flagged as soon as it follows the root's start tag, whether or not text or
    // child elements come before it.
    EXPECT_TRUE (inBody ("<a><?x?>text</a>"));
    EXPECT_TRUE (inBody ("<?xml version=\"1.0\"?><a><b/><?pi?></a>"));
}
