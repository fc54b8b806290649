/*
 * Builds the "Tuning" section: disabled lines showing the current scale and mapping, two items
 * that open an asynchronous Scala file chooser, and a reset item. The chooser is stored in the
 * context's fileChooser slot, which the anchor owns. The chooser's callback checks the anchor
 * again before it touches the processor, so a strip closed while the dialog is open makes the
 * callback do nothing.
 */
#include "gui/strips/TuningMenuSection.h"

#include "gui/presetbrowser/PresetDialogs.h"

namespace
{
/** Where the file chooser opens: beside the last tuning file chosen in this session, else the home folder. */
juce::File& lastTuningFolder()
{
    // A function-local static: it is shared by every instance in the process and is kept only for
    // the session, never saved.
    static juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return folder;
}

/** A menu line that only shows a value: disabled, so that clicking it does nothing. */
void addInfoItem (juce::PopupMenu& menu, const juce::String& text)
{
    juce::PopupMenu::Item item (text);
    item.setEnabled (false);
    menu.addItem (item);
}
} // namespace

void chooseTuningFile (const SetupMenuContext& context, QuvexSynthAudioProcessor::TuningFile kind)
{
    // With no anchor to show the dialog over, or no slot to keep the chooser alive, no dialog is
    // opened.
    if (context.anchor == nullptr || context.fileChooser == nullptr)
        return;
    const bool scale = kind == QuvexSynthAudioProcessor::TuningFile::scale;
    auto& fileChooser = *context.fileChooser;
    // A chooser still held in the slot is replaced by the new one.
    fileChooser = std::make_unique<juce::FileChooser> (scale ? "Load a Scala scale" : "Load a Scala keyboard mapping",
                                                       lastTuningFolder(), scale ? "*.scl" : "*.kbm");
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    fileChooser->launchAsync (flags,
                              [context, kind] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();
                                  // A cancelled dialog yields the empty File. A closed strip
                                  // leaves no window to report a failure over.
                                  if (context.anchor == nullptr || file == juce::File())
                                      return;
                                  // The folder is remembered before the load, so the next chooser
                                  // opens there even when this file is refused.
                                  lastTuningFolder() = file.getParentDirectory();
                                  const auto outcome = context.processor.loadTuningFile (file, kind);
                                  if (outcome.failed())
                                      preset_dialogs::showMessage (context.anchor->getTopLevelComponent(), "Tuning",
                                                                   outcome.getErrorMessage());
                              });
}

void addTuningMenuSection (juce::PopupMenu& menu, const SetupMenuContext& context)
{
    const auto& tuning = context.processor.getTuning();
    menu.addSectionHeader ("Tuning");
    if (tuning.isStandard())
        addInfoItem (menu, "Standard tuning (12-tone equal, A = 440 Hz)");
    else
    {
        const auto scaleName = tuning.getScaleName();
        // A non-standard tuning may have only a mapping loaded; its empty scale name then reads as
        // 12-tone equal.
        addInfoItem (menu, "Scale: " + (scaleName.isEmpty() ? juce::String ("12-tone equal") : scaleName));
        // The description gets its own indented line, and only under a named scale.
        if (const auto description = tuning.getScaleDescription(); scaleName.isNotEmpty() && description.isNotEmpty())
            addInfoItem (menu, "    " + description);
        const auto mappingName = tuning.getMappingName();
        addInfoItem (menu, "Mapping: " + (mappingName.isEmpty() ? juce::String ("one degree per key from middle C")
                                                                : mappingName));
    }

    menu.addItem ("Load Scale (.scl)...",
                  [context] { chooseTuningFile (context, QuvexSynthAudioProcessor::TuningFile::scale); });
    menu.addItem ("Load Keyboard Mapping (.kbm)...",
                  [context] { chooseTuningFile (context, QuvexSynthAudioProcessor::TuningFile::mapping); });
    // Enabled only while the tuning is not standard. The action checks the anchor too, so it
    // changes nothing once the strip has closed.
    menu.addItem ("Reset to Standard Tuning", !tuning.isStandard(), false,
                  [context]
                  {
                      if (context.anchor != nullptr)
                          context.processor.resetTuning();
                  });
}
