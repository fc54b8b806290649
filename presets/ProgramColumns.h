#pragma once

// The flat column layout of a program's synth values: the order of the factory table, of keys 2-134 of a
// bank file's program object, of the export text and of the parameter writes when a program is applied.

#include "presets/QuvexSynthProgram.h"

#include <array>

inline constexpr int numProgramColumns = 133;
/** The last column holds the mono switch (non-zero = on); columns 0-131 are description-table rows. */
inline constexpr int monoColumn = 132;

/** Description-table row behind synth column c (0 <= c < monoColumn). */
const ParametersData& programColumnRow (int column);

/** Parameter identifier of column c (0 <= c < numProgramColumns); column 132 is "syhthMono". */
const char* programColumnId (int column);

/** The 133 column values of a program (mono as 1 or 0). A list entry the record lacks reads 0. */
std::array<float, numProgramColumns> programToColumns (const QuvexSynthProgram& program);

/** Appends 133 column values to the record's synth lists in row order and sets `mono` (non-zero = on). */
void appendColumnsToProgram (QuvexSynthProgram& program, const float* columns);
