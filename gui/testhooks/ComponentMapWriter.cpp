/*
 * Produces a tab-separated text map of every showing component on the desktop and keeps a file in
 * step with it. describeDesktop walks each desktop window depth-first. It writes one
 * describeComponent line per showing component, plus extra lines for the C keys of on-screen
 * keyboards and for the boxes of effect networks. A single ComponentMapWriter polls on a timer and
 * rewrites the file through a temporary file only when the text has changed. It is started by
 * startIfRequested only in the Standalone and only when the variable names an absolute path.
 * runningWriter records it on the message thread, so a second start does nothing.
 */
#include "gui/testhooks/ComponentMapWriter.h"

#include "engine/EffectGraph.h"
#include "gui/routing/EffectNetworkView.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace component_map
{
namespace
{
constexpr int notesPerOctave = 12;
constexpr int numMidiNotes = 128;

juce::String typeNameOf (const juce::Component& component)
{
    // This is the RTTI name of the dynamic type, so a derived class is named even through a base
    // reference.
    const char* mangled = typeid (component).name();
    int status = 0;
    std::unique_ptr<char, decltype (&std::free)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                            &std::free);
    // A failed demangle (status not 0) falls back to the mangled name. The unique_ptr frees the
    // buffer that __cxa_demangle allocates.
    return status == 0 && demangled != nullptr ? juce::String (demangled.get()) : juce::String (mangled);
}

/** Keeps a field on its line and in its column. */
juce::String field (const juce::String& text)
{
    // Tab, CR and LF are each replaced by one space, so a value can never split a field or start a
    // new line.
    return text.replaceCharacters ("\t\r\n", "   ");
}

juce::String textOf (juce::Component& component)
{
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        return button->getButtonText();
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        return label->getText();
    if (auto* comboBox = dynamic_cast<juce::ComboBox*> (&component))
        return comboBox->getText();
    if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
        return editor->getText();
    // A title set on any other component is used only after the typed controls above have had
    // their turn.
    if (component.getTitle().isNotEmpty())
        return component.getTitle();
    // Menu items and list rows carry their text only through their accessibility description.
    if (const auto type = typeNameOf (component); type.contains ("PopupMenu") || type == "juce::ListBox::RowComponent")
        if (auto* handler = component.getAccessibilityHandler())
            return handler->getTitle();
    return {};
}

// A parentless component with a peer returns here, as "focused" or as an empty string, so a window
// never reaches the control checks below.
juce::String valueOf (juce::Component& component)
{
    // A window: whether it has the keyboard focus (popup menus close at once in an unfocused app).
    if (component.getParentComponent() == nullptr)
        if (auto* peer = component.getPeer())
            return peer->isFocused() ? "focused" : "";
    // Printed with six decimal places.
    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        return juce::String (slider->getValue(), 6);
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        return button->getToggleState() ? "1" : "0";
    if (auto* comboBox = dynamic_cast<juce::ComboBox*> (&component))
        return juce::String (comboBox->getSelectedId());
    return {};
}

juce::String windowTitleOf (juce::Component& component)
{
    return field (component.getTopLevelComponent()->getName());
}

juce::String line (const juce::String& window, const juce::String& type, const juce::String& name,
                   const juce::String& text, const juce::String& value, juce::Rectangle<int> screenBounds,
                   juce::Point<int> inWindow)
{
    // Writes eleven fields: title, type, name, text, value, four screen numbers and two in-window
    // numbers. The window title arrives already cleaned by windowTitleOf.
    return window + "\t" + field (type) + "\t" + field (name) + "\t" + field (text) + "\t" + field (value) + "\t" +
           juce::String (screenBounds.getX()) + "\t" + juce::String (screenBounds.getY()) + "\t" +
           juce::String (screenBounds.getWidth()) + "\t" + juce::String (screenBounds.getHeight()) + "\t" +
           juce::String (inWindow.x) + "\t" + juce::String (inWindow.y) + "\n";
}

/** Top-left of `area` (in `component`'s coordinates) in the coordinates of its window. */
juce::Point<int> positionInWindow (juce::Component& component, juce::Rectangle<int> area)
{
    // getLocalArea converts from the component's coordinates to the top-level component's
    // coordinates, so a title bar drawn by the window manager is not counted.
    return component.getTopLevelComponent()->getLocalArea (&component, area).getPosition();
}

void describeKeys (juce::MidiKeyboardComponent& keyboard, juce::String& out)
{
    const auto window = windowTitleOf (keyboard);
    const auto origin = keyboard.getScreenPosition();
    // Steps through notes 0, 12, …, 120, the eleven Cs of the MIDI range.
    for (int note = 0; note < numMidiNotes; note += notesPerOctave)
    {
        const auto key = keyboard.getRectangleForKey (note).getSmallestIntegerContainer();
        // A key scrolled outside the keyboard's visible area gets no line.
        if (!keyboard.getLocalBounds().contains (key))
            continue;
        // The key's rectangle is in keyboard coordinates; adding the keyboard's screen origin
        // turns it into screen pixels.
        out << line (window, "key", "note" + juce::String (note), {}, {}, key + origin,
                     positionInWindow (keyboard, key));
    }
}

/** The routing window's boxes are painted, not components: one line each, named "node<N>", with the
    effect's name as text and the nodes it feeds (switch on) as value, e.g. "3,11". A connection drag
    starts at the middle of a box's right edge. */
void describeEffectBoxes (EffectNetworkView& view, juce::String& out)
{
    const auto window = windowTitleOf (view);
    const auto origin = view.getScreenPosition();
    const auto boxes = view.currentBoxes();
    const auto switches = view.currentSwitches();
    for (size_t node = 0; node < boxes.size(); ++node)
    {
        juce::StringArray destinations;
        // Each switch that is on adds its target node's index. A row that is on at 0 and 5 gives
        // the value "0,5".
        for (size_t to = 0; to < switches[node].size(); ++to)
            if (switches[node][to])
                destinations.add (juce::String ((int) to));
        out << line (window, "effectBox", "node" + juce::String ((int) node), effectProcessData[node].name,
                     destinations.joinIntoString (","), boxes[node] + origin, positionInWindow (view, boxes[node]));
    }
}

void describeTree (juce::Component& component, juce::String& out)
{
    // A hidden component ends the walk for its whole subtree.
    if (!component.isShowing())
        return;
    out << describeComponent (component);
    if (auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*> (&component))
        describeKeys (*keyboard, out);
    if (auto* network = dynamic_cast<EffectNetworkView*> (&component))
        describeEffectBoxes (*network, out);
    // Parents come before children, depth first, in child order.
    for (auto* child : component.getChildren())
        describeTree (*child, out);
}
} // namespace

juce::String describeComponent (juce::Component& component)
{
    return line (windowTitleOf (component), typeNameOf (component), component.getName(), textOf (component),
                 valueOf (component), component.getScreenBounds(),
                 positionInWindow (component, component.getLocalBounds()));
}

juce::String describeDesktop()
{
    juce::String out;
    auto& desktop = juce::Desktop::getInstance();
    // Every top-level component on the desktop is walked, in the desktop's order.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            describeTree (*window, out);
    return out;
}
} // namespace component_map

//==============================================================================
namespace
{
// The description is rebuilt and compared ten times a second.
constexpr int refreshIntervalMs = 100;
ComponentMapWriter* runningWriter = nullptr; // message thread only
} // namespace

ComponentMapWriter::ComponentMapWriter (const juce::File& target) : file (target)
{
    // Registering here is what makes startIfRequested refuse a second writer.
    runningWriter = this;
    startTimer (refreshIntervalMs);
}

ComponentMapWriter::~ComponentMapWriter()
{
    stopTimer();
    // The global is cleared only if it still points at this writer.
    if (runningWriter == this)
        runningWriter = nullptr;
}

void ComponentMapWriter::startIfRequested (juce::AudioProcessor::WrapperType wrapperType)
{
    // Only one writer runs per process, and never inside a plug-in host.
    if (runningWriter != nullptr || wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    const char* path = std::getenv (component_map::environmentVariable);
    // An unset, empty or relative path starts nothing.
    if (path == nullptr || *path == '\0' || !juce::File::isAbsolutePath (path))
        return;
    // No pointer is kept here: DeletedAtShutdown deletes the writer at shutdown, and runningWriter
    // is its only other reference.
    new ComponentMapWriter (juce::File (path)); // owned by DeletedAtShutdown
}

bool ComponentMapWriter::writeIfChanged()
{
    auto description = component_map::describeDesktop();
    // Skipped only when the text is unchanged and the file still exists, so a file a reader
    // deleted is written again on the next tick.
    if (description == lastWritten && file.existsAsFile())
        return true;
    // Readers never see a half-written map: the new text replaces the file in one rename.
    juce::TemporaryFile temporary (file);
    // No Unicode header and "\n" line ends. If either step fails, lastWritten keeps its old text,
    // so the next tick tries again.
    if (!temporary.getFile().replaceWithText (description, false, false, "\n") ||
        !temporary.overwriteTargetFileWithTemporary())
        return false;
    // Updated only after the rename has succeeded.
    lastWritten = std::move (description);
    return true;
}
