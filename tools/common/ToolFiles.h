#pragma once

// How every command-line tool reads its input files and writes its output files, so that a wrong path never
// harms a file, never hangs and never grows without bound (the tools often run as root in containers):
//
// - an input is read only when it is a regular file (or a symbolic link to one) of at most a size fitting its
//   kind; a FIFO, a device, a folder or an oversized file is refused at once, without blocking;
// - an output is checked before any work: an existing target that is not a regular file (a device, a FIFO, a
//   folder, a socket) is refused; the result is written to a hidden temporary file beside the real target and
//   renamed over it only when complete, so a symbolic link is written through and stays a link; the temporary
//   is removed when the work fails or the process is interrupted (SignalGuard).

#include <juce_core/juce_core.h>

namespace tool_files
{
/** The bytes of an input file, or why it cannot be used. */
struct InputData
{
    juce::MemoryBlock bytes;
    juce::String problem; ///< e.g. "it is a FIFO, not a regular file"; empty on success
    bool missing = false; ///< the file does not exist (problem is set too)
};

/** Reads a whole regular file of at most maxBytes. Opens without blocking and checks what was opened, so a path
    swapped for a FIFO between a check and the read cannot block either. */
InputData readInput (const juce::File& file, juce::int64 maxBytes);

/** The same checks without reading (for a file that a reader of its own reads later): why the file cannot be used
    as an input of at most maxBytes, or empty. */
InputData checkInput (const juce::File& file, juce::int64 maxBytes);

/** readInput, failing with exitFailure "cannot read <what> <path>: <problem>" when the file cannot be used. */
juce::MemoryBlock requireInput (const juce::File& file, const juce::String& what, juce::int64 maxBytes);

/** A size for messages and --help: "4 MB", "512 KB", "300 bytes". */
juce::String describeBytes (juce::int64 bytes);

/** One output file of a tool. The constructor checks the target (before the tool does any work): an existing
    target that is not a regular file, nor a symbolic link to one, fails with exitUsage; a folder that does not
    exist or cannot be written to fails with exitFailure. Messages name `what` and the path. */
class OutputFile
{
public:
    OutputFile (const juce::File& target, const juce::String& what);
    ~OutputFile();
    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    /** The path as the user named it. */
    const juce::File& getTarget() const noexcept { return target; }

    /** A new, empty stream on the temporary file beside the real target (created and registered with the signal
        guard on the first call); fails with exitFailure when it cannot be created. */
    std::unique_ptr<juce::FileOutputStream> openStream();

    /** Moves the complete temporary over the real target (keeping the mode of a target that existed); fails with
        exitFailure. */
    void commit();

    /** The whole content at once: openStream, write, flush, commit. */
    void writeAll (const void* data, size_t size);
    void writeText (const juce::String& text);

private:
    void discardTemporary();

    juce::File target, realTarget, temporary;
    juce::String what;
    int guardSlot = -1;
};
} // namespace tool_files
