/*
 * Writes an RTF document piece by piece to a stream it owns, and keeps the font and colour lists
 * that the text refers to by number. The expected order is WriteHeader, WriteFontTable,
 * WriteColorTable, the body, then Close. FontCode and ColorCode may meet a new font or colour
 * while the body is being written; its entry is then inserted into the table already in the
 * stream, at the remembered end position. Those two positions must follow each insertion, or later
 * entries would land in the wrong place.
 */
#include "TRTF.h"

#include "CodePointText.h"

namespace data {

// The stream must not be null: the document's opening brace is written at once, and Close() writes
// its partner.
TRTF::TRTF(std::unique_ptr<TVExportStream> output) : m_output(std::move(output))
{
    m_output->WriteText(QStringLiteral("{"));
}

QString TRTF::Escape(const QString& text, bool* altered)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t code = c.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            result += QLatin1Char('\\');
            result += c;
        } else if (code == '\r' || code == '\n') {
            result += QLatin1String("\\line ");
            // A CR LF or LF CR pair is one break, so its second half is skipped; two LFs in a row
            // stay two breaks.
            const char16_t pair = code == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1].unicode() == pair)
                ++i;
        } else if (code == '\t') {
            result += QLatin1String("\\tab ");
        } else if (IsControlCharacter(code)) {
            // A word processor keeps no control character: its code point stands for it.
            result += CodePointText(code);
            if (altered)
                *altered = true;
        } else if (code > 0x7e) {
            // A signed 16-bit number; characters beyond the first plane go as their two halves.
            result += QStringLiteral("\\u%1?").arg(qint16(code));
        } else {
            result += c;
        }
    }
    return result;
}

QString TRTF::fontEntry(const TRTFFontTableItem& item)
{
    // Index 1, family "nil" and name Arial give "{\f1\fnil Arial;}". Family and name go in by one
    // arg call, so a "%2" inside a name is not taken for a placeholder.
    return QStringLiteral("{\\f%1\\f%2 %3;}").arg(item.Index).arg(item.Family, Escape(item.Name));
}

QString TRTF::colorEntry(const TRTFColorTableItem& item)
{
    return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(item.Red).arg(item.Green).arg(item.Blue);
}

void TRTF::insertEntry(qint64& tableEnd, const QString& entry)
{
    // A negative end means the table is not in the stream yet; the entry waits in its list until
    // the table is written.
    if (tableEnd < 0)
        return;
    const QByteArray bytes = entry.toLatin1();
    m_output->InsertAt(tableEnd, bytes);
    // Both tables' ends lie at or after the insertion point, the colour table after the fonts.
    if (m_colorTableEnd >= tableEnd)
        m_colorTableEnd += bytes.size();
    // Compared by address, since a new colour must not move the font table's end. This step has to
    // come last because tableEnd may be this very field: with ends 40 and 55 and a 20-byte entry,
    // moving the fonts to 60 first would make the test above fail for the colours.
    if (&tableEnd == &m_fontTableEnd)
        m_fontTableEnd += bytes.size();
}

void TRTF::AddFont(const QString& family, const QString& name)
{
    int index = 0;
    // One past the highest index in use, not the list's size, so that gaps in the numbering cannot
    // cause a clash; an empty list starts at 0, the default font named by \deff0.
    for (const TRTFFontTableItem& item : std::as_const(m_fonts))
        index = std::max(index, item.Index + 1);
    m_fonts << TRTFFontTableItem{index, family, name};
    insertEntry(m_fontTableEnd, fontEntry(m_fonts.last()));
}

void TRTF::AddColor(int color)
{
    m_colors << TRTFColorTableItem{RedOf(color), GreenOf(color), BlueOf(color)};
    insertEntry(m_colorTableEnd, colorEntry(m_colors.last()));
}

void TRTF::WriteHeader()
{
    m_output->WriteLine(QStringLiteral("\\rtf1\\ansi\\deff0\\deftab720"));
}

void TRTF::WriteFontTable()
{
    QString table = QStringLiteral("{\\fonttbl");
    for (const TRTFFontTableItem& item : std::as_const(m_fonts))
        table += fontEntry(item);
    m_output->WriteText(table);
    // Taken before the closing brace, so that entries inserted later fall inside the group.
    m_fontTableEnd = m_output->Position();
    m_output->WriteLine(QStringLiteral("}"));
}

void TRTF::WriteColorTable()
{
    QString table = QStringLiteral("{\\colortbl");
    for (const TRTFColorTableItem& item : std::as_const(m_colors))
        table += colorEntry(item);
    m_output->WriteText(table);
    m_colorTableEnd = m_output->Position();
    m_output->WriteLine(QStringLiteral("}"));
}

void TRTF::WritePar()
{
    m_output->WriteLine(QStringLiteral("\\par"));
}

QString TRTF::FontCode(const TExportFont& font, bool write)
{
    int index = -1;
    for (const TRTFFontTableItem& item : std::as_const(m_fonts)) {
        if (item.Name.compare(font.Name, Qt::CaseInsensitive) == 0) {
            index = item.Index;
            break;
        }
    }
    if (index < 0) {
        AddFont(QStringLiteral("nil"), font.Name);
        index = m_fonts.last().Index;
    }
    // RTF counts font size in half-points: 10 points in font 0 gives "\f0\fs20".
    const QString code = QStringLiteral("\\f%1\\fs%2").arg(index).arg(font.Size * 2);
    if (write)
        m_output->WriteLine(code);
    return code;
}

QString TRTF::ColorCode(int color, bool background)
{
    const TRTFColorTableItem wanted{RedOf(color), GreenOf(color), BlueOf(color)};
    qsizetype index = -1;
    // A colour's number is its place in the table, so entries may only be appended; reordering
    // would recolour text already written. With two colours listed, a new one gets index 2 and
    // "\cf2".
    for (qsizetype n = 0; n < m_colors.size(); ++n) {
        const TRTFColorTableItem& item = m_colors[n];
        if (item.Red == wanted.Red && item.Green == wanted.Green && item.Blue == wanted.Blue) {
            index = n;
            break;
        }
    }
    if (index < 0) {
        AddColor(color);
        index = m_colors.size() - 1;
    }
    return (background ? QStringLiteral("\\cbpat%1") : QStringLiteral("\\cf%1")).arg(index);
}

void TRTF::Close()
{
    // Each call writes a brace, so this is called once, after the whole body.
    m_output->WriteText(QStringLiteral("}"));
    m_output->Close();
}

} // namespace data
