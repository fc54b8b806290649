#pragma once

// The one gate every host state passes before it is parsed: the instrument's own restore and the command-line
// renderer's --state both read through it. A state comes from outside (a session file, a host's settings, a
// file named on a command line), so it is checked with bounded work before JUCE's XML reader, which recurses
// once per element and would overflow the stack on deeply nested text, ever sees it.

#include <juce_core/juce_core.h>

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace host_state
{
/** JUCE's binary wrapper around the XML text: a magic number, then the text's length in bytes. */
constexpr juce::uint32 magic = 0x21324356; // "VC2!"
constexpr int headerBytes = 8;
/** The root element of the state tree (read without regard to case, as it always was). */
constexpr const char* rootTag = "DekkSynth";
/** A real state is some tens of kilobytes; anything beyond this is refused before it is parsed. */
constexpr size_t maxTextBytes = 4 * 1024 * 1024;
/** A real state nests three elements deep; room is left for settings added later. */
constexpr int maxNestingDepth = 16;

struct ReadResult
{
    std::unique_ptr<juce::XmlElement> xml; ///< the parsed state, or nullptr when refused
    juce::String problem;                  ///< why it was refused (empty when xml is set)
};

/** Checks and parses a state blob: the header, a stored length that fits the data (a longer stored length reads
 *  the bytes present), the size bound, well-formed UTF-8, no processing instruction inside the elements, the
 *  nesting bound, well-formed XML and the root element. Linear in the size of the data before any parsing. */
ReadResult read (const void* data, size_t sizeInBytes);

/** The children of the state's root, besides the parameters' PARAM entries, that the instrument stores: the
 *  routing window's size, the panel colours and the stored bank and preset ("lastSizeEffectWindow"), and the
 *  editor's size ("lastSizeMainWindow"), the oscillator quality ("oscillatorQuality"), the tuning ("TUNING") and the
 * learned MIDI assignments
 * ("midiLearn"). A new family of settings stored in a child of its own adds its tag here; any other child of a restored
 * state is dropped, so that it is not saved again. */
inline constexpr const char* knownChildTags[] = {"lastSizeEffectWindow", "lastSizeMainWindow", "oscillatorQuality",
                                                 "TUNING", "midiLearn"};

/** Leaves in a restored state tree only what the instrument knows: the first PARAM entry of each parameter
 *  (`isParameter` names them) whose value is a finite number, and the children named in knownChildTags.
 *  Unknown and repeated parameters and stray elements would otherwise be saved again with every state. */
void keepOnlyKnownEntries (juce::ValueTree& state, const std::function<bool (const juce::String& id)>& isParameter);

/** The deepest element nesting of XML text (comments, CDATA, instructions, declarations and quoted attribute
 *  values skipped), or -1 as soon as it passes `limit` or the markup is unterminated. Never recurses. */
int nestingDepth (const char* text, size_t size, int limit) noexcept;
} // namespace host_state
