// Pictures of the display row and of the filter and LFO pages with non-default settings: short and long
// envelopes, each filter type at low and high resonance, every oscillator and LFO wave, LFOs with offsets, and the
// hover overlay, in the full editor at its three sizes and enlarged twice for a close look.

#include "gui/PluginEditor.h"
#include "tools/editor-snapshot/SnapshotScenes.h"

#include <functional>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

void apply (QuvexSynthAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        if (auto* parameter = processor.valueTreeState.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Opens the editor of a fresh processor with settings at width x height and hands it to use. */
void withEditor (const Settings& settings, int width, int height,
                 const std::function<void (QuvexSynthAudioProcessorEditor&)>& use)
{
    // A fresh processor for every picture, so settings from one picture never carry over to the
    // next.
    QuvexSynthAudioProcessor processor;
    // The parameters already hold the settings when the editor is created below.
    apply (processor, settings);
    // The unique_ptr owns the editor and deletes it when this function returns, after the
    // processor has been told at the end.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (width, height);
    // The editor the processor creates is used as the plugin's own editor type, so the callback
    // can reach its members directly.
    use (*static_cast<QuvexSynthAudioProcessorEditor*> (editor.get()));
    // Tells the processor its editor is going while the editor still exists; the unique_ptr
    // deletes it right after.
    processor.editorBeingDeleted (editor.get());
}

// Scale for every close-up: a display 200 x 100 pixels becomes an image 400 x 200.
constexpr float zoom = 2.0f;

/** One component enlarged, as the editor paints it. */
juce::Image closeUp (juce::Component& component)
{
    // Children are painted too, so the image matches what the editor shows, only larger.
    return component.createComponentSnapshot (component.getLocalBounds(), true, zoom);
}

/** Images stacked top to bottom, each under its caption, on the editor's black. */
juce::Image stack (const std::vector<std::pair<juce::String, juce::Image>>& rows)
{
    // Each row takes an 18-pixel caption band, its image and a 6-pixel gap, the last gap included.
    constexpr int captionHeight = 18;
    constexpr int gap = 6;
    int width = 0;
    int height = 0;
    for (const auto& row : rows)
    {
        // The picture is as wide as its widest image; narrower images leave black to their right.
        width = juce::jmax (width, row.second.getWidth());
        // For example, rows 100 and 50 pixels high give (18 + 100 + 6) + (18 + 50 + 6) = 198
        // pixels.
        height += captionHeight + row.second.getHeight() + gap;
    }
    // The jmax keeps the image at least 1 x 1 when there are no rows or all images are empty.
    juce::Image out (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::black);
    int y = 0;
    for (const auto& [caption, image] : rows)
    {
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        // The caption is inset 4 pixels on each side and centred in its band.
        g.drawText (caption, 4, y, width - 8, captionHeight, juce::Justification::centredLeft);
        y += captionHeight;
        // The image goes under its caption at the left edge.
        g.drawImageAt (image, 0, y);
        y += image.getHeight() + gap;
    }
    return out;
}

/** Side by side. */
juce::Image beside (const std::vector<juce::Image>& images)
{
    // The same 6-pixel gap follows every image, the last one included.
    constexpr int gap = 6;
    int width = 0;
    int height = 0;
    for (const auto& image : images)
    {
        width += image.getWidth() + gap;
        // The picture is as tall as the tallest image; shorter ones are top-aligned and leave
        // black below.
        height = juce::jmax (height, image.getHeight());
    }
    // For example, images 300 and 200 wide give 306 + 206 = 512 pixels; jmax keeps an empty list
    // at 1 x 1.
    juce::Image out (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::black);
    int x = 0;
    for (const auto& image : images)
    {
        g.drawImageAt (image, x, 0);
        x += image.getWidth() + gap;
    }
    return out;
}

// A full set of non-default values: envelopes of different lengths, one filter of each kind, two waves, two LFOs
// with offsets (set 2 shows its "Pitch" tab).
const Settings shapedPatch = {
    {"attackEnvAmp", 0.01f},
    {"decayEnvAmp", 0.1f},
    {"sustainEnvAmp", 1.0f},
    {"releaseEnvAmp", 0.01f},
    {"attackEnvAmp2", 5.0f},
    {"decayEnvAmp2", 2.0f},
    {"sustainEnvAmp2", 0.1f},
    {"releaseEnvAmp2", 5.0f},
    {"attackEnvFlter", 1.2f},
    {"decayEnnvFilter", 0.6f},
    {"sustainEnvFilter", 0.5f},
    {"releaseEnvFilter", 2.0f},
    {"attackEnvFlter2", 2.5f},
    {"decayEnnvFilter2", 1.5f},
    {"sustainEnvFilter2", 0.3f},
    {"releaseEnvFilter2", 3.5f},
    {"cutoff", 0.45f},
    {"q", 0.2f},
    {"ftype", 0.0f},
    {"cutoff2", 0.7f},
    {"q2", 0.9f},
    {"ftype2", 2.0f},
    {"waveselect", 1.0f},
    {"waveselect2", 3.0f},
    {"lfotypr", 2.0f},
    {"lfooffset", 0.25f},
    {"lforetrigger", 1.0f},
    {"lfodept", 0.6f},
    {"lforate", 3.5f},
    {"_2lfotypr3", 4.0f},
    {"_2lfooffset3", -0.3f},
    {"_2lforetrigger3", 1.0f},
    {"_2lfosync3", 1.0f},
    {"_2lfodept3", 4.0f},
};

// For each of the three sizes: one full-editor picture and one enlarged strip. That gives up to
// six failures.
int editorsWithShapedPatch (const snapshot::SceneContext& context)
{
    int failures = 0;
    for (const auto& [w, h] : {std::pair{920, 480}, std::pair{1150, 600}, std::pair{1437, 750}})
        withEditor (
            shapedPatch, w, h,
            [&] (QuvexSynthAudioProcessorEditor& editor)
            {
                // Set before anything is painted, so both pictures of this size show that tab of
                // the second LFO page.
                editor.lfoPages[1]->setCurrentTabIndex (2);
                const auto size = juce::String (w) + "x" + juce::String (h);
                failures +=
                    context.write ("displays-editor-" + size + ".png", snapshot::SceneContext::paint (editor)) ? 0 : 1;
                // The two oscillator lines with the display row between them, enlarged.
                const auto area =
                    editor.oscGroups[0]->getBounds().getUnion (editor.lfoPages[1]->getBounds().withX (0).withWidth (w));
                // The area covers the full editor width, from the first oscillator group to the
                // second LFO page, whichever edges lie outermost; at 920 x 480 the strip comes out
                // 1840 pixels wide.
                failures +=
                    context.write ("displays-row-" + size + ".png", editor.createComponentSnapshot (area, true, zoom))
                        ? 0
                        : 1;
            });
    // Failed writes, from 0 to 6.
    return failures;
}

int envelopeCloseUps (const snapshot::SceneContext& context)
{
    // Each case sets only the amplitude envelope parameters, so everything else stays at its
    // default.
    const std::pair<const char*, Settings> cases[] = {
        {"set 1 a = d = r = min, s = 1; set 2 at maximum lengths, s = 0.1",
         {{"attackEnvAmp", 0.01f},
          {"decayEnvAmp", 0.1f},
          {"sustainEnvAmp", 1.0f},
          {"releaseEnvAmp", 0.01f},
          {"attackEnvAmp2", 5.0f},
          {"decayEnvAmp2", 2.0f},
          {"sustainEnvAmp2", 0.1f},
          {"releaseEnvAmp2", 5.0f}}},
        {"set 1 a 2.5 d 1 s 0.5 r 2.5; set 2 a 0.5 d 0.3 s 0.8 r 4",
         {{"attackEnvAmp", 2.5f},
          {"decayEnvAmp", 1.0f},
          {"sustainEnvAmp", 0.5f},
          {"releaseEnvAmp", 2.5f},
          {"attackEnvAmp2", 0.5f},
          {"decayEnvAmp2", 0.3f},
          {"sustainEnvAmp2", 0.8f},
          {"releaseEnvAmp2", 4.0f}}},
    };
    std::vector<std::pair<juce::String, juce::Image>> rows;
    // The case is the outer loop, so each case's two sizes sit on adjacent rows: four rows in all,
    // before the hover row.
    for (const auto& [caption, settings] : cases)
        for (const auto& [w, h] : {std::pair{920, 480}, std::pair{1437, 750}})
            withEditor (settings, w, h,
                        [&, c = caption] (QuvexSynthAudioProcessorEditor& editor)
                        {
                            // The caption gains its size, for example "… (920 x 480)"; the image
                            // is only the amplitude envelope display, enlarged.
                            rows.push_back (
                                {juce::String (c) + " (" + juce::String (w) + " x " + juce::String (h) + ")",
                                 closeUp (editor.ampEnvelopeDisplay)});
                        });

    // The hover overlay: pointer over the display, then a right-button press (set 2 being edited).
    withEditor ({}, 1150, 600,
                [&] (QuvexSynthAudioProcessorEditor& editor)
                {
                    // This editor keeps default settings; only the filter envelope display gets
                    // the pointer events.
                    auto& display = editor.filterEnvelopeDisplay;
                    // One timestamp serves as both event time and press time for every event
                    // below.
                    const auto now = juce::Time::getCurrentTime();
                    // Builds an event on the main mouse source at p, in the display's own
                    // coordinates, with p as press position too: one click, no drag, the display
                    // as both target and origin.
                    const auto event = [&] (juce::Point<float> p, juce::ModifierKeys mods)
                    {
                        return juce::MouseEvent (
                            juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &display, &display, now, p, now, 1, false);
                    };
                    // For a display 300 x 120, for example, this is (120, 60).
                    const juce::Point<float> middle ((float) display.getWidth() * 0.4f,
                                                     (float) display.getHeight() * 0.5f);
                    // The handlers are called directly, so no window or real pointer is needed;
                    // the picture right after shows the hover with no button.
                    display.mouseEnter (event (middle, {}));
                    const auto hoverImage = closeUp (display);
                    // 15 pixels in from the right edge and 20 down: (285, 20) on a 300-wide
                    // display.
                    const juce::Point<float> nearRight ((float) display.getWidth() - 15.0f, 20.0f);
                    display.mouseMove (event (nearRight, {}));
                    // The close-up beside the hover image is taken while this right-button press
                    // is still held.
                    display.mouseDown (event (nearRight, juce::ModifierKeys::rightButtonModifier));
                    rows.push_back ({"hover: no button; right button near the right edge (set 2)",
                                     beside ({hoverImage, closeUp (display)})});
                    // The press is completed with an up after its picture, so the display gets a
                    // matching pair of events.
                    display.mouseUp (event (nearRight, {}));
                });
    // Five rows in one file, so this part adds at most one failure.
    return context.write ("displays-envelopes.png", stack (rows)) ? 0 : 1;
}

int filterCloseUps (const snapshot::SceneContext& context)
{
    std::vector<std::pair<juce::String, juce::Image>> rows;
    // Three filter types, each with two cutoff and Q pairs: six rows. Both sets get the same type.
    for (int type = 0; type < 3; ++type)
        for (const auto& [cutoff1, cutoff2, q2] : {std::tuple{0.5f, 0.5f, 1.0f}, std::tuple{0.2f, 0.85f, 0.7f}})
        {
            // Set 1 always has Q 0.01; only set 2's Q varies (1.0 and 0.7).
            const Settings settings = {{"ftype", (float) type}, {"ftype2", (float) type},
                                       {"cutoff", cutoff1},     {"q", 0.01f},
                                       {"cutoff2", cutoff2},    {"q2", q2}};
            // Fresh for each row: the small-size close-up, then the large one.
            std::vector<juce::Image> sizes;
            for (const auto& [w, h] : {std::pair{920, 480}, std::pair{1437, 750}})
                withEditor (settings, w, h,
                            [&] (QuvexSynthAudioProcessorEditor& editor)
                            { sizes.push_back (closeUp (editor.filterResponseDisplay)); });
            // The caption names the type through filterType at the same index, so that table is
            // read at 0, 1 and 2.
            rows.push_back ({juce::String (filterType[(size_t) type]) + ": set 1 cutoff " + juce::String (cutoff1) +
                                 " Q 0.01, set 2 cutoff " + juce::String (cutoff2) + " Q " + juce::String (q2) +
                                 " (920 x 480, 1437 x 750)",
                             beside (sizes)});
        }
    return context.write ("displays-filters.png", stack (rows)) ? 0 : 1;
}

int waveCloseUps (const snapshot::SceneContext& context)
{
    std::vector<std::pair<juce::String, juce::Image>> rows;
    // One row per wave number, 0 to 4.
    for (int wave = 0; wave < 5; ++wave)
    {
        // Set 2's oscillator wave stops at 3, so wave 4 gives 3. The offset and retrigger values
        // are the same on every row.
        const Settings settings = {{"waveselect", (float) wave}, {"waveselect2", (float) juce::jmin (wave, 3)},
                                   {"lfotypr", (float) wave},    {"_2lfotypr", (float) wave},
                                   {"_2lfooffset", 0.25f},       {"_2lforetrigger", 1.0f}};
        std::vector<juce::Image> images;
        for (const auto& [w, h] : {std::pair{920, 480}, std::pair{1437, 750}})
            withEditor (settings, w, h,
                        [&] (QuvexSynthAudioProcessorEditor& editor)
                        {
                            // Per size, the oscillator close-up comes before the LFO one, so a row
                            // reads: oscillator 920, LFO 920, oscillator 1437, LFO 1437.
                            images.push_back (closeUp (editor.oscWaveDisplay));
                            images.push_back (closeUp (editor.lfoWaveDisplay));
                        });
        rows.push_back ({"oscillator wave " + juce::String (wave) + " (set 2 at most 3); LFO wave " +
                             juce::String (wave) + ", set 2 offset 0.25 with retrigger (920 x 480, 1437 x 750)",
                         beside (images)});
    }
    // All five rows go into one file, one failure at most.
    return context.write ("displays-waves.png", stack (rows)) ? 0 : 1;
}

// Registered under "displays" when this file's statics are initialised.
const snapshot::SceneRegistration displays ("displays",
                                            [] (const snapshot::SceneContext& context)
                                            {
                                                // Every part runs whatever the others return; the
                                                // total ranges from 0 to 6 + 1 + 1 + 1 = 9. The
                                                // language leaves the order of the four calls
                                                // unspecified, and only the sum is used.
                                                return editorsWithShapedPatch (context) + envelopeCloseUps (context) +
                                                       filterCloseUps (context) + waveCloseUps (context);
                                            });
} // namespace
