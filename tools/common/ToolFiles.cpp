/*
 * Implements the tools' input and output rules on POSIX calls. checkOrRead() opens an input
 * without blocking and inspects the opened descriptor before reading from it. OutputFile resolves
 * symbolic links and checks the target when it is constructed. openStream() creates a hidden
 * temporary beside the real target and registers it with the signal guard; commit() sets its mode
 * and renames it over the target, and discardTemporary() removes it whenever the work stops before
 * then. Failures go through command_line::fail with exitFailure or exitUsage.
 */
#include "common/ToolFiles.h"

#include "common/CommandLine.h"
#include "common/SignalGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tool_files
{
namespace
{
using command_line::exitFailure;
using command_line::exitUsage;
using command_line::fail;

/** What a file that is not a regular file is, for messages. */
juce::String describeKind (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a FIFO";
    if (S_ISCHR (mode))
        return "a character device";
    if (S_ISBLK (mode))
        return "a block device";
    if (S_ISSOCK (mode))
        return "a socket";
    return "not a regular file";
}

juce::String notRegular (mode_t mode)
{
    return "it is " + describeKind (mode) + ", not a regular file";
}

juce::String systemError()
{
    return juce::String (std::strerror (errno));
}

/** Follows a chain of symbolic links to the path a write lands on; the path itself when it is no link. Fails
    with exitUsage on a loop. */
juce::File followLinks (const juce::File& start, const juce::String& what)
{
    constexpr int maxLinks = 40; // as the kernel's own limit
    auto file = start;
    for (int hop = 0; hop < maxLinks; ++hop)
    {
        struct stat info
        {
        };
        // lstat examines the link itself rather than its target. A path that is not a link, or
        // cannot be examined, is where the write lands.
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISLNK (info.st_mode))
            return file;
        // The spare room reveals truncation: a result that fills the whole buffer means the link
        // changed since lstat, and it is refused.
        std::string buffer ((size_t) info.st_size + 256, '\0');
        const auto length = ::readlink (file.getFullPathName().toRawUTF8(), buffer.data(), buffer.size());
        if (length < 0 || (size_t) length >= buffer.size())
            fail ("cannot write " + what + " " + start.getFullPathName() + ": its link cannot be read", exitFailure);
        const auto linked = juce::String::fromUTF8 (buffer.data(), (int) length);
        // A relative link target is resolved against the folder that holds the link.
        file = file.getParentDirectory().getChildFile (linked);
    }
    fail ("cannot write " + what + " " + start.getFullPathName() + ": too many symbolic links", exitUsage);
}

mode_t currentUmask()
{
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const auto mask = ::umask (0);
    ::umask (mask);
    return mask;
}
} // namespace

namespace
{
InputData checkOrRead (const juce::File& file, juce::int64 maxBytes, bool read)
{
    InputData result;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        // Only a missing file sets missing; any other open error keeps the system's message.
        result.missing = errno == ENOENT;
        result.problem = result.missing ? juce::String ("it does not exist") : systemError();
        return result;
    }
    struct stat info
    {
    };
    // Checks the descriptor that was actually opened, not the path, so a path swapped after the
    // open cannot slip past.
    if (::fstat (fd, &info) != 0)
        result.problem = systemError();
    else if (!S_ISREG (info.st_mode))
        result.problem = notRegular (info.st_mode);
    else if (info.st_size > maxBytes)
        result.problem = "it holds " + describeBytes (info.st_size) + ", more than the " + describeBytes (maxBytes) +
                         " such a file can be";
    else if (read)
    {
        // Read at most one byte more than allowed: a file that grows while it is read is refused, not followed.
        result.bytes.setSize ((size_t) maxBytes + 1);
        size_t total = 0;
        // With maxBytes 1024, a file that was 1000 bytes at fstat but grew to 1500 yields 1025
        // bytes here, and the check below refuses it.
        while (total < result.bytes.getSize())
        {
            const auto got =
                ::read (fd, static_cast<char*> (result.bytes.getData()) + total, result.bytes.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                result.problem = systemError();
                break;
            }
            if (got == 0)
                break;
            total += (size_t) got;
        }
        if (result.problem.isEmpty() && total > (size_t) maxBytes)
            result.problem = "it grew beyond " + describeBytes (maxBytes) + " while it was read";
        result.bytes.setSize (total);
    }
    ::close (fd);
    if (result.problem.isNotEmpty())
        result.bytes.reset();
    return result;
}
} // namespace

InputData readInput (const juce::File& file, juce::int64 maxBytes)
{
    return checkOrRead (file, maxBytes, true);
}

InputData checkInput (const juce::File& file, juce::int64 maxBytes)
{
    return checkOrRead (file, maxBytes, false);
}

juce::MemoryBlock requireInput (const juce::File& file, const juce::String& what, juce::int64 maxBytes)
{
    auto input = readInput (file, maxBytes);
    if (input.problem.isNotEmpty())
        fail ("cannot read " + what + " " + file.getFullPathName() + ": " + input.problem, exitFailure);
    return std::move (input.bytes);
}

juce::String describeBytes (juce::int64 bytes)
{
    constexpr juce::int64 kilo = 1024, mega = 1024 * 1024;
    // Exact multiples use whole units: 4194304 gives "4 MB" and 1572864 gives "1536 KB". A size
    // such as 1500000 falls through to "1.4 MB", with one decimal. Anything under 1 MB that is not
    // a multiple of 1024 stays in bytes.
    if (bytes >= mega && bytes % mega == 0)
        return juce::String (bytes / mega) + " MB";
    if (bytes >= kilo && bytes % kilo == 0)
        return juce::String (bytes / kilo) + " KB";
    if (bytes >= mega)
        return juce::String ((double) bytes / (double) mega, 1) + " MB";
    return juce::String (bytes) + " bytes";
}

//==============================================================================
OutputFile::OutputFile (const juce::File& targetFile, const juce::String& whatItIs)
    : target (targetFile), what (whatItIs)
{
    // All later checks and the rename use the resolved path, so a link named by the user is
    // written through and stays a link.
    realTarget = followLinks (target, what);
    const auto shown = what + " " + target.getFullPathName();
    struct stat info
    {
    };
    // A target that does not exist yet is accepted. An existing one must be a regular file, and
    // any stat error other than ENOENT is reported.
    if (::stat (realTarget.getFullPathName().toRawUTF8(), &info) == 0)
    {
        if (!S_ISREG (info.st_mode))
            fail ("cannot write " + shown + ": " + notRegular (info.st_mode), exitUsage);
    }
    else if (errno != ENOENT)
        fail ("cannot write " + shown + ": " + systemError(), exitFailure);

    const auto folder = realTarget.getParentDirectory();
    if (!folder.isDirectory())
        fail ("cannot write " + shown + ": the folder " + folder.getFullPathName() + " does not exist", exitFailure);
    // Creating the temporary and renaming it both need write and search permission on the folder.
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        fail ("cannot write " + shown + ": the folder " + folder.getFullPathName() + " is not writable", exitFailure);
}

OutputFile::~OutputFile()
{
    discardTemporary();
}

void OutputFile::discardTemporary()
{
    if (temporary == juce::File())
        return;
    const signal_guard::ScopedBlock block;
    ::unlink (temporary.getFullPathName().toRawUTF8());
    // The temporary is unlinked and unregistered with the signals blocked, so the handler never
    // sees one step without the other.
    signal_guard::remove (guardSlot);
    guardSlot = -1;
    temporary = juce::File();
}

std::unique_ptr<juce::FileOutputStream> OutputFile::openStream()
{
    // Each call starts from a fresh, empty temporary; any previous one is removed first.
    discardTemporary();
    const auto folder = realTarget.getParentDirectory();
    // The temporary is hidden and sits in the real target's folder, so the final rename stays
    // within one file system. mkstemp replaces XXXXXX with a unique suffix.
    auto pattern =
        folder.getChildFile ("." + realTarget.getFileName() + ".partial-XXXXXX").getFullPathName().toStdString();
    {
        // Created and registered as one step: a signal in between would otherwise leave it behind.
        const signal_guard::ScopedBlock block;
        const int fd = ::mkstemp (pattern.data());
        if (fd < 0)
            fail ("cannot write " + what + " " + target.getFullPathName() + ": " + systemError(), exitFailure);
        ::close (fd);
        temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));
        guardSlot = signal_guard::add (pattern.c_str(), signal_guard::PathKind::file);
    }
    // The descriptor from mkstemp only served to create the file; the stream opens it again by
    // name.
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);
    if (stream->failedToOpen())
        fail ("cannot write " + what + " " + target.getFullPathName() + ": " + stream->getStatus().getErrorMessage(),
              exitFailure);
    return stream;
}

void OutputFile::commit()
{
    jassert (temporary != juce::File());
    const auto tempPath = temporary.getFullPathName();
    // A file written by this tool gets the mode of the one it replaces, else the user's default for new files.
    struct stat info
    {
    };
    // Keeps the replaced file's mode bits. For a new file, 0666 under a umask of 022 gives 0644.
    const mode_t mode = ::stat (realTarget.getFullPathName().toRawUTF8(), &info) == 0
                            ? (info.st_mode & 07777)
                            : (mode_t) (0666 & ~currentUmask());
    ::chmod (tempPath.toRawUTF8(), mode);

    const signal_guard::ScopedBlock block;
    if (::rename (tempPath.toRawUTF8(), realTarget.getFullPathName().toRawUTF8()) != 0)
    {
        // The message is taken before discardTemporary, whose unlink may change errno.
        const auto reason = systemError();
        discardTemporary();
        fail ("cannot write " + what + " " + target.getFullPathName() + ": " + reason, exitFailure);
    }
    signal_guard::remove (guardSlot);
    guardSlot = -1;
    temporary = juce::File();
}

void OutputFile::writeAll (const void* data, size_t size)
{
    {
        // The inner scope closes the stream before commit() renames the file.
        auto stream = openStream();
        // The flush runs before the status check, so buffered data that cannot be written is
        // caught here as well.
        if (!stream->write (data, size) || (stream->flush(), stream->getStatus().failed()))
            fail ("cannot write " + what + " " + target.getFullPathName() + ": " +
                      stream->getStatus().getErrorMessage(),
                  exitFailure);
    }
    commit();
}

void OutputFile::writeText (const juce::String& text)
{
    writeAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace tool_files
