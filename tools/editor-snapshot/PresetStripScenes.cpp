// Scene "presets": the preset strip at the three editor sizes (cut out of the editor, twice enlarged), the
// bank browser at its own size and the strip's dialogs. Works on a temporary bank folder of its own, so the
// user's banks are neither read nor written.

#include "gui/PluginEditor.h"
#include "gui/presetbrowser/PresetDialogs.h"
#include "gui/presetbrowser/PresetPanelManager.h"
#include "presets/BankFiles.h"
#include "tests/support/HeadlessDesktop.h"
#include "tools/editor-snapshot/SnapshotScenes.h"

#include <cstdlib>

namespace
{
// Scale handed to createComponentSnapshot, so a cut-out area of W by H editor pixels becomes a
// picture of 2W by 2H.
constexpr float enlargement = 2.0f;

/** Points the bank folder at a fresh temporary folder while it lives. */
struct ScopedBankFolder
{
    // Notes the variable's old value, then points it at a new folder in the temporary directory.
    // getNonexistentChildFile adds a suffix when the name is taken, so every run gets its own
    // folder. This must be constructed before any processor, so the processor's bank files land in
    // the new folder.
    ScopedBankFolder()
    {
        const char* before = std::getenv (bank_files::bankFolderVariable);
        previous = before != nullptr ? juce::String (before) : juce::String();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("quvex-snapshot-banks", {}, false);
        folder.createDirectory();
        ::setenv (bank_files::bankFolderVariable, folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedBankFolder()
    {
        // Puts the variable back as it was, or removes it when no value was noted. Then it deletes
        // the temporary folder along with every bank the scene wrote into it.
        if (previous.isNotEmpty())
            ::setenv (bank_files::bankFolderVariable, previous.toRawUTF8(), 1);
        else
            ::unsetenv (bank_files::bankFolderVariable);
        folder.deleteRecursively();
    }
    juce::File folder;
    juce::String previous;
};

/** A few user banks beside the factory bank, with "Factory 13" as the stored preset. */
void fillBanks (QuvexSynthAudioProcessor& processor)
{
    // Each of the three user banks gets six factory programs (rows 0, 7, 14, 21, 28 and 35) and is
    // written to its file. The last name is long enough to overflow the strip's column.
    for (const auto* bank : {"Pads and Strings", "Basses", "A bank with a name too long for its column"})
    {
        processor.createBank (bank);
        for (int row = 0; row < 6; ++row)
            processor.addFactoryProgram (row * 7);
        processor.writePresetToFileJSON();
    }
    // Switches back to the factory bank after the user banks are written, so the strips show a
    // factory program.
    processor.setAndGetPresetJson ("Factory");
    processor.setCurrentProgram (13);
}

juce::Image enlarged (juce::Component& component, juce::Rectangle<int> area)
{
    return component.createComponentSnapshot (area, true, enlargement);
}

int paintStrips (const snapshot::SceneContext& context, QuvexSynthAudioProcessor& processor)
{
    int failures = 0;
    // The three editor sizes grow by a factor of 1.25: 920 × 1.25 = 1150, and 1150 × 1.25 =
    // 1437.5, kept as 1437.
    for (const auto& [width, height] : {std::pair{920, 480}, std::pair{1150, 600}, std::pair{1437, 750}})
    {
        // The unique_ptr owns the editor for this iteration only. The processor is told with
        // editorBeingDeleted before the unique_ptr destroys the editor at the end of the loop
        // body.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (width, height);
        auto* editorWindow = dynamic_cast<QuvexSynthAudioProcessorEditor*> (editor.get());
        if (editorWindow != nullptr && editorWindow->controlPanel != nullptr)
        {
            // The strip with the effect strip below it and a little of the keyboard beside them.
            const auto strip = editorWindow->controlPanel->getBounds();
            // The area runs from 40 px left of the strip, clamped at the editor's left edge, down
            // to the editor's bottom. For example, a strip at x = 30 gives a left edge of 0.
            const auto area = strip.withBottom (height).withLeft (juce::jmax (0, strip.getX() - 40));
            const auto name = "preset-strip-" + juce::String (width) + "x" + juce::String (height) + ".png";
            failures += context.write (name, enlarged (*editor, area)) ? 0 : 1;
        }
        else
        {
            // An editor of another type, or one without a control panel, counts as one failure and
            // leaves no picture.
            ++failures;
        }
        processor.editorBeingDeleted (editor.get());
    }
    return failures;
}

int paintBrowserAndDialogs (const snapshot::SceneContext& context, QuvexSynthAudioProcessor& processor)
{
    int failures = 0;
    // The browser is painted at whatever size it has after construction, with no setSize here.
    PresetPanelManager browser (processor, nullptr);
    failures += context.write ("preset-browser-400x500.png", snapshot::SceneContext::paint (browser)) ? 0 : 1;

    // Takes ownership of each dialog the preset_dialogs call returns, so it is deleted right after
    // being painted. Failures are added through the by-reference capture.
    const auto paintDialog = [&] (juce::AlertWindow* dialog, const char* fileName)
    {
        std::unique_ptr<juce::AlertWindow> owned (dialog);
        failures += context.write (fileName, snapshot::SceneContext::paint (*owned)) ? 0 : 1;
    };
    paintDialog (preset_dialogs::showNamePrompt (&browser, "Add Preset", "Please enter your preset name", "Preset",
                                                 "Preset ?", nullptr),
                 "preset-dialog-name.png");
    paintDialog (preset_dialogs::showConfirmation (&browser, "The preset will be deleted.",
                                                   "Are you sure to delete it?", nullptr),
                 "preset-dialog-confirm.png");
    paintDialog (
        preset_dialogs::showMessage (&browser, "Bank not created",
                                     preset_dialogs::describeBankNameProblem (bank_files::NameProblem::pathSeparator)),
        "preset-dialog-message.png");
    return failures;
}

// A static registration, so the scene is added to the list at program start and runs only when the
// list is played.
const snapshot::SceneRegistration presets ("presets",
                                           [] (const snapshot::SceneContext& context)
                                           {
                                               test_support::tolerateXErrorsLikeAHost(); // the dialogs are windows
                                               // Order matters: the folder is redirected before the
                                               // processor exists, and it is destroyed after the
                                               // processor, in reverse order of declaration.
                                               const ScopedBankFolder banks;
                                               QuvexSynthAudioProcessor processor;
                                               fillBanks (processor);
                                               // The scene's result is the total number of
                                               // pictures, from both helpers, that could not be
                                               // written.
                                               return paintStrips (context, processor) +
                                                      paintBrowserAndDialogs (context, processor);
                                           });
} // namespace
