/*
 * Reads and writes preset banks: JSON documents holding a list of program records under a root key
 * chosen by the bank's name. Reading runs readBank → readFileBytes → parseBank → parseDocument →
 * contentsOf. readFileBytes takes only regular files under a size cap. parseDocument drops a
 * byte-order mark, stops at the first zero byte, requires UTF-8 and scans the text before JSON
 * parsing. contentsOf turns each record into a QuvexSynthProgram. Every change goes through
 * changeBank, which re-reads the file under an advisory folder lock, edits the record array in
 * place and writes it back with writeFileAtomically. A process-wide flag makes the folder
 * read-only, which stops folder creation and every write.
 */
#include "presets/BankFiles.h"

#include "engine/EffectGraph.h"
#include "engine/ExternalText.h"
#include "presets/ProgramColumns.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bank_files
{
namespace
{
// Characters and UTF-8 bytes are limited separately, so a name of three-byte characters hits the
// byte limit first: 100 such characters are 300 bytes.
constexpr int maxNameCharacters = 100;
constexpr size_t maxNameBytes = 200;      // leaves room for ".json" and the temporary-file decoration in 255
constexpr int maxJsonNesting = 32;        // a bank document nests 3 deep; deeper text is refused before parsing
constexpr int maxIntegerDigits = 18;      // JSON integers are read into 64 bits; longer runs are refused
constexpr int maxExponentDigits = 6;      // a float exponent needs 2 digits; longer ones are refused before parsing
constexpr float largestIntValue = 1.0e9f; // switches and coordinates beyond this are clamped before truncation
constexpr ssize_t probeBytes = 64 * 1024; // the head of a file read to recognise a bank

bool isControlCharacter (juce::juce_wchar c)
{
    // Covers the C0 range, including tab and newline, plus DEL and the C1 range.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

/** Why JUCE's JSON parser should not see the text, or empty: brackets nested deeper than the limit (the
    parser recurses once per level, so very deep text could exhaust the stack), or a number exponent with
    more digits than any float needs or an integer part longer than a 64-bit integer holds (the number
    readers would overflow their integers). */
juce::String whyNotSafeToParse (const juce::String& text)
{
    // One pass over the text that tracks string state. Characters inside strings are skipped, so
    // brackets and digits in names never count.
    int depth = 0;
    bool inString = false, escaped = false;
    juce::juce_wchar previous = 0;
    int exponentDigits = -1; // -1: not inside an exponent
    int integerDigits = 0;   // length of the digit run in progress, unless it follows a decimal point
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Inside a string only the escape and the closing quote matter. A backslash turns the next
        // character, a quote included, into plain text.
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            previous = c;
            continue;
        }
        const bool isDigit = c >= '0' && c <= '9';
        // A digit run starts only at a digit that follows neither '.' nor another digit, so
        // fraction digits never count: in 12.3456 only '1' and '2' do.
        if (!isDigit)
            integerDigits = 0;
        else if (integerDigits > 0 || (previous != '.' && !(previous >= '0' && previous <= '9')))
        {
            // The nineteenth digit of one run refuses the text.
            if (++integerDigits > maxIntegerDigits)
                return "it holds a number with more than " + juce::String (maxIntegerDigits) + " digits";
        }

        // A counter of 0 or more means an exponent is open. A sign directly after 'e' or 'E' keeps
        // it open through the empty branch, and any other non-digit closes it. In 1e-07 the
        // counter reaches 2; 1e+0000001 is refused at the seventh digit.
        if (exponentDigits >= 0 && isDigit)
        {
            if (++exponentDigits > maxExponentDigits)
                return "it holds a number with an exponent of more than " + juce::String (maxExponentDigits) +
                       " digits";
        }
        else if (exponentDigits >= 0 && (c == '+' || c == '-') && (previous == 'e' || previous == 'E'))
        {
        }
        else
            exponentDigits = -1;

        // An exponent opens only after a digit or '.', so the 'e' of true or false outside strings
        // never opens one.
        if (c == '"')
            inString = true;
        else if ((c == 'e' || c == 'E') && ((previous >= '0' && previous <= '9') || previous == '.'))
            exponentDigits = 0;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxJsonNesting)
                return "it nests deeper than " + juce::String (maxJsonNesting) + " levels";
        }
        else if (c == ']' || c == '}')
            --depth;
        previous = c;
    }
    return {};
}

/** Only regular files (or links to them) are read: a FIFO would block and a device could be endless. */
bool isRegularFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    // stat follows links, so a link to a regular file passes and a link to a FIFO does not.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    return file.existsAsFile();
#endif
}

/** A property as a finite number: missing, non-numeric or NaN reads 0; huge values saturate. */
double readNumber (const juce::var& element, const char* key)
{
    const auto& value = element.getProperty (juce::Identifier (key), juce::var());
    // Objects, arrays and missing properties read 0. A bool converts to 1 or 0, and a string goes
    // through var's conversion to double.
    if (!(value.isInt() || value.isInt64() || value.isDouble() || value.isBool() || value.isString()))
        return 0.0;
    const auto number = static_cast<double> (value);
    // NaN must be caught here because jlimit would pass it through unchanged.
    if (std::isnan (number))
        return 0.0;
    constexpr double largestFloat = std::numeric_limits<float>::max();
    // Clamping to the float range keeps the later cast to float finite: 1e300 becomes about
    // 3.4e38.
    return juce::jlimit (-largestFloat, largestFloat, number);
}

int readInteger (const juce::var& element, const juce::String& key)
{
    // Narrowed to float, clamped to ±1e9, then truncated: 2.7 gives 2, -2.7 gives -2, and 5e12
    // gives 1000000000.
    const auto narrowed = (float) readNumber (element, key.toRawUTF8());
    return (int) juce::jlimit (-largestIntValue, largestIntValue, narrowed); // truncates toward zero
}

QuvexSynthProgram programFromElement (const juce::var& element)
{
    QuvexSynthProgram program (element.getProperty ("PresetName", juce::var()).toString());
    if (element.isObject())
        program.storedRecord = element;
    std::array<float, numProgramColumns> columns{};
    // A missing column key reads 0, like any missing number.
    for (int c = 0; c < numProgramColumns; ++c)
        columns[(size_t) c] = (float) readNumber (element, programColumnId (c));
    appendColumnsToProgram (program, columns.data());

    for (int i = 0; i < numEffectParameters; ++i)
        program.effectValues[(size_t) i] = (float) readNumber (element, valueTreeName (i));
    for (int i = 0; i < numEffectNodes; ++i)
        for (int j = 0; j < numEffectNodes; ++j)
            program.connectionLevels[(size_t) i][(size_t) j] =
                (float) readNumber (element, connectionLevelId (i, j).toRawUTF8());
    // Switches and coordinates are read as integers, while levels and effect values stay floats.
    for (int i = 0; i < numEffectNodes; ++i)
        for (int j = 0; j < numEffectNodes; ++j)
            program.connections[(size_t) i][(size_t) j] = readInteger (element, connectionSwitchId (i, j));
    for (int n = 0; n < numEffectNodes; ++n)
    {
        program.nodeX[(size_t) n] = readInteger (element, coordXId (n));
        program.nodeY[(size_t) n] = readInteger (element, coordYId (n));
    }
    return program;
}

juce::var programToElement (const QuvexSynthProgram& program)
{
    // The var holds a counted reference to the object, so the object lives as long as the returned
    // element.
    auto* object = new juce::DynamicObject();
    juce::var element (object);
    object->setProperty ("PresetName", program.name);
    const auto columns = programToColumns (program);
    for (int c = 0; c < numProgramColumns; ++c)
        object->setProperty (programColumnId (c), (double) columns[(size_t) c]);

    // Guards against lists shorter than expected: a missing entry is written as the fallback 0.
    auto at = [] (const auto& list, size_t index, auto fallback)
    { return index < list.size() ? list[index] : fallback; };
    for (int i = 0; i < numEffectParameters; ++i)
        object->setProperty (valueTreeName (i), (double) at (program.effectValues, (size_t) i, 0.0f));
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
        for (size_t j = 0; j < (size_t) numEffectNodes; ++j)
            object->setProperty (
                connectionLevelId ((int) i, (int) j),
                i < program.connectionLevels.size() ? (double) at (program.connectionLevels[i], j, 0.0f) : 0.0);
    for (size_t i = 0; i < (size_t) numEffectNodes; ++i)
        for (size_t j = 0; j < (size_t) numEffectNodes; ++j)
            object->setProperty (connectionSwitchId ((int) i, (int) j),
                                 i < program.connections.size() ? at (program.connections[i], j, 0) : 0);
    for (size_t n = 0; n < (size_t) numEffectNodes; ++n)
    {
        object->setProperty (coordXId ((int) n), at (program.nodeX, n, 0));
        object->setProperty (coordYId ((int) n), at (program.nodeY, n, 0));
    }
    // Keys written by another version (or by hand) go back as they came, after the known ones.
    if (auto* stored = program.storedRecord.getDynamicObject())
        for (const auto& property : stored->getProperties())
            if (!object->hasProperty (property.name))
                object->setProperty (property.name, property.value);
    // A key that the known columns and the stored record both hold keeps the program's current
    // value, since stored keys are only added when absent.
    return element;
}

std::atomic<bool> bankFolderReadOnly{false};

const char* rootKeyFor (const juce::String& bankBaseName)
{
    // Every bank except the legacy one uses pluginPresetFileCheckName as its root key, which is
    // also what isBankFile looks for.
    return bankBaseName == legacyBankName ? legacyRootKey : pluginPresetFileCheckName;
}
} // namespace

// The encoding is checked right after emptiness, so every later check reads only well-formed text.
NameProblem checkBankName (const juce::String& bankName)
{
    if (bankName.isEmpty())
        return NameProblem::empty;
    // A name taken from a file listing may carry bytes that are not UTF-8; nothing else may look at it then.
    const auto* raw = bankName.toRawUTF8();
    // strlen stops at the first zero byte, so only the text before it is checked.
    if (!quvex::isWellFormedUtf8 (raw, std::strlen (raw)))
        return NameProblem::invalidEncoding;
    // length() counts characters; getNumBytesAsUTF8 counts encoded bytes.
    if (bankName.length() > maxNameCharacters || bankName.getNumBytesAsUTF8() > maxNameBytes)
        return NameProblem::tooLong;
    if (bankName.startsWithChar ('.'))
        return NameProblem::leadingDot;
    // Together with the leading-dot and separator checks, this keeps bankName plus the extension a
    // direct child of the bank folder.
    if (bankName.contains (".."))
        return NameProblem::dotDot;
    if (bankName.containsAnyOf ("/\\"))
        return NameProblem::pathSeparator;
    for (auto p = bankName.getCharPointer(); !p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return NameProblem::controlCharacter;
    // Whitespace at either end refuses the name: both " a" and "a " fail.
    if (bankName.trim() != bankName)
        return NameProblem::surroundingSpace;
    return NameProblem::none;
}

// Preset names get only the encoding, length and control-character checks, so empty names, dots
// and slashes all pass.
NameProblem checkPresetName (const juce::String& presetName)
{
    const auto* raw = presetName.toRawUTF8();
    if (!quvex::isWellFormedUtf8 (raw, std::strlen (raw)))
        return NameProblem::invalidEncoding;
    if (presetName.length() > maxNameCharacters || presetName.getNumBytesAsUTF8() > maxNameBytes)
        return NameProblem::tooLong;
    for (auto p = presetName.getCharPointer(); !p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return NameProblem::controlCharacter;
    return NameProblem::none;
}

void setBankFolderReadOnly (bool readOnly)
{
    // Atomic, so any thread may read it. Every writer and getBankFolder check it on each call.
    bankFolderReadOnly.store (readOnly);
}

bool isBankFolderReadOnly()
{
    return bankFolderReadOnly.load();
}

juce::String describeNameProblem (NameProblem problem)
{
    switch (problem)
    {
        case NameProblem::empty:
            return "it is empty";
        case NameProblem::tooLong:
            // The numbers written here match maxNameCharacters and maxNameBytes.
            return "it is longer than 100 characters (or 200 bytes)";
        case NameProblem::leadingDot:
            return "it starts with a dot";
        case NameProblem::dotDot:
            return "it contains \"..\"";
        case NameProblem::pathSeparator:
            return "it contains a path separator";
        case NameProblem::controlCharacter:
            return "it contains a control character";
        case NameProblem::surroundingSpace:
            return "it starts or ends with a space";
        case NameProblem::invalidEncoding:
            return "it is not valid UTF-8";
        case NameProblem::none:
            break;
    }
    return {};
}

// Resolves the folder without creating it. The bank-folder variable wins, and a relative value is
// resolved against the working directory. Otherwise the folder is QuvexSynth/Banks under the
// platform's data location.
juce::File locateBankFolder()
{
    juce::File folder;
    const auto overridden = juce::SystemStats::getEnvironmentVariable (bankFolderVariable, {});
    if (overridden.isNotEmpty())
        // A relative folder is taken from the working directory, as a shell user means it.
        folder = juce::File::getCurrentWorkingDirectory().getChildFile (overridden);
    else
    {
#if JUCE_LINUX || JUCE_BSD
        const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
        const auto base =
            dataHome.isNotEmpty() && juce::File::isAbsolutePath (dataHome)
                ? juce::File (dataHome)
                : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
#else
        const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
        folder = base.getChildFile ("QuvexSynth").getChildFile ("Banks");
    }
    return folder;
}

juce::File getBankFolder()
{
    const auto folder = locateBankFolder();
    // The folder is created only when missing and writes are allowed. The path is returned whether
    // or not it exists afterwards.
    if (!folder.isDirectory() && !isBankFolderReadOnly())
        folder.createDirectory();
    return folder;
}

juce::File bankFileFor (const juce::String& bankName)
{
    // A refused name gives the empty File, which writeFileAtomically and changeBank both turn
    // down.
    if (!isSafeBankName (bankName))
        return {};
    return getBankFolder().getChildFile (bankName + bankExtension);
}

juce::String bankDocumentText (const ProgramList& programs, const juce::File& target)
{
    juce::Array<juce::var> elements;
    for (const auto& program : programs)
        elements.add (programToElement (*program));
    auto* root = new juce::DynamicObject();
    juce::var document (root);
    // The root key follows the target's base name, so saving to the legacy bank file uses the
    // legacy key.
    root->setProperty (rootKeyFor (target.getFileNameWithoutExtension()), elements);
    return juce::JSON::toString (document);
}

bool writeTextWithZeroByte (const juce::File& target, const juce::String& text)
{
    // A single zero byte follows the text. parseDocument stops at the first zero byte, so the file
    // reads back as exactly this text.
    juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const char zero = 0;
    bytes.append (&zero, 1);
    return writeFileAtomically (target, bytes.getData(), bytes.getSize());
}

bool writeFileAtomically (const juce::File& requested, const void* data, size_t size)
{
    // The empty File and a read-only folder write nothing.
    if (requested == juce::File() || isBankFolderReadOnly())
        return false;
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // A symbolic link is the user's arrangement: the file it points to is replaced, the link stays.
    auto target = requested;
    struct stat linkInfo
    {
    };
    // lstat looks at the link itself rather than at what it points to.
    if (::lstat (requested.getFullPathName().toRawUTF8(), &linkInfo) == 0 && S_ISLNK (linkInfo.st_mode))
    {
        char resolved[PATH_MAX];
        // A link whose target cannot be resolved, a dangling one for example, makes the write fail
        // instead of replacing the link.
        if (::realpath (requested.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return false;
        target = juce::File (juce::String::fromUTF8 (resolved));
    }
    const auto folder = target.getParentDirectory();
    // The temporary file is hidden and does not end in ".json", so a leftover is never listed as a bank.
    juce::File temporary;
    int fd = -1;
    // Tries up to 16 random names. O_EXCL makes open fail rather than reuse an existing file, and
    // only EEXIST leads to another try; any other error ends the write.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile ("." + target.getFileName() + ".tmp" +
                                         juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
        fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    auto fail = [&]
    {
        if (fd >= 0)
            ::close (fd);
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return false;
    };

    struct stat existing
    {
    };
    // The new file takes the permission bits of the file it replaces, so they survive the rename.
    // A new bank keeps 0644 less the umask.
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        ::fchmod (fd, existing.st_mode & 07777);

    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;
    while (written < size)
    {
        const auto result = ::write (fd, bytes + written, size - written);
        // An interrupted write is retried and a short write continues where it stopped. Zero or an
        // error removes the temporary file and fails.
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return fail();
        written += (size_t) result;
    }
    // The data reaches the disk before the rename makes it visible, so the target holds either the
    // old contents or the complete new ones.
    if (::fsync (fd) != 0)
        return fail();
    const int closed = ::close (fd);
    // fd is cleared before the result is checked, so fail() does not close the descriptor a second
    // time.
    fd = -1;
    if (closed != 0)
        return fail();
    // The temporary file sits in the target's own folder, so rename replaces the target in one
    // step.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail();

    // Make the rename itself durable.
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    // The folder's fsync result is not needed for the write to count as done.
    if (folderFd >= 0)
    {
        ::fsync (folderFd);
        ::close (folderFd);
    }
    return true;
#else
    const auto& target = requested;
    // The stream is closed at the end of the inner block, before the temporary file replaces the
    // target.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk() || !out.write (data, size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
#endif
}

namespace
{
/** The parsed document of bank file bytes, or why there is none. */
struct ParsedDocument
{
    juce::var document; // the root object
    juce::String problem;
};

constexpr unsigned char byteOrderMark[] = {0xef, 0xbb, 0xbf};

ParsedDocument parseDocument (const char* data, size_t size)
{
    // Editors on some systems start UTF-8 files with a byte-order mark; the text is the same without it.
    if (size >= sizeof (byteOrderMark) && std::memcmp (data, byteOrderMark, sizeof (byteOrderMark)) == 0)
    {
        data += sizeof (byteOrderMark);
        size -= sizeof (byteOrderMark);
    }
    // The text ends at the first zero byte or at the buffer's end, and any bytes after a zero are
    // ignored.
    size_t length = 0;
    while (length < size && data[length] != 0)
        ++length;
    // The length must fit in an int, because juce::String::fromUTF8 takes one.
    if (length > (size_t) std::numeric_limits<int>::max())
        return {{}, "it is too large"};
    if (!quvex::isWellFormedUtf8 (data, length))
        return {{}, "it is not UTF-8 text (perhaps a name was typed in an editor using another encoding)"};
    const auto text = juce::String::fromUTF8 (data, (int) length);
    // Whitespace alone counts as no text; a zero-byte buffer never gets here, since parseBank
    // handles it first.
    if (text.trim().isEmpty())
        return {{}, "it holds no text"};
    if (const auto unsafe = whyNotSafeToParse (text); unsafe.isNotEmpty())
        return {{}, unsafe};
    ParsedDocument parsed;
    const auto result = juce::JSON::parse (text, parsed.document);
    if (result.failed())
        return {{}, "it is not valid JSON (" + result.getErrorMessage() + ")"};
    // Only a JSON object is a document, so a top-level array or a bare value is refused.
    if (!parsed.document.isObject() || parsed.document.isArray())
        return {{}, "it is not a bank document"};
    return parsed;
}

BankContents contentsOf (const juce::var& document, const juce::String& bankBaseName)
{
    BankContents contents;
    const auto* rootKey = rootKeyFor (bankBaseName);
    // A missing root key, or one that is not an array, makes the whole bank unreadable, with the
    // expected key named in the message.
    const auto* elements = document.getProperty (rootKey, juce::var()).getArray();
    if (elements == nullptr)
    {
        contents.state = BankContents::State::unreadable;
        contents.problem = "it holds no \"" + juce::String (rootKey) + "\" list of programs";
        return contents;
    }
    contents.state = BankContents::State::readable;
    // An upper bound: records refused below leave part of the reservation unused.
    contents.programs.reserve ((size_t) elements->size());
    for (int i = 0; i < elements->size(); ++i)
    {
        const auto& element = elements->getReference (i);
        const auto& name = element.getProperty ("PresetName", juce::var());
        // A name that is not text would show as a made-up string; the record is left out (and kept on disk).
        if (!name.isVoid() && !name.isString())
        {
            // The record number is 1-based: the third record is "record 3". A missing name (void)
            // is accepted.
            contents.refusedRecords.add ("record " + juce::String (i + 1) + ": its name is not text");
            continue;
        }
        contents.programs.push_back (programFromElement (element));
    }
    return contents;
}

BankContents unreadable (const juce::String& problem)
{
    BankContents contents;
    contents.state = BankContents::State::unreadable;
    contents.problem = problem;
    return contents;
}

/** The file's bytes, or why they cannot be had. */
bool readFileBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::String& problem)
{
    if (!isRegularFile (file))
    {
        problem = file.isDirectory() ? "it is a folder" : "it is not a regular file";
        return false;
    }
    juce::FileInputStream in (file);
    if (!in.openedOk())
    {
        problem = "it cannot be opened (" + in.getStatus().getErrorMessage() + ")";
        return false;
    }
    // The size is checked before anything is read. The limit is reported in whole megabytes, by
    // integer division.
    if (in.getTotalLength() > maxBankFileBytes)
    {
        problem = "it is larger than " + juce::String (maxBankFileBytes / (1024 * 1024)) + " MB";
        return false;
    }
    in.readIntoMemoryBlock (bytes);
    return true;
}

bool existsAtAll (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    // lstat succeeds for a dangling link too. Such a link counts as existing and is then refused
    // by readFileBytes as not a regular file.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
#else
    return file.exists();
#endif
}
} // namespace

BankContents parseBank (const char* data, size_t size, const juce::String& bankBaseName)
{
    // A zero-length file is reported as empty rather than unreadable.
    if (size == 0)
        return {BankContents::State::empty, {}, {}, {}};
    const auto parsed = parseDocument (data, size);
    if (parsed.problem.isNotEmpty())
        return unreadable (parsed.problem);
    return contentsOf (parsed.document, bankBaseName);
}

BankContents readBank (const juce::File& bankFile)
{
    // A path with nothing at it gives a default-constructed BankContents rather than an unreadable
    // one.
    if (!existsAtAll (bankFile))
        return {};
    juce::MemoryBlock bytes;
    juce::String problem;
    if (!readFileBytes (bankFile, bytes, problem))
        return unreadable (problem);
    return parseBank (static_cast<const char*> (bytes.getData()), bytes.getSize(),
                      bankFile.getFileNameWithoutExtension());
}

std::vector<QuvexSynthProgram> parseBankText (const juce::String& text, const juce::String& bankBaseName)
{
    // Text goes through the same byte parser as files. The problem and refused records are
    // dropped, and only the programs are returned.
    return parseBank (text.toRawUTF8(), text.getNumBytesAsUTF8(), bankBaseName).programs;
}

std::vector<QuvexSynthProgram> parseBankBytes (const char* data, size_t size, const juce::String& bankBaseName)
{
    return parseBank (data, size, bankBaseName).programs;
}

std::vector<QuvexSynthProgram> readBankPrograms (const juce::File& bankFile)
{
    return readBank (bankFile).programs;
}

//==============================================================================
namespace
{
/** Holds an advisory lock on a bank folder: every change to one of its banks is made under it. */
class FolderLock
{
public:
    // Advisory: it only holds off other code that also calls flock on the folder.
    explicit FolderLock (const juce::File& folder)
    {
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        // LOCK_EX waits until no other holder remains, and a wait broken by a signal is tried
        // again.
        if (fd >= 0)
            while (::flock (fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
#else
        juce::ignoreUnused (folder);
#endif
    }
    ~FolderLock()
    {
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        if (fd >= 0)
            ::close (fd); // releases the lock
#endif
    }
    FolderLock (const FolderLock&) = delete;
    FolderLock& operator= (const FolderLock&) = delete;

private:
    int fd = -1;
};

/** Why the file at `target` must not be replaced, or empty. */
juce::String whyNotWritable (const juce::File& target)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    const auto path = target.getFullPathName().toRawUTF8();
    // Nothing at the path means a new bank, which may be written.
    if (::lstat (path, &info) != 0)
        return {};
    // A link is judged by its target, since stat overwrites info with the target's details. A
    // regular file with no write bit for anyone, or one that access() denies, is refused.
    if (S_ISLNK (info.st_mode) && ::stat (path, &info) != 0)
        return "it is a link to a file that does not exist";
    // The mode bits count even for a user whom the system would let write (the superuser): the owner
    // protected the file on purpose.
    if (S_ISREG (info.st_mode) && ((info.st_mode & 0222) == 0 || ::access (path, W_OK) != 0))
        return "the file is write-protected";
#else
    // Elsewhere only an existing file without write access is refused.
    if (target.existsAsFile() && !target.hasWriteAccess())
        return "the file is write-protected";
#endif
    return {};
}

/** Reads the bank at `bankFile` under the folder lock, lets `change` edit its list of records (the root
    array, unknown keys and records included) and writes the document back. */
BankWrite changeBank (const juce::File& bankFile, const std::function<void (juce::Array<juce::var>&)>& change)
{
    BankWrite outcome;
    // The cheap refusals come before the lock, and writability is checked under it, so no other
    // locking writer can change the file between check and write.
    if (bankFile == juce::File())
    {
        outcome.problem = "no bank is selected";
        return outcome;
    }
    if (isBankFolderReadOnly())
    {
        outcome.problem = "this program never changes banks";
        return outcome;
    }
    const FolderLock lock (bankFile.getParentDirectory());
    if (outcome.problem = whyNotWritable (bankFile); outcome.problem.isNotEmpty())
        return outcome;

    const auto baseName = bankFile.getFileNameWithoutExtension();
    juce::var document;
    if (existsAtAll (bankFile))
    {
        juce::MemoryBlock bytes;
        if (!readFileBytes (bankFile, bytes, outcome.problem))
        {
            outcome.problem = "it cannot be read: " + outcome.problem;
            return outcome;
        }
        // A zero-byte file is treated as a new bank and starts from an empty object.
        if (bytes.getSize() > 0)
        {
            auto parsed = parseDocument (static_cast<const char*> (bytes.getData()), bytes.getSize());
            // A parsed document without the root array is refused rather than overwritten, and
            // contentsOf supplies the message that names the key.
            if (parsed.problem.isEmpty() && !parsed.document.getProperty (rootKeyFor (baseName), {}).isArray())
                parsed.problem = contentsOf (parsed.document, baseName).problem;
            if (parsed.problem.isNotEmpty())
            {
                outcome.problem = "it cannot be read: " + parsed.problem;
                return outcome;
            }
            document = parsed.document;
        }
    }
    // Reached for a missing or empty file; a parsed document is always an object by now.
    if (!document.isObject())
        document = juce::var (new juce::DynamicObject());

    // The record list is edited in place: other keys of the document stay as they are.
    juce::Array<juce::var> records;
    if (const auto* existing = document.getProperty (rootKeyFor (baseName), {}).getArray())
        records = *existing;
    // The change sees every record on disk, including records that contentsOf refuses.
    change (records);
    document.getDynamicObject()->setProperty (rootKeyFor (baseName), records);

    const auto text = juce::JSON::toString (document);
    // The +1 is the zero byte that writeTextWithZeroByte appends.
    if ((juce::int64) text.getNumBytesAsUTF8() + 1 > maxBankFileBytes)
    {
        outcome.problem = "the bank would be larger than " + juce::String (maxBankFileBytes / (1024 * 1024)) + " MB (" +
                          juce::String (records.size()) + " programs); please start a new bank";
        return outcome;
    }
    if (!writeTextWithZeroByte (bankFile, text))
    {
        outcome.problem = "the file could not be written in " + bankFile.getParentDirectory().getFullPathName();
        return outcome;
    }
    outcome.written = true;
    // Built from the document just written, so the caller sees the new contents without reading
    // the file again.
    outcome.contents = contentsOf (document, baseName);
    return outcome;
}

juce::String recordText (const juce::var& record)
{
    // Records are compared by their one-line JSON text.
    return juce::JSON::toString (record, true);
}
} // namespace

BankWrite appendProgram (const juce::File& bankFile, const QuvexSynthProgram& program)
{
    return changeBank (bankFile,
                       [&program] (juce::Array<juce::var>& records) { records.add (programToElement (program)); });
}

BankWrite removeProgram (const juce::File& bankFile, const QuvexSynthProgram& program)
{
    // A program read from a bank is matched by its stored record, any other by its serialised
    // form. Only the first equal record is removed, and a bank with no match is written back
    // unchanged.
    const auto wanted =
        recordText (program.storedRecord.isObject() ? program.storedRecord : programToElement (program));
    return changeBank (bankFile,
                       [&wanted] (juce::Array<juce::var>& records)
                       {
                           for (int i = 0; i < records.size(); ++i)
                               if (recordText (records.getReference (i)) == wanted)
                               {
                                   records.remove (i);
                                   return;
                               }
                       });
}

BankWrite replacePrograms (const juce::File& bankFile, const ProgramList& programs)
{
    return changeBank (bankFile,
                       [&programs] (juce::Array<juce::var>& records)
                       {
                           // Clears every record, including records that contentsOf refused on
                           // reading; other keys of the document stay.
                           records.clearQuick();
                           for (const auto& program : programs)
                               records.add (programToElement (*program));
                       });
}

bool isMissingOrEmptyPlaceholder (const juce::File& file)
{
    if (file == juce::File())
        return false;
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // lstat: a symbolic link, even one to an empty file or a dangling one, is the user's and is kept.
    struct stat info
    {
    };
    // A failed lstat counts as missing only for ENOENT. Any other error, a permission error for
    // example, answers no.
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;
    // Only a zero-length regular file counts as a placeholder.
    return S_ISREG (info.st_mode) && info.st_size == 0;
#else
    return !file.exists() || (file.existsAsFile() && file.getSize() == 0);
#endif
}

bool isBankFile (const juce::File& file)
{
    // A file whose whole name is the extension, with an empty base name, is never a bank.
    if (file.getFileName() == bankExtension || !isRegularFile (file))
        return false;
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return false;
    // The first two lines are probed as bytes (line ends: CR, LF or CR LF), so that a file that is not
    // UTF-8 never becomes a juce::String.
    juce::MemoryBlock head;
    // At most probeBytes (64 KiB) are read; a second line that runs past them is searched only up
    // to that point.
    in.readIntoMemoryBlock (head, probeBytes);
    const auto* begin = static_cast<const char*> (head.getData());
    const auto* end = begin + head.getSize();
    auto lineEnd = [end] (const char* p)
    { return std::find_if (p, end, [] (char c) { return c == '\n' || c == '\r'; }); };
    // The first line ends at the first CR or LF. The second line starts after one CR, one LF, or a
    // CR LF pair.
    const auto* firstEnd = lineEnd (begin);
    const auto* second = firstEnd;
    if (second != end && *second == '\r')
        ++second;
    if (second != end && *second == '\n')
        ++second;
    const auto* secondEnd = lineEnd (second);
    const std::string key (pluginPresetFileCheckName);
    // The root key must appear within the second line. A file with no line end inside the probe
    // fails this test and can pass only by its name.
    if (firstEnd != end && std::search (second, secondEnd, key.begin(), key.end()) != secondEnd)
        return true;
    // The legacy bank is recognised by its name alone.
    return file.getFileNameWithoutExtension() == legacyBankName;
}

juce::StringArray listBankNames()
{
    juce::StringArray names;
    // Listing never creates the folder: a missing folder holds no banks.
    for (const auto& file : locateBankFolder().findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        const auto name = file.getFileNameWithoutExtension();
        // The name is checked before isBankFile opens the file, so files with refused names are
        // never read.
        if (isSafeBankName (name) && isBankFile (file))
            names.add (name);
    }
    return names;
}
} // namespace bank_files
