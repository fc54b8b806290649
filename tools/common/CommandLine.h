#pragma once

// What every command-line tool of this project does the same way: reading its arguments, --help, the exit
// status, the messages of a bad command line and the checks of numbers given as option values.
//
// Exit status of every tool: 0 done (or --help), 1 a file could not be read or written or the work failed,
// 2 a bad command line.

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <ostream>

namespace command_line
{
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1; // a file could not be read or written, or the work failed
constexpr int exitUsage = 2;   // a bad command line

/** Writes a tool's usage text to a stream (standard output for --help, standard error after a bad command line). */
using UsagePrinter = std::function<void (std::ostream&)>;

/** The arguments after the program's name, read as UTF-8. */
juce::StringArray argumentsOf (int argc, char** argv);

/** --help or -h anywhere among the arguments: prints the usage on standard output and returns true; the tool then
    exits with exitSuccess and does nothing else. */
bool printUsageIfAsked (const juce::StringArray& args, const UsagePrinter& printUsage);

/** A command line the tool cannot use at all: prints the usage on standard error and returns exitUsage. */
int usageOnError (const UsagePrinter& printUsage);

/** Prints "<tool>: <message>" on standard error and returns exitUsage. */
int badCommandLine (const char* tool, const juce::String& message);

/** "unknown option ARG (try --help)" for an argument that starts with '-', else
    "unexpected argument "ARG" (try --help)". */
juce::String unknownArgument (const juce::String& arg);

/** A failure to report to the user: what went wrong and the exit status. Thrown by fail(), turned into the
    message and the status by runReportingFailures(). */
struct Failure
{
    juce::String message;
    int code;
};

[[noreturn]] void fail (const juce::String& message, int code);

/** Runs a tool's work and returns its exit status. A Failure thrown inside is printed as "<tool>: <message>" on
    standard error and its code returned; any other exception likewise, with exitFailure. With startOnNewLine the
    message begins on a line of its own (a progress line may be open). */
int runReportingFailures (const char* tool, const std::function<int()>& work, bool startOnNewLine = false);

/** A decimal number that fills the whole text (surrounding spaces allowed): an optional sign, digits with an
    optional point and an optional exponent ("-1.5", "2e3"); nothing otherwise (no hexadecimal, "inf" or "nan"). */
std::optional<double> parseNumber (const juce::String& text);

/** The number in text when it lies from minimum to maximum; otherwise fails with exitUsage:
    "<option> needs a number from <minimum> to <maximum>, not "<text>"". */
double requireNumber (const juce::String& option, const juce::String& text, double minimum, double maximum);

/** The same for whole numbers: "<option> needs a whole number from ...". */
int requireWholeNumber (const juce::String& option, const juce::String& text, int minimum, int maximum);

/** Text from a file or a bank (a preset name, a path) as it may be shown on a terminal or in a text table:
    control characters (C0, DEL, C1, line and paragraph separators) are shown escaped ("\n", "\t", "\x1b",
    "\u2028"), so that no name can move the cursor, recolour the terminal or break a row. */
juce::String printable (const juce::String& text);
} // namespace command_line
