#pragma once
// The tagged state stream of a child window: its placement (tags 60050-60060), its docked
// toolbar layout (60100) and the window class's own items, ended by tag 0. Coordinates are
// stored as the low 16 bits and read back sign-extended, so negative positions survive.
// Pure functions over byte arrays; no window needed.
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>
#include <optional>

namespace shell {

namespace StateTag {
constexpr quint16 ShowCommand = 60050, Flags = 60051, ShowCommandAlias = 60052, MinimizedX = 60053,
                  MinimizedY = 60054, MaximizedX = 60055, MaximizedY = 60056, NormalLeft = 60057,
                  NormalTop = 60058, NormalRight = 60059, NormalBottom = 60060, ToolbarLayout = 60100;
}

// The window system's placement record, in the words it is stored in.
struct WindowPlacement {
    enum ShowCommand : quint16 { Normal = 1, Minimized = 2, Maximized = 3 };
    quint16 showCmd = Normal;
    quint16 flags = 0;
    QPoint minimizedPosition{-1, -1};
    QPoint maximizedPosition{-1, -1};
    // Left, top, right (exclusive), bottom (exclusive).
    int left = 0, top = 0, right = 0, bottom = 0;

    QRect normalRect() const { return QRect(left, top, right - left, bottom - top); }
    void setNormalRect(const QRect& r)
    {
        left = r.x();
        top = r.y();
        right = r.x() + r.width();
        bottom = r.y() + r.height();
    }
    bool operator==(const WindowPlacement&) const = default;
};

// The placement items; none for a screen-centred window.
QByteArray SavePlacement(const WindowPlacement& placement, bool screenCentred);
// The placement read over `current`; nothing for a screen-centred window or an empty state.
// An item cut short ends the reading with what was read before it.
std::optional<WindowPlacement> LoadPlacement(const QByteArray& state, const WindowPlacement& current,
                                             bool screenCentred);

// The toolbar item: tag 60100, then the lines each ended by "\r\n" behind a u16 byte count.
// A layout too long for the count is dropped (the state then keeps no toolbar layout).
QByteArray SaveToolbarLayout(const QStringList& settings);
// The lines of the first toolbar item; empty when there is none.
QStringList LoadToolbarLayout(const QByteArray& state);

// The whole state: placement, toolbar layout, the window's own items and the end tag.
QByteArray BuildWindowState(const QByteArray& placement, const QByteArray& toolbarLayout, const QByteArray& ownItems);

// The window class's own items: calls read(tag, value bytes) for every item that is not the
// base's, until tag 0 or the end; an item cut short ends the reading.
void ForEachOwnItem(const QByteArray& state, const std::function<void(quint16 tag, const QByteArray& value)>& read);

// Settings lines "toolbar.value=text" of the toolbar layout.
int ReadSettingInteger(const QString& toolbar, const QString& value, int defaultValue, const QStringList* list);
QString ReadSettingString(const QString& toolbar, const QString& value, const QString& defaultValue,
                          const QStringList* list);
// Replaces the key's line, or appends one when the key is absent; nothing for a null list.
void WriteSettingInteger(const QString& toolbar, const QString& value, int number, QStringList* list);
void WriteSettingString(const QString& toolbar, const QString& value, const QString& text, QStringList* list);

} // namespace shell
