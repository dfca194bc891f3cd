/*
 * Converts the window placement and visibility flags to and from a sequence of tagged items.
 * SaveLayout writes the items and closes them with a zero word; LoadLayout dispatches on the tags,
 * so items may come in a different order. Members whose tag is absent keep the value they had
 * before the call.
 */
#include "MainLayout.h"

#include "model/TaggedStream.h"

namespace shell {

namespace {
// These numbers are stored in the data, so changing one makes layouts already saved lose that item
// or load it into another member.
enum Tag : quint16 {
    Top = 100,
    Left = 101,
    Height = 102,
    Width = 103,
    DatabaseToolbar = 110,
    ToolsToolbar = 111,
    NavigationToolbar = 112,
    ExplorerToolbar = 113,
    ControlToolbar = 114,
    AlertsWindow = 116,
    OptionsToolbar = 117,
};
} // namespace

void MainLayout::LoadLayout(const QByteArray& section)
{
    model::TaggedStream stream(section);
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
        switch (tag) {
        // Reader and writer must agree on the type of an item: the position is signed, so -8
        // survives, while height and width are unsigned.
        case Top: top = stream.ReadSmallIntValue(); break;
        case Left: left = stream.ReadSmallIntValue(); break;
        case Height: height = stream.ReadWordValue(); break;
        case Width: width = stream.ReadWordValue(); break;
        case DatabaseToolbar: databaseToolbar = stream.ReadBooleanValue(); break;
        case ToolsToolbar: toolsToolbar = stream.ReadBooleanValue(); break;
        case NavigationToolbar: navigationToolbar = stream.ReadBooleanValue(); break;
        case ExplorerToolbar: explorerToolbar = stream.ReadBooleanValue(); break;
        case ControlToolbar: controlToolbar = stream.ReadBooleanValue(); break;
        case AlertsWindow: alertsWindow = stream.ReadBooleanValue(); break;
        case OptionsToolbar: optionsToolbar = stream.ReadBooleanValue(); break;
        // Skipping the value puts the stream at the next tag; without it, the unknown item's bytes
        // would be read as tags.
        default: stream.SkipValue(); break;
        }
    }
}

QByteArray MainLayout::SaveLayout() const
{
    model::TaggedStream stream;
    stream.WriteSmallIntItem(Top, top);
    stream.WriteSmallIntItem(Left, left);
    stream.WriteWordItem(Height, height);
    stream.WriteWordItem(Width, width);
    stream.WriteBooleanItem(DatabaseToolbar, databaseToolbar);
    stream.WriteBooleanItem(ToolsToolbar, toolsToolbar);
    stream.WriteBooleanItem(NavigationToolbar, navigationToolbar);
    stream.WriteBooleanItem(ExplorerToolbar, explorerToolbar);
    stream.WriteBooleanItem(ControlToolbar, controlToolbar);
    stream.WriteBooleanItem(AlertsWindow, alertsWindow);
    stream.WriteBooleanItem(OptionsToolbar, optionsToolbar);
    // Zero is the tag that ends the loop in LoadLayout, so no item may use it.
    stream.WriteWord(0);
    return stream.data();
}

} // namespace shell
