// The sections hosts show the parameters in: VST3 units and LV2 port groups. 510 parameters carry only
// 434 distinct names ("Rate", "Sync", "Dept" many times): the group tells a user automating "Rate" which
// one it is. Every parameter sits in a group that names its section; the identifiers, names and order the
// host sees are the catalogue's, unchanged.

#include "HostSession.h"

#include <gtest/gtest.h>

#include <set>

using namespace host_validation;

namespace
{
/** The innermost group the host shows the parameter in, or an empty string for none. */
juce::String groupOf (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    const auto groups = plugin.getParameterTree().getGroupsForParameter (&parameter);
    return groups.isEmpty() ? juce::String() : groups.getLast()->getName();
}

class HostParameterGroupsTest : public testing::TestWithParam<Format>
{
};

TEST_P (HostParameterGroupsTest, EveryParameterSitsInTheGroupOfItsSection)
{
    Session session (GetParam(), 48000.0, 512);
    ASSERT_TRUE (session.isValid()) << session.error().toStdString();
    auto& plugin = session.plugin();
    auto& byId = session.parameters().byId;

    std::set<juce::String> groupNames;
    for (const auto& row : expectedCatalogue())
    {
        auto* parameter = byId[row.id];
        ASSERT_NE (parameter, nullptr) << row.id;
        const auto group = groupOf (plugin, *parameter);
        EXPECT_TRUE (group.isNotEmpty()) << row.id << " is in no group";
        groupNames.insert (group);
    }

    // A parameter of each kind of section, by identifier; the same names recur in other sections.
    const std::pair<const char*, const char*> expected[] = {{"CHORUSRATE", "Chorus"},
                                                            {"REVERBINST", "Reverb"},
                                                            {"DELAYSYNC", "Delay"},
                                                            {"PHASERPEEDBAC", "Phaser"},
                                                            {"DISTCUTOFF", "Distortion"},
                                                            {"PITCHMUSICALFINE", "Pitch Shifter"},
                                                            {"PITCHSLIDEVALUE", "Pitch Shifter"},
                                                            {"CUTOFFDECIMATOR", "Decimator"},
                                                            {"COMBFILTERLFOFREQSYNC", "Comb Filter"},
                                                            {"TREMOLOFREQSYNC", "Tremolo"},
                                                            {"VIBRATOWIDTH", "Vibrato"},
                                                            {"RINGMUSICALFINE", "Unused Ring Settings"},
                                                            {"LFOSYNCFREQ", "Unused Effect Settings"},
                                                            {"EFFECTDRYWET", "Effect Mix"},
                                                            {"PAREFFECTCONNVOL0-11", "Routing from In"},
                                                            {"EFFECTCONN3-10", "Routing from Chorus"},
                                                            {"EFFECTCONN11-0", "Routing from Out"},
                                                            {"YCOORD7", "Routing Window Positions"},
                                                            {"attackEnvAmp", "Osc 1 Amp Envelope"},
                                                            {"envVelEnvAmp2", "Osc 2 Amp Envelope"},
                                                            {"decayEnnvFilter2", "Osc 2 Filter Envelope"},
                                                            {"cutoff", "Osc 1 Filter"},
                                                            {"ftype2", "Osc 2 Filter"},
                                                            {"ocatave", "Osc 1"},
                                                            {"oscpan2", "Osc 2"},
                                                            {"lforate", "Osc 1 Amp LFO"},
                                                            {"lforate2sync", "Osc 1 Filter LFO"},
                                                            {"lfodept3", "Osc 1 Pitch LFO"},
                                                            {"_2lfotypr4", "Osc 2 Sync LFO"},
                                                            {"_2lforetrigger5", "Osc 2 Pan LFO"},
                                                            {"timedelaysync", "Unused Delay Settings"},
                                                            {"roomSize", "Unused Reverb Settings"},
                                                            {"cftype", "Unused Chorus Settings"},
                                                            {"gliss", "Algorithms"},
                                                            {"syhthMono", "Voices"}};
    for (const auto& [id, group] : expected)
    {
        if (auto* parameter = byId[id])
        {
            EXPECT_EQ (groupOf (plugin, *parameter), juce::String (group)) << id;
        }
    }

    // Sections, not one group per parameter: 13 effect sections ("Pitch Shifter" and "Unused Effect
    // Settings" each take two runs of the creation order), 12 routing sources, the node positions, 4
    // envelopes, 2 filters, 2 oscillators, 10 LFOs, 3 unused effect rows, the algorithms and the voices.
    EXPECT_EQ ((int) groupNames.size(), 49);
}

INSTANTIATE_TEST_SUITE_P (Host, HostParameterGroupsTest, testing::Values (Format::vst3, Format::lv2),
                          [] (const testing::TestParamInfo<Format>& caseInfo)
                          { return formatName (caseInfo.param).toStdString(); });
} // namespace
