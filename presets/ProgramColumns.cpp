/*
 * Builds a table that gives each of the 132 synth columns its place in a program: its group,
 * oscillator set, LFO, row and description-table row, in column order. The table works in both
 * directions. programToColumns reads a program's lists into a flat array, and
 * appendColumnsToProgram pushes a flat array back onto the lists. listFor picks the list for a
 * column and indexInList picks the position inside it. Column 132 holds the mono switch and is
 * handled outside the table.
 */
#include "presets/ProgramColumns.h"

namespace
{
enum class Group
{
    envAmp,
    envFilter,
    filter,
    osc,
    lfo,
    delay,
    reverb,
    chorus,
    algorithm
};

/** Where one synth column lives in the record. */
struct ColumnSlot
{
    Group group;
    int set;
    int lfo;
    int row;
    const ParametersData* data;
};

constexpr int numSynthColumns = monoColumn;

// The loop order sets the column numbers: amplitude envelopes, filter envelopes, filters,
// oscillators, LFOs, then delay, reverb, chorus and algorithm rows. The jassert checks that the
// counts fill the table exactly.
std::array<ColumnSlot, numSynthColumns> buildSlots()
{
    std::array<ColumnSlot, numSynthColumns> slots{};
    size_t c = 0;
    auto add = [&] (Group group, int set, int lfo, int row, const ParametersData& data) {
        slots[c++] = ColumnSlot{group, set, lfo, row, &data};
    };

    for (int s = 0; s < numOscSets; ++s)
        for (int r = 0; r < numEnvRows; ++r)
            add (Group::envAmp, s, 0, r, envAmpParData[s][r]);
    for (int s = 0; s < numOscSets; ++s)
        for (int r = 0; r < numEnvRows; ++r)
            add (Group::envFilter, s, 0, r, envFilterParData[s][r]);
    for (int s = 0; s < numOscSets; ++s)
        for (int r = 0; r < numFilterRows; ++r)
            add (Group::filter, s, 0, r, fiterParData[s][r]);
    for (int s = 0; s < numOscSets; ++s)
        for (int r = 0; r < numOscRows; ++r)
            add (Group::osc, s, 0, r, oscGenParData[s][r]);
    for (int s = 0; s < numOscSets; ++s)
        for (int l = 0; l < numLfosPerSet; ++l)
            for (int r = 0; r < numLfoRows; ++r)
                add (Group::lfo, s, l, r, LFOParData[s][l][r]);
    for (int r = 0; r < 5; ++r)
        add (Group::delay, 0, 0, r, DelayParData[r]);
    for (int r = 0; r < 4; ++r)
        add (Group::reverb, 0, 0, r, ReverbParData[r]);
    for (int r = 0; r < 6; ++r)
        add (Group::chorus, 0, 0, r, ChorusFlangerParData[r]);
    for (int r = 0; r < 5; ++r)
        add (Group::algorithm, 0, 0, r, AlgorithmParData[r]);
    jassert (c == slots.size());
    return slots;
}

const std::array<ColumnSlot, numSynthColumns>& slots()
{
    // Built once, on first use; later calls return the same table.
    static const auto table = buildSlots();
    return table;
}

/** The list a column is appended to, and its index inside that list. */
template <typename Program>
auto& listFor (Program& program, const ColumnSlot& slot)
{
    const auto s = (size_t) slot.set;
    switch (slot.group)
    {
        case Group::envAmp:
            return program.envAmpValues[s];
        case Group::envFilter:
            return program.envFilterValues[s];
        case Group::filter:
            return program.filterValues[s];
        case Group::osc:
            return program.oscGenValues[s];
        case Group::lfo:
            // Each LFO's retrigger row goes into one list per set, not into that LFO's own row
            // list.
            return slot.row == lfoRetrigger ? program.lfoRetrigger[s] : program.lfoValues[s][(size_t) slot.lfo];
        case Group::delay:
            return program.delayValues;
        case Group::reverb:
            return program.reverbValues;
        case Group::chorus:
            return program.chorusValues;
        case Group::algorithm:
            // Breaks to the return below, so every path returns a reference.
            break;
    }
    return program.algorithmValues;
}

size_t indexInList (const ColumnSlot& slot)
{
    // A retrigger column is indexed by its LFO number. For example, set 0, LFO 2, retrigger reads
    // index 2 of lfoRetrigger[0]; any other row reads its row number.
    return (size_t) (slot.group == Group::lfo && slot.row == lfoRetrigger ? slot.lfo : slot.row);
}
} // namespace

const ParametersData& programColumnRow (int column)
{
    return *slots()[(size_t) column].data;
}

const char* programColumnId (int column)
{
    return column == monoColumn ? monoSynth_str : slots()[(size_t) column].data->parameterID;
}

std::array<float, numProgramColumns> programToColumns (const QuvexSynthProgram& program)
{
    std::array<float, numProgramColumns> columns{};
    for (size_t c = 0; c < slots().size(); ++c)
    {
        const auto& list = listFor (program, slots()[c]);
        const auto index = indexInList (slots()[c]);
        // A record whose list is too short reads 0 here instead of indexing past its end.
        columns[c] = index < list.size() ? list[index] : 0.0f;
    }
    columns[monoColumn] = program.mono ? 1.0f : 0.0f;
    return columns;
}

void appendColumnsToProgram (QuvexSynthProgram& program, const float* columns)
{
    // Pushes values in column order, so each list fills in row order. The retrigger lists fill LFO
    // by LFO, which matches indexInList. Filling only lines up when the lists start empty.
    for (size_t c = 0; c < slots().size(); ++c)
        listFor (program, slots()[c]).push_back (columns[c]);
    // Any non-zero value turns mono on.
    program.mono = columns[monoColumn] != 0.0f;
}
