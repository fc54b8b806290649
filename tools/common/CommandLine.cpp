/*
 * Shared command-line plumbing of the tools: collecting argv, answering --help, printing usage and
 * error messages with their exit statuses, and strict number parsing. fail() throws a Failure,
 * which runReportingFailures() catches around a tool's work. It turns the Failure into one message
 * on standard error and returns its status. printable() escapes the text of every such message.
 */
#include "common/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace command_line
{
juce::StringArray argumentsOf (int argc, char** argv)
{
    juce::StringArray args;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}

bool printUsageIfAsked (const juce::StringArray& args, const UsagePrinter& printUsage)
{
    if (!args.contains ("--help") && !args.contains ("-h"))
        return false;
    printUsage (std::cout);
    return true;
}

int usageOnError (const UsagePrinter& printUsage)
{
    printUsage (std::cerr);
    return exitUsage;
}

int badCommandLine (const char* tool, const juce::String& message)
{
    std::cerr << tool << ": " << message << "\n";
    return exitUsage;
}

juce::String unknownArgument (const juce::String& arg)
{
    // "-x" gives "unknown option -x (try --help)"; "x" gives the quoted "unexpected argument"
    // form.
    return (arg.startsWith ("-") ? "unknown option " + arg : "unexpected argument \"" + arg + "\"") + " (try --help)";
}

void fail (const juce::String& message, int code)
{
    throw Failure{message, code};
}

int runReportingFailures (const char* tool, const std::function<int()>& work, bool startOnNewLine)
{
    const char* const lineStart = startOnNewLine ? "\n" : "";
    // A message may name a path or a preset: shown safe, each line on its own (a message may span lines).
    const auto shown = [] (const juce::String& message)
    {
        // Splits the message at line breaks and escapes each line, so real line breaks survive but
        // control characters inside a line do not.
        auto lines = juce::StringArray::fromLines (message);
        for (auto& line : lines)
            line = printable (line);
        return lines.joinIntoString ("\n");
    };
    try
    {
        return work();
    }
    catch (const Failure& failure)
    {
        std::cerr << lineStart << tool << ": " << shown (failure.message) << "\n";
        return failure.code;
    }
    catch (const std::exception& error)
    {
        std::cerr << lineStart << tool << ": " << shown (juce::String::fromUTF8 (error.what())) << "\n";
        return exitFailure;
    }
}

namespace
{
/** [+-] digits [. digits] [(e|E) [+-] digits], with at least one digit before the exponent. */
bool isDecimalNumberText (const std::string& text)
{
    // The exponent is accepted only when the mantissa has a digit: "1.e5" and ".5" pass, while
    // ".", "e5" and "1e" fail.
    size_t i = 0;
    const auto digits = [&]
    {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left after the number, such as "5x", fails here.
    return i == text.size();
}
} // namespace

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    // strtod alone would also accept hexadecimal, "inf" and "nan"; the strict check above keeps to
    // plain decimals.
    if (!isDecimalNumberText (trimmed))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (trimmed.c_str(), &end);
    // A decimal that overflows, such as "1e400", yields infinity and is refused here.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite (value))
        return std::nullopt;
    return value;
}

double requireNumber (const juce::String& option, const juce::String& text, double minimum, double maximum)
{
    const auto value = parseNumber (text);
    if (!value || *value < minimum || *value > maximum)
        fail (option + " needs a number from " + juce::String (minimum) + " to " + juce::String (maximum) + ", not \"" +
                  text + "\"",
              exitUsage);
    return *value;
}

int requireWholeNumber (const juce::String& option, const juce::String& text, int minimum, int maximum)
{
    const auto value = parseNumber (text);
    // "3.0" counts as the whole number 3, but "2.5" does not. The range is checked before the
    // cast, so the value fits an int.
    if (!value || *value != std::floor (*value) || *value < minimum || *value > maximum)
        fail (option + " needs a whole number from " + juce::String (minimum) + " to " + juce::String (maximum) +
                  ", not \"" + text + "\"",
              exitUsage);
    return (int) *value;
}
juce::String printable (const juce::String& text)
{
    juce::String shown;
    // Reserves the input's byte size, which is the result's length when nothing needs escaping.
    shown.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n')
            shown << "\\n";
        else if (c == '\r')
            shown << "\\r";
        else if (c == '\t')
            shown << "\\t";
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            shown << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else if (c == 0x2028 || c == 0x2029)
            shown << "\\u" << juce::String::toHexString ((int) c);
        else
            shown << juce::String::charToString (c);
    }
    return shown;
}
} // namespace command_line
