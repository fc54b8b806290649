#include "presets/PresetExport.h"

#include "presets/ProgramColumns.h"

namespace
{
constexpr int exportDecimals = 6;

/** Fixed-point with six decimals, no exponent, independent of the C locale ("0.010000", "-2.000000"). */
juce::String formatValue (float value)
{
    if (value == 0.0f || !std::isfinite (value))
        value = 0.0f; // no "-0.000000", and a value that is not a number exports as 0
    return juce::String ((double) value, exportDecimals, false);
}
} // namespace

juce::String buildPresetExportText (const ProgramList& programs)
{
    juce::String text;
    text << "#pragma once\n"
         << "#define NUM_OF_DEFAULT_PRESET " << (int) programs.size() << "\n"
         << " \n"
         << "std::vector<float>param[NUM_OF_DEFAULT_PRESET] = {\n";
    for (size_t p = 0; p < programs.size(); ++p)
    {
        const auto columns = programToColumns (*programs[p]);
        juce::StringArray values;
        for (auto value : columns)
            values.add (formatValue (value));
        text << "{" << values.joinIntoString (",") << (p + 1 < programs.size() ? "},\n" : "}");
    }
    text << "}; \n";
    return text;
}
