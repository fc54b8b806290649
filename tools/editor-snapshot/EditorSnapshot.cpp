// Paints the main window without a screen, at the given sizes, into PNG files: a quick look at the layout.
// Run: editor-snapshot <output folder> [--outline] [--mark=ids] [--scenes=names] [WIDTHxHEIGHT ...] (default sizes:
// 1150x600 920x480 1437x750).
// --outline frames every named panel that is still a plain placeholder, with its name.
// --mark=id1,id2 marks those knobs for the randomiser before the window opens.
// --scenes=a,b paints only those registered scenes (SnapshotScenes.h); --scenes= paints none.
// Also writes look-and-feel-gallery.png: every look of the family on a few sample widgets.

#include "common/CommandLine.h"
#include "common/ToolFiles.h"
#include "engine/PluginProcessor.h"
#include "gui/KnobLookAndFeel.h"
#include "gui/PluginEditor.h"
#include "tools/editor-snapshot/SnapshotScenes.h"

#include <algorithm>
#include <iostream>

namespace
{
// Draws onto an already painted editor image. Only direct children are checked, and their bounds
// are in the editor's coordinates, which the scale-1 image shares.
void outlinePlaceholders (juce::Graphics& g, juce::Component& editor)
{
    g.setFont (11.0f);
    for (auto* child : editor.getChildren())
    {
        // typeid of the dereferenced child gives its dynamic type, so any subclass is skipped;
        // only a named, plain juce::Component is framed.
        if (child->getName().isEmpty() || typeid (*child) != typeid (juce::Component))
            continue;
        const auto bounds = child->getBounds();
        g.setColour (juce::Colours::magenta.withAlpha (0.6f));
        g.drawRect (bounds, 1);
        // Inset 3 pixels; the true shortens names too long for the box with an ellipsis.
        g.drawText (child->getName(), bounds.reduced (3), juce::Justification::topLeft, true);
    }
}
/** A panel of sample widgets, one group per look-and-feel, with pressed and released buttons drawn directly. */
juce::Image paintGallery()
{
    // The looks are declared before the panel and the widgets, so they are destroyed after them.
    KnobLookAndFeel knobLook;
    KnobLookAndFeel2 knobLook2;
    KnobLookAndFeel3 knobLook3;
    KnobLookAndFeelSpecialForEffect effectLook;
    MyLookAndFeel needleLook;
    MyLookAndFeelx needleLookX;
    TabLookAndFeel tabLooks[2];

    juce::Component panel;
    // Big enough for every row: knobs at y 10 and 80, buttons drawn at 170, tabs at 230 to 320.
    panel.setSize (760, 330);
    juce::OwnedArray<juce::Component> widgets;

    // Each knob is owned by widgets and shown on the panel with a 0 to 10 range; proportion sets
    // its value, so 0.5 gives 5.
    const auto addKnob = [&] (juce::LookAndFeel& look, juce::Rectangle<int> bounds, double proportion)
    {
        auto* knob = new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        widgets.add (knob);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
        knob->setRange (0.0, 10.0);
        knob->setNumDecimalPlacesToDisplay (1);
        // The value is set without notification; nothing listens to these knobs.
        knob->setValue (10.0 * proportion, juce::dontSendNotification);
        knob->setLookAndFeel (&look);
        knob->setBounds (bounds);
        panel.addAndMakeVisible (knob);
    };
    // Both ends, the middle and a value just above zero.
    const double proportions[] = {0.0, 0.03, 0.5, 1.0};
    // Four columns per look. For example, i = 2 puts the first look's knob at x 110.
    for (int i = 0; i < 4; ++i)
    {
        addKnob (knobLook, {10 + 50 * i, 10, 44, 44}, proportions[i]);
        addKnob (knobLook2, {220 + 40 * i, 10, 32, 60}, proportions[i]);
        addKnob (knobLook3, {400 + 40 * i, 10, 32, 32}, proportions[i]);
        addKnob (effectLook, {10 + 70 * i, 80, 60, 70}, proportions[i]);
        // Even columns use needleLook, odd ones needleLookX; the cast gives the conditional a
        // common reference type.
        addKnob (i % 2 == 0 ? (juce::LookAndFeel&) needleLook : needleLookX, {300 + 70 * i, 80, 60, 60},
                 proportions[i]);
    }

    for (int i = 0; i < 2; ++i)
    {
        auto* box = new juce::ComboBox();
        widgets.add (box);
        // Item ids start at 1, so selecting id 1 shows "Factory".
        box->addItemList ({"Factory", "User bank"}, 1);
        box->setSelectedId (1, juce::dontSendNotification);
        // Each box gets its own needle look; both buttons below use needleLook.
        box->setLookAndFeel (i == 0 ? (juce::LookAndFeel*) &needleLook : &needleLookX);
        box->setBounds (600, 80 + 30 * i, 140, 22);
        panel.addAndMakeVisible (box);
        auto* button = new juce::TextButton (i == 0 ? "Save" : "Load");
        widgets.add (button);
        button->setLookAndFeel (&needleLook);
        button->setBounds (600, 150 + 30 * i, 80, 24);
        panel.addAndMakeVisible (button);
    }

    // Only the front tab's text colour differs between the two tab sets.
    const juce::Colour frontColours[] = {juce::Colours::orange, juce::Colours::orangered};
    for (int set = 0; set < 2; ++set)
    {
        auto& look = tabLooks[set];
        auto* tabs = new juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop);
        widgets.add (tabs);
        look.setColour (juce::TabbedButtonBar::frontOutlineColourId, juce::Colours::red);
        look.setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::white);
        look.setColour (juce::TabbedComponent::outlineColourId, juce::Colours::lightcyan);
        for (const auto* name : {"Amp", "Filter", "Pitch", "Sync", "Pan"})
            tabs->addTab (name, juce::Colour (0xff0a0a0a), new juce::Component(), true);
        tabs->setLookAndFeel (&look);
        look.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xffb6b6b6));
        look.setColour (juce::TabbedButtonBar::frontTextColourId, frontColours[set]);
        tabs->setTabBarDepth (25);
        // The second tab ("Filter") is in front.
        tabs->setCurrentTabIndex (1);
        // Two sets side by side, at x 10 and 380, each 360 wide, ending at 740 inside the 760-wide
        // panel.
        tabs->setBounds (10 + 370 * set, 230, 360, 90);
        panel.addAndMakeVisible (tabs);
    }

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1c1c1c)); // a dark panel, as in the editor
        // The panel snapshot is drawn over the dark fill, so anything the widgets leave unpainted
        // shows that colour.
        g.drawImageAt (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f), 0, 0);
        // This button is never added to the panel; the looks draw it straight into the image.
        juce::TextButton button ("Sync");
        button.setSize (70, 24);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::lightgreen);
        // Three looks, each up and down: six drawings 80 apart, from x 10 to 410.
        int x = 10;
        for (auto* look :
             {(juce::LookAndFeel*) &knobLook, (juce::LookAndFeel*) &knobLook2, (juce::LookAndFeel*) &knobLook3})
            for (const bool down : {false, true})
            {
                // The saved state is restored after each drawing, so the origin moves to x and
                // never adds up.
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (x, 170);
                look->drawButtonBackground (g, button, juce::Colour (0x40ffffff), false, down);
                look->drawButtonText (g, button, false, down);
                x += 80;
            }
    }
    // Each widget drops its look before the looks go out of scope.
    for (auto* widget : widgets)
        widget->setLookAndFeel (nullptr);
    return image;
}

} // namespace

namespace snapshot
{
// A function-local static is built on first use, so anything that adds scenes during static
// initialisation finds it ready, whatever the order of the files.
std::vector<Scene>& scenes()
{
    static std::vector<Scene> all;
    return all;
}

// Returns true only when the picture was encoded and written. Either way one line goes to standard
// output with the path and size.
bool SceneContext::write (const juce::String& fileName, const juce::Image& image) const
{
    // The file name is taken relative to the output folder.
    const auto file = folder.getChildFile (fileName);
    // Written beside the target and moved over it when complete; a target that is not a regular file (a folder,
    // a FIFO) is left alone and this picture counts as failed.
    juce::String problem;
    // OutputFile and writeAll report trouble by throwing command_line::Failure; its message
    // becomes the problem.
    try
    {
        tool_files::OutputFile output (file, "the picture");
        juce::MemoryOutputStream bytes;
        // An invalid image, or one PNG encoding refuses, fails without writeAll being called.
        if (!image.isValid() || !juce::PNGImageFormat().writeImageToStream (image, bytes))
            problem = "cannot encode the picture";
        else
            output.writeAll (bytes.getData(), bytes.getDataSize());
    }
    catch (const command_line::Failure& failure)
    {
        problem = failure.message;
    }
    // Success means no problem was recorded, from either path.
    const bool ok = problem.isEmpty();
    std::cout << (ok ? "wrote " : "failed ") << command_line::printable (file.getFullPathName()) << " ("
              << image.getWidth() << " x " << image.getHeight() << ")"
              << (ok ? juce::String() : ": " + command_line::printable (problem)) << "\n";
    return ok;
}

// At scale 1, children included, the image is exactly the component's size.
juce::Image SceneContext::paint (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::Image SceneContext::paintEditor (QuvexSynthAudioProcessor& processor, int width, int height)
{
    // The editor lives only while it is painted; it is deleted when this function returns.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (width, height);
    auto image = paint (*editor);
    // Tells the processor before the unique_ptr deletes the editor.
    processor.editorBeingDeleted (editor.get());
    return image;
}
} // namespace snapshot

namespace
{
// The scene list is read when this runs, so it shows every registered scene.
void printUsage (std::ostream& stream)
{
    stream << "usage: editor-snapshot OUTPUT-FOLDER [--outline] [--mark=ids] [--scenes=names] [WIDTHxHEIGHT ...]\n"
              "Paints the editor offscreen into PNG files in OUTPUT-FOLDER (created when missing): the main\n"
              "window at each size (default 1150x600 920x480 1437x750), the look-and-feel gallery and the\n"
              "registered scenes.\n"
              "options:\n"
              "  --outline          frame every named panel that is still a placeholder, with its name\n"
              "  --mark=ID,ID       mark those knobs for the randomiser before the window opens\n"
              "  --scenes=NAME,...  paint only those scenes (--scenes= paints none)\n"
              "  --help             print this and exit\n"
              "scenes:";
    for (const auto& scene : snapshot::scenes())
        stream << " " << scene.name;
    // Always ends the line; " (none registered)" only when the list is empty.
    stream << (snapshot::scenes().empty() ? " (none registered)\n" : "\n");
}

/** Editor sizes are WIDTHxHEIGHT in pixels, each from 1 to this. */
constexpr int largestSnapshotSide = 8192;

// Splits at the first 'x'. "1150x600" passes, while "0x10", "x600" and "10x20x30" fail: the last
// because its height part "20x30" holds a non-digit.
bool isSize (const juce::String& text)
{
    const auto width = text.upToFirstOccurrenceOf ("x", false, false);
    const auto height = text.fromFirstOccurrenceOf ("x", false, false);
    const auto isSide = [] (const juce::String& side)
    {
        // The 5-digit cap keeps getIntValue within int before the range check; 99999 still fits,
        // then fails the 8192 limit.
        return side.isNotEmpty() && side.length() <= 5 && side.containsOnly ("0123456789") && side.getIntValue() >= 1 &&
               side.getIntValue() <= largestSnapshotSide;
    };
    // Without an 'x', the height part would be empty; the containsChar check rejects such text up
    // front.
    return text.containsChar ('x') && isSide (width) && isSide (height);
}
} // namespace

int main (int argc, char** argv)
{
    // Exit status: 0 all pictures written (or --help), 1 a picture could not be written, 2 a bad command line.
    const auto args = command_line::argumentsOf (argc, argv);
    // Help is handled before anything else and exits successfully.
    if (command_line::printUsageIfAsked (args, printUsage))
        return command_line::exitSuccess;
    // The first argument must be the output folder, never an option.
    if (args.isEmpty() || args[0].startsWith ("-"))
        return command_line::usageOnError (printUsage);

    bool outline = false;
    juce::StringArray marks;
    juce::StringArray sizes;
    juce::StringArray sceneNames;
    bool allScenes = true;
    // Options and sizes follow the folder, in any order.
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (arg == "--outline")
            outline = true;
        else if (arg.startsWith ("--scenes="))
        {
            // Any --scenes= turns off painting all scenes, and repeated ones add up their names.
            allScenes = false;
            sceneNames.addTokens (arg.fromFirstOccurrenceOf ("=", false, false), ",", "");
            // Removes empty names, so "--scenes=a,,b" gives a and b and "--scenes=" gives none.
            sceneNames.removeEmptyStrings();
        }
        else if (arg.startsWith ("--mark="))
            marks.addTokens (arg.fromFirstOccurrenceOf ("=", false, false), ",", "");
        else if (arg.startsWith ("-"))
            return command_line::badCommandLine ("editor-snapshot", command_line::unknownArgument (arg));
        else if (isSize (arg))
            sizes.add (arg);
        else
            return command_line::badCommandLine ("editor-snapshot",
                                                 "\"" + arg + "\" is not a size WIDTHxHEIGHT (1 to " +
                                                     juce::String (largestSnapshotSide) + " pixels each)");
    }
    // Every name is checked before anything is painted, so a misspelt scene exits with status 2
    // and writes nothing.
    for (const auto& name : sceneNames)
    {
        const auto& registered = snapshot::scenes();
        if (std::none_of (registered.begin(), registered.end(),
                          [&name] (const auto& scene) { return scene.name == name; }))
            return command_line::badCommandLine ("editor-snapshot",
                                                 "no scene \"" + name + "\" (try --help for the list)");
    }
    // A size given twice is painted twice into the same file name.
    if (sizes.isEmpty())
        sizes.addArray ({"1150x600", "920x480", "1437x750"});

    // Started only after the command line has been checked, and kept alive until main returns,
    // while all components are created and painted.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative folder is taken from the working directory; getChildFile returns an absolute path
    // as it stands.
    const snapshot::SceneContext context{juce::File::getCurrentWorkingDirectory().getChildFile (args[0])};
    // An existing file that is not a folder counts as a bad command line (status 2), not a write
    // failure.
    if (context.folder.exists() && !context.folder.isDirectory())
        return command_line::badCommandLine (
            "editor-snapshot", "the output folder " + context.folder.getFullPathName() + " is not a folder");
    // createDirectory also succeeds when the folder already exists.
    if (!context.folder.createDirectory())
    {
        std::cerr << "editor-snapshot: cannot create the output folder " << context.folder.getFullPathName() << "\n";
        return command_line::exitFailure;
    }

    // One processor serves all sizes; the marks must be set before any editor is created.
    QuvexSynthAudioProcessor processor;
    processor.randomizeFilter = marks;
    int failures = 0;
    for (const auto& size : sizes)
    {
        // Both sides passed isSize, so each parses to a number from 1 to 8192.
        const int width = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
        const int height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (width, height);

        // Painted and outlined while the editor exists, since the outline reads its children's
        // bounds.
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        if (outline)
        {
            juce::Graphics g (image);
            outlinePlaceholders (g, *editor);
        }
        // The editor is released before the next size creates a new one.
        processor.editorBeingDeleted (editor.get());
        editor.reset();

        // For example, "editor-1150x600.png".
        failures += context.write ("editor-" + size + ".png", image) ? 0 : 1;
    }
    // The gallery is always written, whatever scenes are chosen.
    failures += context.write ("look-and-feel-gallery.png", paintGallery()) ? 0 : 1;
    // Scenes run in registration order, each adding its own count of failed pictures.
    for (const auto& scene : snapshot::scenes())
        if (allScenes || sceneNames.contains (scene.name))
            failures += scene.render (context);
    // Status 1 if any picture failed.
    return failures == 0 ? command_line::exitSuccess : command_line::exitFailure;
}
