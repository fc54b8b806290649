// Paints the main window without a screen, at the given sizes, into PNG files: a quick look at the layout.
// Run: editor-snapshot <output folder> [--outline] [WIDTHxHEIGHT ...] (default: 1150x600 920x480 1437x750).
// --outline frames every named panel that is still a plain placeholder, with its name.

#include "engine/PluginProcessor.h"
#include "gui/PluginEditor.h"

#include <iostream>

namespace
{
void outlinePlaceholders (juce::Graphics& g, juce::Component& editor)
{
    g.setFont (11.0f);
    for (auto* child : editor.getChildren())
    {
        if (child->getName().isEmpty() || typeid (*child) != typeid (juce::Component))
            continue;
        const auto bounds = child->getBounds();
        g.setColour (juce::Colours::magenta.withAlpha (0.6f));
        g.drawRect (bounds, 1);
        g.drawText (child->getName(), bounds.reduced (3), juce::Justification::topLeft, true);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: editor-snapshot <output folder> [--outline] [WIDTHxHEIGHT ...]\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    bool outline = false;
    juce::StringArray sizes;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--outline")
            outline = true;
        else
            sizes.add (arg);
    }
    if (sizes.isEmpty())
        sizes.addArray ({"1150x600", "920x480", "1437x750"});

    QuvexSynthAudioProcessor processor;
    int failures = 0;
    for (const auto& size : sizes)
    {
        const int width = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
        const int height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (width, height);

        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        if (outline)
        {
            juce::Graphics g (image);
            outlinePlaceholders (g, *editor);
        }
        processor.editorBeingDeleted (editor.get());
        editor.reset();

        const auto file = folder.getChildFile ("editor-" + size + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        const bool ok = out.openedOk() && png.writeImageToStream (image, out);
        std::cout << (ok ? "wrote " : "failed ") << file.getFullPathName() << " (" << image.getWidth() << " x "
                  << image.getHeight() << ")\n";
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
