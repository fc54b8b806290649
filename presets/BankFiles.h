#pragma once

// Bank files: one JSON file per bank in a single flat folder, named after the bank. The text of the JSON
// document is followed by one zero byte; readers stop at the first zero byte.

#include "presets/QuvexSynthProgram.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

using ProgramList = std::vector<std::unique_ptr<QuvexSynthProgram>>;

namespace bank_files
{
/** Root key of a bank document. Persisted: also the mark by which bank files are recognised. */
inline constexpr const char* pluginPresetFileCheckName = "QuvexSynthPresets";
/** A bank file with this base name keeps its programs under legacyRootKey instead. */
inline constexpr const char* legacyBankName = "QuvexSynthPresetsV3";
inline constexpr const char* legacyRootKey = "Presets";
inline constexpr const char* bankExtension = ".json";
/** The export text lies beside the bank files. */
inline constexpr const char* exportFileName = "ZelSynth.txt";
/** Environment variable that overrides the bank folder (tests and portable installs). A relative path is
    taken from the working directory. */
inline constexpr const char* bankFolderVariable = "QUVEX_BANK_DIR";
/** The largest bank file: the reader refuses a larger one, and the writer refuses to produce one (a
    program takes about 18 KB, so about 3 700 programs fit). */
inline constexpr juce::int64 maxBankFileBytes = 64 * 1024 * 1024;

/** Why a bank name cannot become a file name, or `none`. */
enum class NameProblem
{
    none,
    empty,
    tooLong,
    leadingDot,
    dotDot,
    pathSeparator,
    controlCharacter,
    surroundingSpace,
    invalidEncoding
};

/** Bank names become file names: anything that could leave the bank folder, hide the file, or exceed a
    file-name length limit is refused. */
NameProblem checkBankName (const juce::String& bankName);
inline bool isSafeBankName (const juce::String& bankName)
{
    return checkBankName (bankName) == NameProblem::none;
}

/** Preset names live inside the bank document and are never file names: an empty name is kept as typed,
    and only what a list cannot show on one line (control characters) or what is longer than a bank name
    may be is refused. */
NameProblem checkPresetName (const juce::String& presetName);

/** Why a name is refused, as a clause for a message ("it contains a path separator"); empty for `none`. */
juce::String describeNameProblem (NameProblem problem);

/** While set, this process only reads the bank folder: it creates no folder and no placeholder file and
    writes or deletes no bank (for command-line tools, which must never change a user's banks). Set it
    before the first processor is built. */
void setBankFolderReadOnly (bool readOnly);
bool isBankFolderReadOnly();

/** Where the bank folder is: $QUVEX_BANK_DIR, else $XDG_DATA_HOME/QuvexSynth/Banks, else
    ~/.local/share/QuvexSynth/Banks (other systems: the user application-data folder). Creates nothing. */
juce::File locateBankFolder();

/** The bank folder (locateBankFolder), created when missing (unless the folder is read-only for this
    process). */
juce::File getBankFolder();

/** The file of a bank in the bank folder, or an empty juce::File when the name is refused. */
juce::File bankFileFor (const juce::String& bankName);

/** The JSON text of a bank document holding `programs` (root key chosen from the target's base name). */
juce::String bankDocumentText (const ProgramList& programs, const juce::File& target);

/** Writes `text` and one zero byte to `target` atomically: a complete temporary file in the same folder
    replaces the target in one rename, so a failed write leaves the previous content intact. */
bool writeTextWithZeroByte (const juce::File& target, const juce::String& text);

/** Atomic replacement of `target` by `size` bytes. False (and the target untouched) on any failure. */
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

/** What reading a bank file found. */
struct BankContents
{
    enum class State
    {
        missing,   // no file: an empty bank
        empty,     // a zero-byte file (the placeholder of a bank never written): an empty bank
        readable,  // a bank document
        unreadable // something is there, but not a bank this version can read: it is never written over
    };
    State state = State::missing;
    /** The programs, in file order (records refused one by one are left out). */
    std::vector<QuvexSynthProgram> programs;
    /** Why the file cannot be read, as a clause ("it is not UTF-8 text"); empty unless unreadable. */
    juce::String problem;
    /** One line per record left out ("record 3: its name is not text"). Such records stay in the file. */
    juce::StringArray refusedRecords;

    bool isUnreadable() const noexcept { return state == State::unreadable; }
};

/** Reads a bank file: a UTF-8 byte-order mark is skipped, the text ends at the first zero byte. */
BankContents readBank (const juce::File& bankFile);

/** Reads bank file bytes (`bankBaseName` selects the root key). */
BankContents parseBank (const char* data, size_t size, const juce::String& bankBaseName);

/** Outcome of a change written to a bank file. */
struct BankWrite
{
    bool written = false;
    /** Why nothing was written, as a clause ("the file is write-protected"); empty when written. */
    juce::String problem;
    /** The bank as it is on disk afterwards (with other writers' programs), when written. */
    BankContents contents;
};

/** Adds `program` at the end of the bank as it is on disk now. Each change to a bank file holds an advisory
    lock on the bank folder while it reads the file again, changes it and replaces it, so that processes and
    instances saving at the same time keep each other's programs. A file that cannot be read, a
    write-protected file and a bank that would outgrow maxBankFileBytes are refused and left as they are;
    a symbolic link is written through to its target. */
BankWrite appendProgram (const juce::File& bankFile, const QuvexSynthProgram& program);

/** Removes the record `program` was read from (its storedRecord) from the bank as it is on disk now; other
    records, also ones added by others meanwhile, stay. Refused like appendProgram. */
BankWrite removeProgram (const juce::File& bankFile, const QuvexSynthProgram& program);

/** Replaces the bank's programs by `programs` (the factory reset); refused like appendProgram. */
BankWrite replacePrograms (const juce::File& bankFile, const ProgramList& programs);

/** Reads the programs of a bank file by the reading rules: text up to the first zero byte, JSON, the root
    array, one record per element with 0 for missing or unusable values. Unreadable or malformed content
    gives no programs; values are always finite. */
std::vector<QuvexSynthProgram> readBankPrograms (const juce::File& bankFile);

/** Programs of a bank document already held as text (`bankBaseName` selects the root key). */
std::vector<QuvexSynthProgram> parseBankText (const juce::String& text, const juce::String& bankBaseName);

/** Programs of raw bank file bytes: the text up to the first zero byte. Bytes that are not valid UTF-8
    give no programs (JUCE's strings assume valid UTF-8 and would read past their end). */
std::vector<QuvexSynthProgram> parseBankBytes (const char* data, size_t size, const juce::String& bankBaseName);

/** True when nothing exists at `file`, or only a regular file of zero bytes (the placeholder that loading a
    missing bank leaves): the only cases in which a bank may be written there without losing anything. */
bool isMissingOrEmptyPlaceholder (const juce::File& file);

/** True when the file is listed as a bank: its second line mentions the root key, or its base name is
    the legacy bank name. Only probes the first two lines. */
bool isBankFile (const juce::File& file);

/** Names of the bank files of the folder, in listing order (files with a refused name are left out). */
juce::StringArray listBankNames();
} // namespace bank_files
