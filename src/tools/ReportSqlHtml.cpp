/*
 * Feeds SQL text to the highlighter line by line and collects the coloured tokens it reports as
 * HTML. The highlighter calls addToken during the scan, the writer gathers the spans of the
 * current line, and ReportSqlHtml takes that line before it starts the next. The finished lines
 * become paragraphs in one block that sets the font.
 */
#include "ReportSqlHtml.h"

#include "sql/RtfExport.h"
#include "sql/TIBwmSQLSyn.h"

namespace tools {

namespace {

// Colours are stored blue-green-red, as the options file keeps them.
QString htmlColour(quint32 bgr)
{
    // Swaps the outer bytes and leaves green in place: 0xFF0000 becomes 0x0000FF and prints as
    // "#0000ff". The padding to six digits keeps the leading zeros.
    const quint32 rgb = ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

class HtmlWriter : public sql::TSynExporter {
public:
    explicit HtmlWriter(const model::ColorScheme& colors) : m_colors(colors) {}

    void addToken(QByteArrayView text, sql::SqlSynKind kind, bool) override
    {
        const model::TEditorElementStyle& style = m_colors.at(size_t(sql::EditorElementOf(kind)));
        // Escaping must precede the blanks, or the ampersands of the "&nbsp;" entities would be
        // escaped as well.
        QString token = QString::fromUtf8(text).toHtmlEscaped();
        token.remove(QLatin1Char('\r'));
        token.remove(QLatin1Char('\n'));
        token.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        token.replace(QLatin1Char('\t'), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
        const quint32 foreground = style.useDefaultForeground
                                       ? m_colors.at(size_t(model::EditorElement::Default)).foreground
                                       : style.foreground;
        QString css = QStringLiteral("color:") + htmlColour(foreground);
        if (style.styles.bold)
            css += QStringLiteral(";font-weight:bold");
        if (style.styles.italic)
            css += QStringLiteral(";font-style:italic");
        if (style.styles.underline)
            css += QStringLiteral(";text-decoration:underline");
        m_line += QStringLiteral("<span style=\"") + css + QStringLiteral("\">") + token + QStringLiteral("</span>");
    }
    void addLineBreak() override {}

    QString takeLine() { return std::exchange(m_line, QString()); }

private:
    const model::ColorScheme& m_colors;
    QString m_line;
};

} // namespace

QString ReportSqlHtml(const QString& text, sql::TIBwmSQLSyn& highlighter, const model::ColorScheme& colors,
                      const QString& fontName, int fontSize)
{
    HtmlWriter writer(colors);
    highlighter.setExporter(&writer);
    highlighter.ResetRange();
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    // The range is not reset between lines, so scan state can carry over from one to the next.
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        const QByteArray bytes = line.toUtf8();
        highlighter.SetLineForExport(bytes);
        while (!highlighter.GetEol())
            highlighter.NextForExport();
        lines << writer.takeLine();
    }
    // The writer is local, so the highlighter must let go of it before this function returns.
    highlighter.setExporter(nullptr);
    highlighter.ResetRange();
    QString font = fontName.toHtmlEscaped();
    font.remove(QLatin1Char('"'));
    QString html = QStringLiteral("<div style=\"font-family:'%1',monospace; font-size:%2pt\">").arg(font).arg(std::max(1, fontSize));
    // An empty line gets a blank of its own, so its paragraph has content and keeps its height.
    for (const QString& line : lines)
        html += QStringLiteral("<p style=\"margin:0; white-space:pre\">") + (line.isEmpty() ? QStringLiteral("&nbsp;") : line)
                + QStringLiteral("</p>");
    return html + QStringLiteral("</div>");
}

} // namespace tools
