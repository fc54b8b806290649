#pragma once

// The ten effect panels of the routing window, one per effect node. Each lists its controls (label ->
// parameter, and whether "Rand" changes it) and places them in the shared grid.

#include "gui/effectpanels/EffectPanelBase.h"

/** Node 1: room, damping, wet, dry, width; "No Tail". */
class ReverbePanel : public EffectPanelBase
{
public:
    explicit ReverbePanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &room, &damp, &wet, &dry, &width;
    juce::TextButton& noTail;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 2: mix, feedback and a time knob that is free ("Delay") or a note length ("Sync"). */
class DelayPanel : public EffectPanelBase
{
public:
    explicit DelayPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &dryWet, &time, &syncTime, &feedback;
    juce::TextButton& sync;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 3. */
class ChorusPanel : public EffectPanelBase
{
public:
    explicit ChorusPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &rate, &depth, &delay, &feedback, &mix;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 4. */
class PhaserPanel : public EffectPanelBase
{
public:
    explicit PhaserPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &depth, &feedback, &mix, &centre, &rate;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 5: mode list, drive, mix, threshold/volume and the cutoff of its filter. */
class DistortionPanel : public EffectPanelBase
{
public:
    explicit DistortionPanel (QuvexSynthAudioProcessor& owner);
    juce::ComboBox& mode;
    CustomRoratySlider &drive, &mix, &threshold, &cutOff;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 6. */
class DecimatorPanel : public EffectPanelBase
{
public:
    explicit DecimatorPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &rate, &bits, &cutOff;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 7: width and rate, and the LFO wave and delay-line interpolation lists under them. */
class VibratoPanel : public EffectPanelBase
{
public:
    explicit VibratoPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &width, &frequency;
    juce::ComboBox &wave, &interpolation;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 8: wave list, free or synced rate, depth, "Sync". */
class TremoloPanel : public EffectPanelBase
{
public:
    explicit TremoloPanel (QuvexSynthAudioProcessor& owner);
    juce::ComboBox& wave;
    CustomRoratySlider &frequency, &depth, &syncFrequency;
    juce::TextButton& sync;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 9: a free pitch, or octave and semitone ("Musical"); the slide is always shown. */
class PitchShifterPanel : public EffectPanelBase
{
public:
    explicit PitchShifterPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider &pitch, &slide, &octave, &semitone;
    juce::TextButton& musical;

protected:
    void layoutControls (const PanelGrid& grid) override;
};

/** Node 10: delay time, wave list, free or synced LFO rate, depth, "Sync". */
class CombFilterPanel : public EffectPanelBase
{
public:
    explicit CombFilterPanel (QuvexSynthAudioProcessor& owner);
    CustomRoratySlider& delay;
    juce::ComboBox& wave;
    CustomRoratySlider &frequency, &depth, &syncFrequency;
    juce::TextButton& sync;

protected:
    void layoutControls (const PanelGrid& grid) override;
};
