/*
 * Turns a grid's layout into a compact byte stream and back, and decides whether and how a stored
 * layout fits the grid now shown. Saving writes words through putWord; loading walks them with
 * Reader, which checks the bytes left before it moves on. GridLayoutKey gives the hash that ties a
 * layout to its table or statement, GridLayoutApplies compares it, and PlaceGridLayout maps the
 * stored names to current field indexes.
 */
#include "GridLayout.h"

#include <QCryptographicHash>
#include <QStringList>

namespace data {

namespace {

constexpr quint16 Magic = 35000;
constexpr quint16 TabItem = 35010;
constexpr quint16 ColumnsItem = 35020;
constexpr quint16 SourceItem = 35030;

// The low byte goes first: 35000 is 0x88B8 and is stored as B8 88, which Reader::word puts
// together again.
void putWord(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}
    std::optional<quint16> word()
    {
        if (m_position + 2 > m_data.size())
            return std::nullopt;
        const auto low = quint8(m_data[m_position]);
        const auto high = quint8(m_data[m_position + 1]);
        m_position += 2;
        return quint16(low | (high << 8));
    }
    // The count is in UTF-8 bytes, not characters. If the bytes run out after the count was read,
    // the position stays behind the count, so a caller must stop at a failure and not read on.
    std::optional<QString> text()
    {
        const auto length = word();
        if (!length || m_position + *length > m_data.size())
            return std::nullopt;
        const QString result = QString::fromUtf8(m_data.constData() + m_position, *length);
        m_position += *length;
        return result;
    }
    std::optional<QByteArray> bytes(quint16 count)
    {
        if (m_position + count > m_data.size())
            return std::nullopt;
        const QByteArray result = m_data.mid(m_position, count);
        m_position += count;
        return result;
    }
    bool skip(quint16 bytes)
    {
        if (m_position + bytes > m_data.size())
            return false;
        m_position += bytes;
        return true;
    }

private:
    // A reference, not a copy: the array must outlive the reader.
    const QByteArray& m_data;
    qsizetype m_position = 0;
};

} // namespace

std::optional<QByteArray> SaveGridLayout(const GridLayout& layout)
{
    QByteArray out;
    putWord(out, Magic);
    putWord(out, TabItem);
    putWord(out, 2);
    putWord(out, layout.tabIndex);
    if (!layout.sourceKey.isEmpty()) {
        if (layout.sourceKey.size() > 0xFFFF)
            return std::nullopt;
        putWord(out, SourceItem);
        putWord(out, quint16(layout.sourceKey.size()));
        out.append(layout.sourceKey);
    }
    putWord(out, ColumnsItem);
    if (layout.columns.size() > 0xFFFF)
        return std::nullopt;
    putWord(out, quint16(layout.columns.size()));
    for (const GridLayoutColumn& column : layout.columns) {
        const QByteArray name = column.fieldName.toUtf8();
        if (name.size() > 0xFFFF)
            return std::nullopt;
        putWord(out, column.width);
        putWord(out, quint16(name.size()));
        out.append(name);
    }
    putWord(out, 0);
    return out;
}

std::optional<GridLayout> LoadGridLayout(const QByteArray& stream)
{
    Reader reader(stream);
    // An empty optional compares unequal to the magic, so a stream too short for one word is
    // refused by the same test.
    if (reader.word() != std::optional<quint16>(Magic))
        return std::nullopt;
    GridLayout layout;
    for (;;) {
        const auto tag = reader.word();
        if (!tag || *tag == 0)
            break;
        if (*tag == ColumnsItem) {
            const auto count = reader.word();
            if (!count)
                break;
            bool complete = true;
            for (quint16 i = 0; i < *count && complete; ++i) {
                const auto width = reader.word();
                // The name is read only after its width, and a pair is kept only when both are
                // there, so a cut in the middle of a pair drops that pair alone.
                const auto name = width ? reader.text() : std::nullopt;
                if (!name)
                    complete = false;
                else
                    layout.columns.append({*name, *width});
            }
            if (!complete)
                break;
            continue;
        }
        const auto length = reader.word();
        if (!length)
            break;
        // A tab item of another length is no error: it falls through to skip, and the tab index
        // keeps the value it had.
        if (*tag == TabItem && *length == 2) {
            const auto tab = reader.word();
            if (!tab)
                break;
            layout.tabIndex = *tab;
        } else if (*tag == SourceItem) {
            const auto key = reader.bytes(*length);
            if (!key)
                break;
            layout.sourceKey = *key;
        } else if (!reader.skip(*length)) {
            break;
        }
    }
    return layout;
}

QByteArray GridLayoutKey(const QString& tableName, const QString& sql)
{
    // The prefix keeps a table and a statement of the same text from sharing a key.
    const QString source = tableName.isEmpty() ? QStringLiteral("query:") + sql.simplified()
                                               : QStringLiteral("table:") + tableName;
    return QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1);
}

bool GridLayoutApplies(const GridLayout& layout, const QString& tableName, const QString& sql)
{
    if (layout.sourceKey.isEmpty())
        return !tableName.isEmpty();
    return layout.sourceKey == GridLayoutKey(tableName, sql);
}

QList<PlacedColumn> PlaceGridLayout(const GridLayout& layout, const QStringList& fieldNames)
{
    QList<PlacedColumn> placed;
    QList<bool> used(fieldNames.size(), false);
    for (const GridLayoutColumn& column : layout.columns) {
        const int field = int(fieldNames.indexOf(column.fieldName));
        // A name stored twice is placed once, at its first entry.
        if (field < 0 || used[field])
            continue;
        used[field] = true;
        placed.append({field, column.width});
    }
    return placed;
}

} // namespace data
