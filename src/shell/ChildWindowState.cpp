/*
 * Turns a child window's placement, toolbar lines and own items into one byte array of tagged
 * items and reads the parts back. The save functions return fragments without an end tag;
 * BuildWindowState joins them and adds the closing 0, so an empty fragment does no harm to the
 * rest. Each reader walks the state from its start, and a StreamError from the stream ends the
 * walk with a warning instead of reaching the caller. The setting functions edit the toolbar lines
 * in memory, between loading and saving, and share one key format and one search.
 */
#include "ChildWindowState.h"

#include "model/TaggedStream.h"

#include <QDebug>
#include <limits>

namespace shell {

namespace {

// The range 60050 to 60060 has no gap, so it also covers ShowCommandAlias, which is read but not
// written here. A base tag added outside it must be added to this test, or ForEachOwnItem would
// hand it to the window class as its own.
bool isBaseTag(quint16 tag)
{
    return (tag >= StateTag::ShowCommand && tag <= StateTag::NormalBottom) || tag == StateTag::ToolbarLayout;
}

void writeCoordinate(model::TaggedStream& stream, quint16 tag, int value)
{
    // The mask keeps the low half of the two's complement: -8 is stored as 0xFFF8, which the
    // signed read turns back into -8. Only -32768 to 32767 survive the round trip.
    stream.WriteWordItem(tag, quint16(value & 0xFFFF));
}

// Applies one placement item; false for a tag that is not a placement tag.
bool readPlacementItem(model::TaggedStream& stream, quint16 tag, WindowPlacement& p)
{
    // True means the value has been taken from the stream. On false nothing was consumed, so the
    // caller must skip the value before it reads the next tag.
    switch (tag) {
    case StateTag::ShowCommand:
    // Both tags fill the same field; when a state holds both, the later one wins.
    case StateTag::ShowCommandAlias: p.showCmd = stream.ReadWordValue(); return true;
    case StateTag::Flags: p.flags = stream.ReadWordValue(); return true;
    case StateTag::MinimizedX: p.minimizedPosition.setX(stream.ReadSmallIntValue()); return true;
    case StateTag::MinimizedY: p.minimizedPosition.setY(stream.ReadSmallIntValue()); return true;
    case StateTag::MaximizedX: p.maximizedPosition.setX(stream.ReadSmallIntValue()); return true;
    case StateTag::MaximizedY: p.maximizedPosition.setY(stream.ReadSmallIntValue()); return true;
    case StateTag::NormalLeft: p.left = stream.ReadSmallIntValue(); return true;
    case StateTag::NormalTop: p.top = stream.ReadSmallIntValue(); return true;
    case StateTag::NormalRight: p.right = stream.ReadSmallIntValue(); return true;
    case StateTag::NormalBottom: p.bottom = stream.ReadSmallIntValue(); return true;
    default: return false;
    }
}

QString settingKey(const QString& toolbar, const QString& value)
{
    return toolbar + QLatin1Char('.') + value;
}

// The index of the key's line, -1 when absent.
int findSetting(const QStringList& list, const QString& key)
{
    // The equals sign belongs to the prefix, so that a key that begins another one does not match:
    // "Main.Row" must not find "Main.RowCount=2".
    const QString prefix = key + QLatin1Char('=');
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

std::optional<QString> settingValue(const QStringList* list, const QString& key)
{
    if (!list)
        return std::nullopt;
    const int index = findSetting(*list, key);
    if (index < 0)
        return std::nullopt;
    // Everything after the first equals sign behind the key is the value, further signs included:
    // "Main.Title=a=b" gives "a=b".
    return list->at(index).mid(key.size() + 1);
}

void writeSetting(const QString& key, const QString& text, QStringList* list)
{
    if (!list)
        return;
    // A key already present is replaced even when its value is empty: a second line for the
    // same key would be shadowed by the first on reading.
    const QString line = key + QLatin1Char('=') + text;
    const int index = findSetting(*list, key);
    if (index >= 0)
        (*list)[index] = line;
    else
        list->append(line);
}

} // namespace

QByteArray SavePlacement(const WindowPlacement& p, bool screenCentred)
{
    if (screenCentred)
        return {};
    model::TaggedStream stream;
    stream.WriteWordItem(StateTag::ShowCommand, p.showCmd);
    stream.WriteWordItem(StateTag::Flags, p.flags);
    writeCoordinate(stream, StateTag::MinimizedX, p.minimizedPosition.x());
    writeCoordinate(stream, StateTag::MinimizedY, p.minimizedPosition.y());
    writeCoordinate(stream, StateTag::MaximizedX, p.maximizedPosition.x());
    writeCoordinate(stream, StateTag::MaximizedY, p.maximizedPosition.y());
    writeCoordinate(stream, StateTag::NormalLeft, p.left);
    writeCoordinate(stream, StateTag::NormalTop, p.top);
    writeCoordinate(stream, StateTag::NormalRight, p.right);
    writeCoordinate(stream, StateTag::NormalBottom, p.bottom);
    return stream.data();
}

std::optional<WindowPlacement> LoadPlacement(const QByteArray& state, const WindowPlacement& current,
                                             bool screenCentred)
{
    if (screenCentred || state.isEmpty())
        return std::nullopt;
    // Items the state lacks keep their value from `current`, so a state that holds only a toolbar
    // layout gives `current` back unchanged.
    WindowPlacement placement = current;
    model::TaggedStream stream(state);
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
            if (!readPlacementItem(stream, tag, placement))
                stream.SkipValue();
        }
    } catch (const model::StreamError& error) {
        qWarning() << "A window placement was cut short:" << error.what();
    }
    return placement;
}

QByteArray SaveToolbarLayout(const QStringList& settings)
{
    QByteArray text;
    for (const QString& line : settings)
        text += line.toUtf8() + "\r\n";
    // The limit is 65535 bytes of UTF-8, two for each line end included, not characters. It must
    // be tested before the write, because the count in front of the text is a quint16.
    if (text.size() > std::numeric_limits<quint16>::max()) {
        qWarning() << "A toolbar layout of" << text.size() << "bytes is too long to keep; it is not saved.";
        return {};
    }
    model::TaggedStream stream;
    stream.WriteWord(StateTag::ToolbarLayout);
    stream.WriteStreamBytes(text);
    return stream.data();
}

QStringList LoadToolbarLayout(const QByteArray& state)
{
    QStringList lines;
    model::TaggedStream stream(state);
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
            if (tag != StateTag::ToolbarLayout) {
                stream.SkipValue();
                continue;
            }
            const QString text = QString::fromUtf8(stream.ReadStreamBytes());
            // The closing "\r\n" would otherwise leave an empty last line. Empty lines saved
            // between others are dropped as well, and a line that itself held "\r\n" comes back as
            // two.
            lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            break;
        }
    } catch (const model::StreamError& error) {
        qWarning() << "A toolbar layout was cut short:" << error.what();
    }
    return lines;
}

QByteArray BuildWindowState(const QByteArray& placement, const QByteArray& toolbarLayout, const QByteArray& ownItems)
{
    model::TaggedStream end;
    // The reading loops stop at this 0, so it must come last, and no fragment may carry a 0 tag of
    // its own: whatever followed it would not be read.
    end.WriteWord(0);
    return placement + toolbarLayout + ownItems + end.data();
}

void ForEachOwnItem(const QByteArray& state, const std::function<void(quint16 tag, const QByteArray& value)>& read)
{
    if (!read)
        return;
    model::TaggedStream stream(state);
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
            // The value is read for base items too, since that moves the stream on to the next
            // tag. A StreamError thrown by `read` lands in the same catch below and ends the walk.
            const QByteArray value = stream.ReadStreamBytes();
            if (!isBaseTag(tag))
                read(tag, value);
        }
    } catch (const model::StreamError& error) {
        qWarning() << "A window state was cut short:" << error.what();
    }
}

int ReadSettingInteger(const QString& toolbar, const QString& value, int defaultValue, const QStringList* list)
{
    const std::optional<QString> text = settingValue(list, settingKey(toolbar, value));
    if (!text)
        return defaultValue;
    bool ok = false;
    // Text that is no whole decimal number within int, such as "", "12px" or "3.5", gives the
    // default, while " 12 " gives 12.
    const int number = text->trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString ReadSettingString(const QString& toolbar, const QString& value, const QString& defaultValue,
                          const QStringList* list)
{
    const std::optional<QString> text = settingValue(list, settingKey(toolbar, value));
    // An empty value counts as absent, so after writing "" the next read returns the default.
    return text && !text->isEmpty() ? *text : defaultValue;
}

void WriteSettingInteger(const QString& toolbar, const QString& value, int number, QStringList* list)
{
    writeSetting(settingKey(toolbar, value), QString::number(number), list);
}

void WriteSettingString(const QString& toolbar, const QString& value, const QString& text, QStringList* list)
{
    writeSetting(settingKey(toolbar, value), text, list);
}

} // namespace shell
