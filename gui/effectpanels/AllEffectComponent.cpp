/*
 * Defines the ten effect panels on top of EffectPanelBase. Each constructor registers its knobs,
 * toggles and lists through addKnob, addToggle and addChoiceBox, binding each to a parameter ID
 * and marking whether Rand may change it. Each layoutControls places those controls in the
 * PanelGrid that the base's resized() builds from the panel's current size, mostly into rows 1 to
 * 3 under the title, in the left, right or centre column or as a full-width list. Panels with a
 * Sync or Musical toggle read its state on every layout, and a toggle's click calls resized(), so
 * switching it re-runs layoutControls and changes which knobs show.
 */
#include "gui/effectpanels/AllEffectComponent.h"

#include "engine/EffectGraph.h"

namespace
{
constexpr int toggleGap = 5;             // px between the reverb's width knob and "No Tail"
constexpr int delayToggleDrop = 13;      // px from the delay's time knob to "Sync"
constexpr int syncToggleDrop = 10;       // px from the tremolo's rate row to "Sync"
constexpr int choiceGap = 5;             // px between the vibrato's two lists
// At a 100 px row, the Musical toggle is inset 32 px from the row's top and bottom, which leaves
// it 36 px high.
constexpr double musicalInset = 1.6 / 5; // of a row: the pitch shifter's "Musical" toggle is inset by this
} // namespace

//==============================================================================
ReverbePanel::ReverbePanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeReverb), room (addKnob ("Room", "REVERBROOMSIZE", Randomised::yes)),
      damp (addKnob ("Damp", "REVERBDAMPING", Randomised::yes)),
      wet (addKnob ("Wet", "REVERBWETLEVEL", Randomised::yes)),
      dry (addKnob ("Dry", "REVERBDRYLEVEL", Randomised::yes)),
      width (addKnob ("Width", "REVERBWIDTH", Randomised::yes)), noTail (addToggle ("No Tail", "REVERBINST"))
{
}

// Two knobs per row go in rows 1 and 2, the width knob is centred in row 3, and No Tail sits just
// under the width knob.
void ReverbePanel::layoutControls (const PanelGrid& grid)
{
    room.setBounds (grid.left (1));
    damp.setBounds (grid.right (1));
    wet.setBounds (grid.left (2));
    dry.setBounds (grid.right (2));
    const auto slot = grid.centre (3);
    width.setBounds (slot);
    // grid.toggle keeps the button at least 44 px wide, up to the inner width. It also lifts the
    // button when the slot's bottom plus 5 px would come within 2 px of Rand, so in a short panel
    // it can overlap the width knob's slot.
    noTail.setBounds (grid.toggle (slot.withY (slot.getBottom() + toggleGap)));
}

//==============================================================================
DelayPanel::DelayPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeDelay), dryWet (addKnob ("DryWet", "DELAYDREYWETDELAY", Randomised::yes)),
      time (addKnob ("Delay", "DELAYTIMEDELAY", Randomised::yes)),
      syncTime (addKnob ("Sync", "DELAYTIMEDELAYSYNC", Randomised::yes)),
      feedback (addKnob ("FeedB", "DELAYFEEDBACKDELAY", Randomised::yes)), sync (addToggle ("Sync", "DELAYSYNC"))
{
}

void DelayPanel::layoutControls (const PanelGrid& grid)
{
    dryWet.setBounds (grid.left (1));
    feedback.setBounds (grid.right (1));
    const auto slot = grid.centre (2);
    // Only one of the free and synced time knobs is visible at a time, and both use the same
    // centre slot of row 2. Because the Sync toggle's click re-runs this layout, flipping it shows
    // the other knob.
    placeEither (time, syncTime, sync.getToggleState(), slot);
    sync.setBounds (grid.toggle (slot.withY (slot.getBottom() + delayToggleDrop)));
}

//==============================================================================
ChorusPanel::ChorusPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeChorus), rate (addKnob ("Rate", "CHORUSRATE", Randomised::yes)),
      depth (addKnob ("Depth", "CHORUSDEPTH", Randomised::yes)),
      delay (addKnob ("CDelay", "CHORUSDELAY", Randomised::yes)),
      feedback (addKnob ("FeedBack", "CHORUSFEEDBACK", Randomised::yes)),
      mix (addKnob ("Dry/Wet", "CHORUSMIX", Randomised::yes))
{
}

void ChorusPanel::layoutControls (const PanelGrid& grid)
{
    rate.setBounds (grid.left (1));
    depth.setBounds (grid.right (1));
    delay.setBounds (grid.left (2));
    feedback.setBounds (grid.right (2));
    mix.setBounds (grid.centre (3));
}

//==============================================================================
PhaserPanel::PhaserPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodePhaser), depth (addKnob ("Depth", "PHASERDEPTH", Randomised::yes)),
      feedback (addKnob ("FeedBack", "PHASERPEEDBAC", Randomised::yes)),
      mix (addKnob ("Dry/Wet", "PHASERMIX", Randomised::yes)),
      centre (addKnob ("Center", "PHASERDECAY", Randomised::yes)),
      rate (addKnob ("Rate", "PHASERRATE", Randomised::yes))
{
}

void PhaserPanel::layoutControls (const PanelGrid& grid)
{
    depth.setBounds (grid.left (1));
    feedback.setBounds (grid.right (1));
    rate.setBounds (grid.left (2));
    centre.setBounds (grid.right (2));
    mix.setBounds (grid.centre (3));
}

//==============================================================================
DistortionPanel::DistortionPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeDistortion),
      mode (addChoiceBox ("DISTMODE", toStringArray (distChoicesStr), Randomised::yes)),
      drive (addKnob ("Drive", "DISTDRIVE", Randomised::yes)), mix (addKnob ("Dry/Wet", "DISTMIX", Randomised::yes)),
      threshold (addKnob ("Trhs/Vol", "DISTTRESHOLD", Randomised::yes)),
      cutOff (addKnob ("CutOff", "DISTCUTOFF", Randomised::no))
{
}

void DistortionPanel::layoutControls (const PanelGrid& grid)
{
    // The mode names are long: the list starts further left and spans the whole inner width.
    constexpr int modeX = 10;
    const auto row = grid.choiceBox (1);
    // Only the row's vertical position and height come from grid.choiceBox, which would start at x
    // 14 and be 8 px narrower than the inner width. At a 100 px panel the list is 80 px wide from
    // x 10.
    mode.setBounds (modeX, row.getY(), grid.innerWidth, row.getHeight());
    drive.setBounds (grid.left (2));
    mix.setBounds (grid.right (2));
    threshold.setBounds (grid.left (3));
    cutOff.setBounds (grid.right (3));
}

//==============================================================================
DecimatorPanel::DecimatorPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeDecimator), rate (addKnob ("Rate", "RATEDECIMATOR", Randomised::yes)),
      bits (addKnob ("Bit", "BITDECIMATOR", Randomised::yes)),
      cutOff (addKnob ("CutOff", "CUTOFFDECIMATOR", Randomised::no))
{
}

// There is one knob per row, each in the centre column.
void DecimatorPanel::layoutControls (const PanelGrid& grid)
{
    rate.setBounds (grid.centre (1));
    bits.setBounds (grid.centre (2));
    cutOff.setBounds (grid.centre (3));
}

//==============================================================================
VibratoPanel::VibratoPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeVibrato), width (addKnob ("Width", "VIBRATOWIDTH", Randomised::yes)),
      frequency (addKnob ("Freq", "VIBRATOLFOFREQ", Randomised::yes)),
      wave (addChoiceBox ("VIBRATOLFOWAVE", toStringArray (LFOWaveName), Randomised::no)),
      interpolation (addChoiceBox ("VIBRATOINTERPOLATION", toStringArray (interpolationItemsUI), Randomised::no))
{
    wave.setTooltip ("Vibrato wave");
    interpolation.setTooltip ("Interpolation of the vibrato's delay line");
}

void VibratoPanel::layoutControls (const PanelGrid& grid)
{
    width.setBounds (grid.centre (1));
    frequency.setBounds (grid.centre (2));
    // The two lists stack, centred in the free third row, clear of "Rand".
    auto waveBounds = grid.choiceBox (3);
    // This offset centres both lists and the gap between them in row 3. With a 100 px row the list
    // height is clamped to 26, so the offset is (100 - 52 - 5) / 2 = 21 and the second list starts
    // 52 px below the row's top.
    waveBounds.setY (grid.rowTop (3) + (grid.rowHeight - 2 * waveBounds.getHeight() - choiceGap) / 2);
    wave.setBounds (waveBounds);
    interpolation.setBounds (waveBounds.withY (waveBounds.getBottom() + choiceGap));
}

//==============================================================================
TremoloPanel::TremoloPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeTremolo),
      wave (addChoiceBox ("TREMOLOFWAVE", toStringArray (LFOWaveName), Randomised::yes)),
      frequency (addKnob ("Freq", "TREMOLOFREQ", Randomised::yes)),
      depth (addKnob ("Depth", "TREMOLODEPTH", Randomised::yes)),
      syncFrequency (addKnob ("SyncFreq", "TREMOLOFREQSYNC", Randomised::yes)), sync (addToggle ("Sync", "TREMOLOSYNC"))
{
}

void TremoloPanel::layoutControls (const PanelGrid& grid)
{
    wave.setBounds (grid.choiceBox (1));
    // The free and synced rate knobs share row 2's left slot, and the Sync toggle's state picks
    // which one is shown.
    placeEither (frequency, syncFrequency, sync.getToggleState(), grid.left (2));
    depth.setBounds (grid.right (2));
    // The sync toggle sits 10 px into row 3, starts at x 23 and is 26 px narrower than the inner
    // width. grid.toggle then widens it to at least 44 px and lifts it clear of Rand if needed.
    sync.setBounds (grid.syncToggle (grid.rowTop (3) + syncToggleDrop));
}

//==============================================================================
PitchShifterPanel::PitchShifterPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodePitchShift), pitch (addKnob ("Pitch", "PITCHVALUE", Randomised::yes)),
      slide (addKnob ("Down/Up", "PITCHSLIDEVALUE", Randomised::yes)),
      octave (addKnob ("Octave", "PITCHMUSICALOCTAVE", Randomised::yes)),
      semitone (addKnob ("Semi", "PITCHMUSICALFINE", Randomised::yes)),
      musical (addToggle ("Musical", "PITCHMUSICALSET"))
{
}

void PitchShifterPanel::layoutControls (const PanelGrid& grid)
{
    // The Musical toggle is a band in row 1, inset at each side by a seventh of the panel width. A
    // 100 px panel gives side 14, so the toggle starts at x 24 and is 80 - 28 = 52 px wide.
    const int side = grid.width / 7;
    const int inset = (int) (grid.rowHeight * musicalInset);
    musical.setBounds (side + 10, grid.rowTop (1) + inset, juce::jmax (0, grid.innerWidth - 2 * side),
                       juce::jmax (0, grid.rowHeight - 2 * inset));
    // The three pitch knobs are shown or hidden here rather than through placeEither, because one
    // mode shows one knob and the other mode shows two. All three keep their bounds, so a switch
    // only changes visibility.
    const bool isMusical = musical.getToggleState();
    pitch.setVisible (!isMusical);
    octave.setVisible (isMusical);
    semitone.setVisible (isMusical);
    pitch.setBounds (grid.centre (2));
    octave.setBounds (grid.left (2));
    semitone.setBounds (grid.right (2));
    slide.setBounds (grid.centre (3));
}

//==============================================================================
CombFilterPanel::CombFilterPanel (QuvexSynthAudioProcessor& owner)
    : EffectPanelBase (owner, nodeCombFilter), delay (addKnob ({}, "COMBFILTERDELAY", Randomised::yes)),
      wave (addChoiceBox ("COMBFILTERLFOWAVE", toStringArray (LFOWaveName), Randomised::no)),
      frequency (addKnob ("Freq", "COMBFILTERLFOFREQ", Randomised::no)),
      depth (addKnob ("Depth", "COMBFILTERDEPTH", Randomised::no)),
      syncFrequency (addKnob ("SyncFreq", "COMBFILTERLFOFREQSYNC", Randomised::no)),
      sync (addToggle ("Sync", "COMBFILTERSYNC"))
{
    delay.setTooltip ("Comb delay"); // the knob itself carries no label
}

void CombFilterPanel::layoutControls (const PanelGrid& grid)
{
    delay.setBounds (grid.centre (1));
    wave.setBounds (grid.choiceBox (2));
    placeEither (frequency, syncFrequency, sync.getToggleState(), grid.left (3));
    depth.setBounds (grid.right (3));
    // rowTop (3) + rowHeight is the top of a fourth row. grid.toggle then pulls the button up when
    // that would leave it within 2 px of Rand.
    sync.setBounds (grid.syncToggle (grid.rowTop (3) + grid.rowHeight));
}
