/*
 * Turns the explorer window's layout into a tagged byte stream and back. SaveExplorerLayout writes
 * each stored field as a tag with its value and ends with a zero word. LoadExplorerLayout reads
 * tags until it meets that zero and hands each one to readItem, which stores the value in the
 * matching field. A field whose tag is absent keeps the value the caller passed in, so the order
 * of items does not matter to the reader.
 */
#include "ExplorerLayout.h"

#include "model/TaggedStream.h"

namespace shell {

namespace {

// These numbers are the stored format. Renumbering a tag would make sections saved earlier lose
// that field or load it into another one, so a new field needs a number not used here.
enum Tag : quint16 {
    Top = 200,
    Left = 201,
    Height = 202,
    Width = 203,
    PageMode = 204,
    AssistantVisible = 205,
    AssistantDock = 207,
    AssistantTop = 208,
    AssistantLeft = 209,
    AssistantHeight = 210,
    AssistantWidth = 211,
    ActivePage = 212,
    ToolbarDock = 213,
    ToolbarTop = 214,
    ToolbarLeft = 215,
    ToolbarHeight = 216,
    ToolbarWidth = 217,
    WindowsTabVisible = 219,
    SortByAlias = 220,
    ToolbarVisible = 206,
};

} // namespace

// Positions are written as signed small integers, so a window left of or above the origin keeps
// its negative coordinates; sizes and codes are unsigned words. The defaultPlacement flag has no
// tag of its own.
QByteArray SaveExplorerLayout(const ExplorerLayout& layout)
{
    model::TaggedStream stream;
    stream.WriteSmallIntItem(Top, layout.top);
    stream.WriteSmallIntItem(Left, layout.left);
    stream.WriteWordItem(Height, layout.height);
    stream.WriteWordItem(Width, layout.width);
    stream.WriteWordItem(PageMode, layout.pageMode);
    stream.WriteWordItem(AssistantVisible, layout.assistantVisible);
    stream.WriteBooleanItem(SortByAlias, layout.sortByAlias);
    stream.WriteWordItem(WindowsTabVisible, layout.windowsTabVisible);
    stream.WriteWordItem(ToolbarVisible, layout.toolbarVisible);
    stream.WriteWordItem(ActivePage, layout.activePage);
    stream.WriteWordItem(AssistantDock, layout.assistantDock);
    stream.WriteWordItem(ToolbarDock, layout.toolbarDock);
    stream.WriteSmallIntItem(ToolbarTop, layout.toolbarTop);
    stream.WriteSmallIntItem(ToolbarLeft, layout.toolbarLeft);
    stream.WriteWordItem(ToolbarWidth, layout.toolbarWidth);
    stream.WriteWordItem(ToolbarHeight, layout.toolbarHeight);
    stream.WriteSmallIntItem(AssistantTop, layout.assistantTop);
    stream.WriteSmallIntItem(AssistantLeft, layout.assistantLeft);
    stream.WriteWordItem(AssistantHeight, layout.assistantHeight);
    stream.WriteWordItem(AssistantWidth, layout.assistantWidth);
    // Tag 0 ends the item list; the loop in LoadExplorerLayout stops on it.
    stream.WriteWord(0);
    return stream.data();
}

namespace {

// Each case must read with the kind of value the save wrote for that tag. SortByAlias is the one
// boolean item; the visibility flags are words.
void readItem(ExplorerLayout& layout, quint16 tag, model::TaggedStream& stream)
{
    switch (tag) {
    // Either half of the position clears defaultPlacement, and only after its value was read, so a
    // top cut short leaves the flag as it was.
    case Top: layout.top = stream.ReadSmallIntValue(); layout.defaultPlacement = false; break;
    case Left: layout.left = stream.ReadSmallIntValue(); layout.defaultPlacement = false; break;
    case Height: layout.height = stream.ReadWordValue(); break;
    case Width: layout.width = stream.ReadWordValue(); break;
    case PageMode: layout.pageMode = stream.ReadWordValue(); break;
    case AssistantVisible: layout.assistantVisible = stream.ReadWordValue(); break;
    case SortByAlias: layout.sortByAlias = stream.ReadBooleanValue(); break;
    case WindowsTabVisible: layout.windowsTabVisible = stream.ReadWordValue(); break;
    case ToolbarVisible: layout.toolbarVisible = stream.ReadWordValue(); break;
    case ActivePage: layout.activePage = stream.ReadWordValue(); break;
    case AssistantDock: layout.assistantDock = stream.ReadWordValue(); break;
    case ToolbarDock: layout.toolbarDock = stream.ReadWordValue(); break;
    case ToolbarTop: layout.toolbarTop = stream.ReadSmallIntValue(); break;
    case ToolbarLeft: layout.toolbarLeft = stream.ReadSmallIntValue(); break;
    case ToolbarWidth: layout.toolbarWidth = stream.ReadWordValue(); break;
    case ToolbarHeight: layout.toolbarHeight = stream.ReadWordValue(); break;
    case AssistantTop: layout.assistantTop = stream.ReadSmallIntValue(); break;
    case AssistantLeft: layout.assistantLeft = stream.ReadSmallIntValue(); break;
    case AssistantHeight: layout.assistantHeight = stream.ReadWordValue(); break;
    case AssistantWidth: layout.assistantWidth = stream.ReadWordValue(); break;
    // The value must still be consumed here, or the next ReadTag would start inside it.
    default: stream.SkipValue(); break;
    }
}

} // namespace

void LoadExplorerLayout(ExplorerLayout& layout, const QByteArray& section)
{
    model::TaggedStream stream(section);
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag())
        readItem(layout, tag, stream);
}

} // namespace shell
