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
    return (arg.startsWith ("-") ? "unknown option " + arg : "unexpected argument \"" + arg + "\"") + " (try --help)";
}

void fail (const juce::String& message, int code)
{
    throw Failure{message, code};
}

int runReportingFailures (const char* tool, const std::function<int()>& work, bool startOnNewLine)
{
    const char* const lineStart = startOnNewLine ? "\n" : "";
    try
    {
        return work();
    }
    catch (const Failure& failure)
    {
        std::cerr << lineStart << tool << ": " << failure.message << "\n";
        return failure.code;
    }
    catch (const std::exception& error)
    {
        std::cerr << lineStart << tool << ": " << error.what() << "\n";
        return exitFailure;
    }
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (trimmed.c_str(), &end);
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
    if (!value || *value != std::floor (*value) || *value < minimum || *value > maximum)
        fail (option + " needs a whole number from " + juce::String (minimum) + " to " + juce::String (maximum) +
                  ", not \"" + text + "\"",
              exitUsage);
    return (int) *value;
}
} // namespace command_line
