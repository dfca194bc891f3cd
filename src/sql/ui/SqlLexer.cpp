/*
 * Turns the tokens of a TIBwmSQLSyn scanner into style bytes for a QScintilla editor, one for each
 * byte of text, with the SqlSynKind value as the style number. The editor asks for a range through
 * styleText, which widens it to whole lines, restores the scanner's range from the line before,
 * and has styleLine collect the styles in m_styles for handing over in batches. Colours take a
 * separate path, from the highlighter's palette through setAttributes, and cause no scan. The
 * scanner keeps its own current line and range, so both are set before tokens are read.
 */
#include "SqlLexer.h"

#include "HighlightPalette.h"

#include "sql/TIBwmSQLSyn.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include <cstring>

namespace sql {

namespace {

// Every printable ASCII character but the comma and the full stop.
const char* wordCharacterSet()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid. Codes 33 to 126 are 94 characters; less the two left out, the set holds 92.
    static const QByteArray set = [] {
        QByteArray chars;
        for (char c = 33; c < 127; ++c)
            if (c != ',' && c != '.')
                chars.append(c);
        return chars;
    }();
    return set.constData();
}

} // namespace

SqlLexer::SqlLexer(TIBwmSQLSyn* highlighter, QObject* parent)
    : QsciLexerCustom(parent)
    , m_highlighter(highlighter)
    , m_baseFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    // The built-in look goes in first, so a lexer made without a highlighter still has every style
    // set.
    for (int style = 0; style < StyleCount; ++style)
        setAttributes(SqlSynKind(style), defaultAttributes(SqlSynKind(style)));
    if (highlighter) {
        connect(highlighter, &TIBwmSQLSyn::changed, this, &SqlLexer::invalidate);
        // The colours are the highlighter's palette's: read now, and again when they change.
        HighlightPalette* palette = &HighlightPalette::of(*highlighter);
        // New colours change how each style looks, not which text has which style: the editor
        // repaints with them, and no text is scanned again.
        const auto follow = [this, palette] {
            for (int style = 0; style < StyleCount; ++style)
                setAttributes(SqlSynKind(style), palette->attributes(SqlSynKind(style)));
        };
        follow();
        // With the lexer as context object the connection ends when the lexer is destroyed, so the
        // captured `this` is not used after that.
        connect(palette, &HighlightPalette::changed, this, follow);
    }
}

QString SqlLexer::description(int style) const
{
    switch (SqlSynKind(style)) {
    case SqlSynKind::Comment: return QStringLiteral("Comment");
    case SqlSynKind::Identifier: return QStringLiteral("Identifier");
    case SqlSynKind::ReservedWord: return QStringLiteral("Reserved word");
    case SqlSynKind::EndOfLine: return QStringLiteral("Default");
    case SqlSynKind::Number: return QStringLiteral("Number");
    case SqlSynKind::String: return QStringLiteral("String");
    case SqlSynKind::Symbol: return QStringLiteral("Symbol");
    case SqlSynKind::Link: return QStringLiteral("Identifier");
    case SqlSynKind::Wrong: return QStringLiteral("Symbol");
    }
    // An empty description is how a QsciLexer reports a style number it does not have.
    return {};
}

const char* SqlLexer::wordCharacters() const
{
    return wordCharacterSet();
}

HighlightAttributes SqlLexer::defaultAttributes(SqlSynKind kind)
{
    HighlightAttributes attributes;
    if (kind == SqlSynKind::Comment)
        attributes.italic = true;
    else if (kind == SqlSynKind::ReservedWord)
        attributes.bold = true;
    else if (kind == SqlSynKind::Link) {
        attributes.foreground = Qt::yellow;
        attributes.background = Qt::red;
    }
    return attributes;
}

void SqlLexer::setAttributes(SqlSynKind kind, const HighlightAttributes& attributes)
{
    const int style = int(kind);
    // Kinds outside 0 to 8 are ignored, which keeps the write inside m_attributes.
    if (style < 0 || style >= StyleCount)
        return;
    m_attributes[style] = attributes;
    // Starting from the base font each time keeps bold or italic of earlier attributes from
    // lingering.
    QFont font = m_baseFont;
    font.setBold(attributes.bold);
    font.setItalic(attributes.italic);
    font.setUnderline(attributes.underline);
    setColor(attributes.foreground, style);
    setPaper(attributes.background, style);
    setFont(font, style);
}

HighlightAttributes SqlLexer::attributes(SqlSynKind kind) const
{
    const int style = int(kind);
    return (style >= 0 && style < StyleCount) ? m_attributes[style] : HighlightAttributes{};
}

void SqlLexer::setBaseFont(const QFont& font)
{
    m_baseFont = font;
    setDefaultFont(font);
    // Each style has its own font derived from the base font, so all are built again from their
    // stored attributes.
    for (int style = 0; style < StyleCount; ++style)
        setAttributes(SqlSynKind(style), m_attributes[style]);
}

void SqlLexer::invalidate()
{
    if (QsciScintilla* editor = this->editor()) {
        // Moves the editor's end-of-styled position back to 0. Nothing is scanned here; the
        // repaint makes the editor ask for styles again.
        editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
        editor->viewport()->update();
    }
}

void SqlLexer::styleText(int start, int end)
{
    QsciScintilla* editor = this->editor();
    // m_highlighter is a QPointer and turns null when the highlighter is destroyed; text is then
    // left unstyled.
    if (!editor || !m_highlighter || start >= end)
        return;
    TIBwmSQLSyn& syn = *m_highlighter;
    long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start));
    // `end` is exclusive. Looking up `end` itself would take in one line too many whenever the
    // range stops exactly at a line's end.
    const long lastLine = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(end - 1));
    const long lineCount = editor->lines();
    long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    long state = line > 0 ? editor->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1) : 0;
    syn.SetRange(sqlSynRangeOf(state));
    startStyling(int(lineStart));
    m_styles.clear();
    for (; line <= lastLine; ++line) {
        // The last line has no successor, so the document's length ends it. Line-end bytes count
        // too: "ab\n" with a line after it has length 3.
        const long lineEnd = line + 1 < lineCount
                                 ? editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                                 : long(editor->length());
        const long length = lineEnd - lineStart;
        const auto* bytes = reinterpret_cast<const char*>(
            editor->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, lineStart, length));
        // The length goes separately from the view, so that even a null pointer, which gives an
        // empty view, yields one style for each byte and the styles stay in step with the text.
        styleLine(QByteArrayView(bytes, bytes ? length : 0), length);
        editor->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, long(syn.GetRange()));
        lineStart = lineEnd;
        // Batches end only at line ends, so one may pass 65536 bytes: with 65000 waiting, a line
        // of 1000 makes it 66000. The next batch continues where this one stopped.
        if (m_styles.size() >= StylesBatch || line == lastLine) {
            editor->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(m_styles.size()),
                                  m_styles.constData());
            m_styles.clear();
        }
    }
}

void SqlLexer::styleLine(QByteArrayView bytes, qsizetype length)
{
    TIBwmSQLSyn& syn = *m_highlighter;
    syn.SetLine(bytes);
    const qsizetype first = m_styles.size();
    m_styles.resize(first + length);
    // Taken after the resize, which may move the buffer.
    char* styles = m_styles.data() + first;
    qsizetype styled = 0;
    while (!syn.GetEol()) {
        std::memset(styles + styled, int(syn.GetTokenKind()), size_t(syn.tokenLength()));
        styled += syn.tokenLength();
        syn.Next();
    }
    if (styled < length) // a byte of code 0 ends the scan; paint the rest plainly
        std::memset(styles + styled, int(SqlSynKind::Symbol), size_t(length - styled));
}

} // namespace sql
