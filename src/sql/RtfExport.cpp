/*
 * Turns SQL text into an RTF document in the colours and styles of a colour scheme. ExportRtf
 * feeds the text line by line to the highlighter, which passes its tokens to an RtfWriter. The
 * writer collects the body, and the header with font and colour table is put in front at the end.
 * Colour numbers in the body rely on the order of the colour table, so both must come from the
 * same scheme.
 */
#include "RtfExport.h"

#include "TIBwmSQLSyn.h"

namespace sql {

namespace {

QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += char(code);
        } else if (code == '\t') {
            out += "\\tab ";
        } else if (code == '\r' || code == '\n') {
            // Line breaks are the paragraphs; a break character inside a token adds nothing.
        } else if (code < 0x80) {
            out += char(code);
        } else {
            // RTF takes a signed 16-bit number, then one fallback character.
            out += "\\u" + QByteArray::number(qint16(code)) + '?';
        }
    }
    return out;
}

class RtfWriter : public TSynExporter {
public:
    explicit RtfWriter(const model::ColorScheme& colors) : m_colors(colors) {}

    void addToken(QByteArrayView text, SqlSynKind kind, bool /*escape: RTF escapes every token*/) override
    {
        const auto element = size_t(EditorElementOf(kind));
        const model::FontStyles styles = m_colors.at(element).styles;
        // Colour 0 is the empty first entry of the colour table, so the scheme's element 0 is
        // colour 1. The braces around the token end its colour and styles with it.
        m_body += "{\\cf" + QByteArray::number(element + 1);
        if (styles.bold)
            m_body += "\\b";
        if (styles.italic)
            m_body += "\\i";
        if (styles.underline)
            m_body += "\\ul";
        m_body += ' ' + escaped(QString::fromUtf8(text)) + '}';
    }
    // Lines are written as paragraphs by nextLine; the scan's end of line needs nothing more.
    void addLineBreak() override {}

    void nextLine()
    {
        // The mark goes between lines, so three lines get two. Blank lines count too, since
        // ExportRtf calls this before it scans a line.
        if (m_lines++ > 0)
            m_body += "\\par\n";
    }
    const QByteArray& body() const { return m_body; }

private:
    const model::ColorScheme& m_colors;
    QByteArray m_body;
    int m_lines = 0;
};

QByteArray colourTable(const model::ColorScheme& colors)
{
    QByteArray table = "{\\colortbl;";
    for (const model::TEditorElementStyle& style : colors) {
        // The low byte is red: 0xFF8000 gives red 0, green 128 and blue 255.
        const quint32 bgr = style.foreground & 0xFFFFFFu;
        table += "\\red" + QByteArray::number(bgr & 0xFF) + "\\green" + QByteArray::number((bgr >> 8) & 0xFF)
                 + "\\blue" + QByteArray::number((bgr >> 16) & 0xFF) + ';';
    }
    return table + '}';
}

} // namespace

model::EditorElement EditorElementOf(SqlSynKind kind)
{
    switch (kind) {
    case SqlSynKind::Comment: return model::EditorElement::Comment;
    case SqlSynKind::Identifier: return model::EditorElement::Identifier;
    case SqlSynKind::ReservedWord: return model::EditorElement::SqlKeyword;
    case SqlSynKind::Number: return model::EditorElement::Number;
    case SqlSynKind::String: return model::EditorElement::String;
    case SqlSynKind::Symbol: return model::EditorElement::Symbol;
    case SqlSynKind::Link: return model::EditorElement::Link;
    case SqlSynKind::Wrong: return model::EditorElement::WrongSymbols;
    case SqlSynKind::EndOfLine: break;
    }
    return model::EditorElement::Default;
}

QByteArray ExportRtf(const QString& text, TIBwmSQLSyn& highlighter, const model::ColorScheme& colors,
                     const QString& fontName, int fontSize)
{
    RtfWriter writer(colors);
    highlighter.setExporter(&writer);
    highlighter.ResetRange();
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        const QByteArray bytes = line.toUtf8();
        writer.nextLine();
        highlighter.SetLineForExport(bytes);
        while (!highlighter.GetEol())
            highlighter.NextForExport();
    }
    // The writer is local, so the highlighter must let go of its address before the function
    // returns.
    highlighter.setExporter(nullptr);
    // RTF counts font sizes in half points, so 10 becomes \fs20; sizes below 1 are raised to 1.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern " + escaped(fontName) + ";}}" + colourTable(colors)
           + "\\f0\\fs" + QByteArray::number(std::max(1, fontSize) * 2) + ' ' + writer.body() + "}";
}

} // namespace sql
