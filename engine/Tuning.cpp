/*
 * Parses Scala scale and keyboard-mapping texts into ScalaScale and KeyboardMapping, turns the
 * pair into a 128-key TuningTable of frequencies, and hands each table to the audio thread through
 * TuningExchange's triple buffer. Both parsers read through LineReader, which skips '!' comments
 * and words every refusal with the file name and line, and each parser writes its output only once
 * the whole text has been accepted. SynthTuning owns the loaded state: a load parses outside its
 * lock, then under the lock stores the result and calls publish. publish builds a table from the
 * scale and mapping, using twelve-tone equal temperament or the standard mapping in place of
 * whichever is not loaded.
 */
#include "engine/Tuning.h"

#include <cmath>
#include <optional>
#include <utility>

namespace
{
constexpr double centsPerOctave = 1200.0;
constexpr double middleCFrequency = 261.6255653005986; // Hz, 440 x 2^(-9/12): key 60 of standard tuning
constexpr int middleCKey = 60;
constexpr int standardStepsPerOctave = 12;
constexpr double standardStepCents = 100.0;
constexpr int largestWholeNumberDigits = 9; // keeps every whole number within an int

/** The first blank-separated word of a line: Scala ignores whatever follows a value on its line. */
juce::String firstWord (const juce::String& line)
{
    // Trimming first drops leading blanks, so cutting at the first space and then the first tab
    // keeps just the value: "  3/2   ! fifth" gives "3/2".
    return line.trim().upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false);
}

bool allDigits (const juce::String& text)
{
    // Empty text is refused, so a missing value never counts as a number.
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

std::optional<int> wholeNumber (const juce::String& word)
{
    // Nine digits at most, so 999999999 is the largest value and getIntValue cannot overflow; a
    // sign or any other character refuses the word.
    if (!allDigits (word) || word.length() > largestWholeNumberDigits)
        return std::nullopt;
    return word.getIntValue();
}

/** Digits with at most one decimal point and an optional sign, as Scala writes cents and frequencies. */
std::optional<double> decimalNumber (const juce::String& word, bool allowSign)
{
    auto body = word;
    // The sign is stripped only for the digit checks; getDoubleValue below still reads it from the
    // original word.
    if (allowSign && (body.startsWithChar ('-') || body.startsWithChar ('+')))
        body = body.substring (1);
    const auto whole = body.upToFirstOccurrenceOf (".", false, false);
    const auto fraction = body.fromFirstOccurrenceOf (".", false, false);
    // Refuses a lone "." and any non-digit on either side of the point; a second point lands in
    // the fraction and is refused there. Both "5." and ".5" are accepted.
    if ((whole.isEmpty() && fraction.isEmpty()) || (whole.isNotEmpty() && !allDigits (whole)) ||
        (fraction.isNotEmpty() && !allDigits (fraction)))
        return std::nullopt;
    const double value = word.getDoubleValue();
    if (!std::isfinite (value))
        return std::nullopt;
    return value;
}

/** Digits as a double (ratios may use numbers beyond an int). */
double digitsValue (const juce::String& digits)
{
    double value = 0.0;
    for (auto c : digits)
        value = value * 10.0 + (double) (c - '0');
    return value;
}

/** A pitch line's value in cents: cents when it has a decimal point, else a ratio a/b or a whole number a. */
std::optional<double> pitchCents (const juce::String& word)
{
    // A decimal point makes the value cents, and only cents may carry a sign.
    if (word.containsChar ('.'))
        return decimalNumber (word, true);
    const auto numerator = word.upToFirstOccurrenceOf ("/", false, false);
    // fromFirstOccurrenceOf gives an empty string when there is no '/', so this flag tells a whole
    // number from a ratio with an empty denominator such as "3/", which the digit check then
    // refuses.
    const bool hasDenominator = word.containsChar ('/');
    const auto denominator = word.fromFirstOccurrenceOf ("/", false, false);
    if (!allDigits (numerator) || (hasDenominator && !allDigits (denominator)))
        return std::nullopt;
    const double a = digitsValue (numerator);
    const double b = hasDenominator ? digitsValue (denominator) : 1.0;
    // Refuses zero on either side and an infinite or undefined quotient from over-long digit runs,
    // so log2 always gets a finite positive ratio.
    if (a <= 0.0 || b <= 0.0 || !std::isfinite (a / b))
        return std::nullopt;
    // "3/2" gives 1200 x log2 1.5, about 701.955 cents; "2" gives 1200.
    return centsPerOctave * std::log2 (a / b);
}

/** Reads a file's lines one value at a time, skipping comments, and words the messages about them. */
class LineReader
{
public:
    LineReader (const juce::String& text, juce::String name) : fileName (std::move (name))
    {
        lines.addLines (text);
        // The newline that ends the last line does not start another one.
        if (text.endsWithChar ('\n') || text.endsWithChar ('\r'))
            lines.removeRange (lines.size() - 1, 1);
    }

    /** The next line that is not a comment (lines starting with '!'); with skipBlank, blank lines are passed
        over too. False at the end of the file. */
    bool next (bool skipBlank)
    {
        while (++index < lines.size())
        {
            const auto& line = lines[index];
            if (line.startsWithChar ('!') || (skipBlank && line.trim().isEmpty()))
                continue;
            return true;
        }
        return false;
    }

    // Valid only after next() has returned true.
    const juce::String& line() const { return lines[index]; }
    int lineNumber() const noexcept { return index + 1; }

    /** "<file>, line <n>: expected <what>, found ..." for the current line, or the end of the file. */
    juce::Result expected (const juce::String& what) const
    {
        const bool atEnd = index >= lines.size();
        const auto word = atEnd ? juce::String() : firstWord (lines[index]);
        const auto found = atEnd ? juce::String ("the end of the file")
                                 : (word.isEmpty() ? juce::String ("an empty line") : "\"" + word + "\"");
        // At the end of the file the index is at or past the line count, so jmin makes the message
        // name the line after the last one.
        return juce::Result::fail (fileName + ", line " + juce::String (juce::jmin (index, lines.size()) + 1) +
                                   ": expected " + what + ", found " + found);
    }

    juce::Result problem (const juce::String& what) const
    {
        return juce::Result::fail (fileName + ", line " + juce::String (lineNumber()) + ": " + what);
    }

private:
    juce::StringArray lines;
    juce::String fileName;
    int index = -1;
};

// Rounds towards negative infinity, where / rounds towards zero: -7 / 3 gives q = -2 with
// remainder -1, and because the signs differ the result is -3. This keeps a - q x b in 0 ... b-1
// for negative keys and degrees. b must not be 0; both callers rule that out first.
int floorDivide (int a, int b) noexcept
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

//==============================================================================
juce::Result ScalaScale::parse (const juce::String& text, const juce::String& fileName, ScalaScale& result)
{
    LineReader reader (text, fileName);
    ScalaScale scale;

    // The description is the first line that is not a comment, and may be empty.
    if (!reader.next (false))
        return reader.expected ("a description line");
    scale.description = reader.line().trim();

    constexpr auto countText = "the number of pitches (a whole number, 1 or more)";
    if (!reader.next (true))
        return reader.expected (countText);
    const auto count = wholeNumber (firstWord (reader.line()));
    if (!count || *count < 1)
        return reader.expected (countText);

    // Exactly count pitches are read; any lines after the last one are never looked at.
    while ((int) scale.cents.size() < *count)
    {
        const auto what = "pitch " + juce::String (scale.cents.size() + 1) + " of " + juce::String (*count) +
                          " (cents with a decimal point, a ratio a/b or a whole number, above 0)";
        if (!reader.next (true))
            return reader.expected (what);
        const auto cents = pitchCents (firstWord (reader.line()));
        if (!cents)
            return reader.expected (what);
        scale.cents.push_back (*cents);
    }
    result = std::move (scale);
    return juce::Result::ok();
}

ScalaScale ScalaScale::twelveToneEqual()
{
    ScalaScale scale;
    scale.description = "12-tone equal temperament";
    for (int step = 1; step <= standardStepsPerOctave; ++step)
        scale.cents.push_back (step * standardStepCents);
    return scale;
}

double ScalaScale::centsOfDegree (int degree) const noexcept
{
    const int n = size();
    // A default-constructed scale has no pitches; returning here keeps floorDivide from dividing
    // by zero.
    if (n == 0)
        return 0.0;
    // Splits the degree into whole periods and a step within one period. With 12 pitches, degree
    // -1 gives period -1 and step 11, so -1200 + cents[10] = -100 in equal temperament. Step 0 is
    // the 1/1 at 0 cents, which cents leaves out.
    const int period = floorDivide (degree, n);
    const int step = degree - period * n;
    return period * cents.back() + (step == 0 ? 0.0 : cents[(size_t) step - 1]);
}

//==============================================================================
juce::Result KeyboardMapping::parse (const juce::String& text, const juce::String& fileName, KeyboardMapping& result)
{
    LineReader reader (text, fileName);
    KeyboardMapping mapping;

    // Reads the first word of the next non-blank line as a whole number in lowest ... highest and
    // stores it in value, leaving value untouched on failure.
    const auto readWhole = [&reader] (int& value, const juce::String& what, int lowest, int highest)
    {
        if (!reader.next (true))
            return reader.expected (what);
        const auto number = wholeNumber (firstWord (reader.line()));
        if (!number || *number < lowest || *number > highest)
            return reader.expected (what);
        value = *number;
        return juce::Result::ok();
    };
    constexpr int lastMidiKey = numKeys - 1;
    constexpr int largestCount = 1000000000;

    // Each field is read only while all the earlier ones succeeded, so the first failure's message
    // is the one returned.
    auto outcome = readWhole (mapping.mapSize, "the size of the map (a whole number, 0 or more)", 0, largestCount);
    if (outcome.wasOk())
        outcome = readWhole (mapping.firstKey, "the first key to retune (0 to 127)", 0, lastMidiKey);
    if (outcome.wasOk())
        outcome = readWhole (mapping.lastKey, "the last key to retune (" + juce::String (mapping.firstKey) + " to 127)",
                             mapping.firstKey, lastMidiKey);
    if (outcome.wasOk())
        outcome = readWhole (mapping.middleKey, "the middle key (0 to 127)", 0, lastMidiKey);
    int referenceLine = 0;
    if (outcome.wasOk())
    {
        outcome = readWhole (mapping.referenceKey, "the reference key (0 to 127)", 0, lastMidiKey);
        // Kept so that a later refusal of the reference key can name its line after the reader has
        // moved on.
        referenceLine = reader.lineNumber();
    }
    if (outcome.wasOk())
    {
        constexpr auto frequencyText = "the reference frequency in Hz (a number above 0)";
        if (!reader.next (true))
            return reader.expected (frequencyText);
        // No sign is allowed in a frequency, and zero is refused below.
        const auto frequency = decimalNumber (firstWord (reader.line()), false);
        if (!frequency || *frequency <= 0.0)
            return reader.expected (frequencyText);
        mapping.referenceFrequency = *frequency;
        outcome = readWhole (mapping.octaveDegree, "the scale degree of the formal octave (a whole number, 0 or more)",
                             0, largestCount);
    }
    if (outcome.failed())
        return outcome;

    // The mapping may end early: the keys it leaves out are unmapped.
    while (reader.next (true))
    {
        const auto word = firstWord (reader.line());
        // With a map size of 0, any entry line is refused here.
        if ((int) mapping.entries.size() >= mapping.mapSize)
            return reader.problem ("more mapping entries than the map size of " + juce::String (mapping.mapSize) +
                                   ", found \"" + word + "\"");
        if (word.equalsIgnoreCase ("x"))
        {
            mapping.entries.push_back (unmappedEntry);
            continue;
        }
        const auto degree = wholeNumber (word);
        if (!degree)
            return reader.expected ("mapping entry " + juce::String (mapping.entries.size() + 1) +
                                    " (a scale degree, 0 or more, or x for an unmapped key)");
        mapping.entries.push_back (*degree);
    }

    double ignored = 0.0;
    // Whether a key is mapped depends only on the entries, not on the scale's pitches, so
    // twelve-tone equal temperament stands in for the scale, which is not known yet; the cents are
    // discarded.
    if (!mapping.centsOfKey (mapping.referenceKey, ScalaScale::twelveToneEqual(), ignored))
        return juce::Result::fail (fileName + ", line " + juce::String (referenceLine) + ": the reference key " +
                                   juce::String (mapping.referenceKey) +
                                   " falls on an unmapped entry of the mapping: expected a mapped key");
    result = std::move (mapping);
    return juce::Result::ok();
}

// The other fields keep their defaults: map size 0, keys 0 ... 127 and octave degree 0.
KeyboardMapping KeyboardMapping::standard()
{
    KeyboardMapping mapping;
    mapping.middleKey = middleCKey;
    mapping.referenceKey = middleCKey;
    mapping.referenceFrequency = middleCFrequency;
    return mapping;
}

bool KeyboardMapping::centsOfKey (int key, const ScalaScale& scale, double& cents) const noexcept
{
    // With map size 0 the offset is the scale degree itself: key 61 with middle key 60 plays
    // degree 1.
    const int offset = key - middleKey;
    if (mapSize == 0)
    {
        cents = scale.centsOfDegree (offset);
        return true;
    }
    // With map size 12 and middle key 60, key 59 has offset -1, repetition -1 and entry 11; key 72
    // has repetition 1 and entry 0.
    const int repetition = floorDivide (offset, mapSize);
    const auto entry = (size_t) (offset - repetition * mapSize);
    // An entry index past the end of entries covers a mapping that ends early.
    if (entry >= entries.size() || entries[entry] == unmappedEntry)
        return false;
    // Each repetition of the pattern lies the pitch of the formal octave's degree above the one before.
    const int octave = octaveDegree == 0 ? scale.size() : octaveDegree;
    cents = repetition * scale.centsOfDegree (octave) + scale.centsOfDegree (entries[entry]);
    return true;
}

//==============================================================================
TuningTable TuningTable::build (const ScalaScale& scale, const KeyboardMapping& mapping)
{
    TuningTable table;
    table.retuned = true;
    double referenceCents = 0.0;
    // Every pitch is measured from the reference key's, so that key sounds at exactly
    // referenceFrequency.
    if (!mapping.centsOfKey (mapping.referenceKey, scale, referenceCents))
        return table; // refused when the mapping was read: every key silent rather than a guess
    // Keys outside firstKey ... lastKey keep frequency 0 and stay silent; the numKeys bound keeps
    // the index inside the array.
    for (int key = mapping.firstKey; key <= mapping.lastKey && key < KeyboardMapping::numKeys; ++key)
    {
        double cents = 0.0;
        if (!mapping.centsOfKey (key, scale, cents))
            continue;
        // Under the standard mapping and twelve-tone equal temperament, key 69 lies 900 cents
        // above key 60, giving 261.6256 x 2^(900/1200) = 440 Hz.
        const double frequency = mapping.referenceFrequency * std::pow (2.0, (cents - referenceCents) / centsPerOctave);
        if (std::isfinite (frequency) && frequency >= lowestFrequency && frequency <= highestFrequency)
            table.frequencyHz[(size_t) key] = frequency;
    }
    return table;
}

//==============================================================================
void TuningExchange::publish (const TuningTable& table) noexcept
{
    // The write slot belongs to the writer alone, so the copy needs no synchronisation. The
    // exchange then puts that slot in the middle, marked fresh, and takes the old middle slot as
    // the next one to fill. Starting from write 0 and middle 1, the table lands in slot 0, middle
    // becomes 0 with freshFlag, and slot 1 is written next. A second publish before a take hands
    // the unread slot back to the writer, so only the newest table waits.
    slots[(size_t) writeSlot] = table;
    writeSlot = middle.exchange (writeSlot | freshFlag, std::memory_order_acq_rel) & indexMask;
}

const TuningTable& TuningExchange::takeLatest() noexcept
{
    // The relaxed check only skips the exchange when nothing new waits; the acquire in the
    // exchange makes the table's contents visible. The reader gives back its slot unflagged and
    // takes the middle one: continuing the example, with read slot 2, middle becomes 2 and the
    // reader uses slot 0.
    if ((middle.load (std::memory_order_relaxed) & freshFlag) != 0)
        readSlot = middle.exchange (readSlot, std::memory_order_acq_rel) & indexMask;
    return current();
}

//==============================================================================
juce::Result SynthTuning::loadScale (const juce::String& text, const juce::String& fileName)
{
    ScalaScale parsed;
    // Parsed before the lock is taken, so a refused text changes nothing and the lock covers only
    // the assignment and the rebuild.
    const auto outcome = ScalaScale::parse (text, fileName, parsed);
    if (outcome.failed())
        return outcome;
    const juce::ScopedLock sl (lock);
    scale = std::move (parsed);
    hasScale = true;
    scaleName = fileName;
    scaleText = text;
    // publish relies on the lock, which the ScopedLock holds until return.
    publish();
    return outcome;
}

juce::Result SynthTuning::loadMapping (const juce::String& text, const juce::String& fileName)
{
    KeyboardMapping parsed;
    const auto outcome = KeyboardMapping::parse (text, fileName, parsed);
    if (outcome.failed())
        return outcome;
    const juce::ScopedLock sl (lock);
    mapping = std::move (parsed);
    hasMapping = true;
    mappingName = fileName;
    mappingText = text;
    publish();
    return outcome;
}

juce::Result SynthTuning::loadBoth (const juce::String& newScaleText, const juce::String& newScaleName,
                                    const juce::String& newMappingText, const juce::String& newMappingName)
{
    ScalaScale parsedScale;
    KeyboardMapping parsedMapping;
    auto outcome = juce::Result::ok();
    // An empty text means that part is not loaded, not that it is refused.
    if (newScaleText.isNotEmpty())
        outcome = ScalaScale::parse (newScaleText, newScaleName, parsedScale);
    // The mapping is not parsed once the scale has failed, so the message returned is the scale's.
    if (outcome.wasOk() && newMappingText.isNotEmpty())
        outcome = KeyboardMapping::parse (newMappingText, newMappingName, parsedMapping);
    // Both texts empty also restores standard tuning, and the ok result is returned.
    if (outcome.failed() || (newScaleText.isEmpty() && newMappingText.isEmpty()))
    {
        // reset takes the lock itself, which is why it runs before this function takes it.
        reset();
        return outcome;
    }

    const juce::ScopedLock sl (lock);
    // A part given no text gets a default-constructed value and an empty name and text.
    hasScale = newScaleText.isNotEmpty();
    hasMapping = newMappingText.isNotEmpty();
    scale = hasScale ? std::move (parsedScale) : ScalaScale();
    mapping = hasMapping ? std::move (parsedMapping) : KeyboardMapping();
    scaleName = hasScale ? newScaleName : juce::String();
    scaleText = hasScale ? newScaleText : juce::String();
    mappingName = hasMapping ? newMappingName : juce::String();
    mappingText = hasMapping ? newMappingText : juce::String();
    publish();
    return outcome;
}

void SynthTuning::reset()
{
    const juce::ScopedLock sl (lock);
    hasScale = hasMapping = false;
    scale = ScalaScale();
    mapping = KeyboardMapping();
    scaleName = scaleText = mappingName = mappingText = {};
    publish();
}

void SynthTuning::publish()
{
    // A table with retuned false tells the voices to play standard tuning, so no frequencies are
    // computed.
    if (!hasScale && !hasMapping)
    {
        exchange.publish (TuningTable{});
        return;
    }
    // With only a scale loaded, it plays one degree per key from key 60 at middle C; with only a
    // mapping loaded, the mapping plays equal 100-cent steps.
    exchange.publish (TuningTable::build (hasScale ? scale : ScalaScale::twelveToneEqual(),
                                          hasMapping ? mapping : KeyboardMapping::standard()));
}

juce::Result SynthTuning::readFile (const juce::File& file, juce::String& text)
{
    if (!file.existsAsFile())
        return juce::Result::fail (file.getFullPathName() + ": no such file");
    // Checked before loading, so an oversized file is never read into memory.
    if (file.getSize() > largestFileBytes)
        return juce::Result::fail (file.getFullPathName() + ": larger than 1 MiB, too large for a tuning file");
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data))
        return juce::Result::fail (file.getFullPathName() + ": cannot be read");
    text = decodeText (data.getData(), data.getSize());
    return juce::Result::ok();
}

juce::String SynthTuning::decodeText (const void* data, size_t size)
{
    // Scala files are plain ASCII in practice; text that is not UTF-8 is read as Latin-1, byte for byte.
    const auto* bytes = static_cast<const char*> (data);
    // Plain ASCII is valid UTF-8, so ordinary Scala files take this path.
    if (juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return juce::String::fromUTF8 (bytes, (int) size);
    juce::String latin1;
    // Latin-1 bytes above 127 become two bytes in UTF-8, so twice the size leaves room for every
    // character.
    latin1.preallocateBytes (size * 2);
    for (size_t i = 0; i < size; ++i)
        latin1 += (juce::juce_wchar) (unsigned char) bytes[i];
    return latin1;
}

bool SynthTuning::isStandard() const
{
    // The getters lock because a load on another thread may be replacing these members; each
    // returns a copy taken under the lock.
    const juce::ScopedLock sl (lock);
    return !hasScale && !hasMapping;
}

juce::String SynthTuning::getScaleName() const
{
    const juce::ScopedLock sl (lock);
    return scaleName;
}

juce::String SynthTuning::getScaleText() const
{
    const juce::ScopedLock sl (lock);
    return scaleText;
}

juce::String SynthTuning::getScaleDescription() const
{
    const juce::ScopedLock sl (lock);
    return scale.description;
}

juce::String SynthTuning::getMappingName() const
{
    const juce::ScopedLock sl (lock);
    return mappingName;
}

juce::String SynthTuning::getMappingText() const
{
    const juce::ScopedLock sl (lock);
    return mappingText;
}
