#pragma once
// Paints SQL in a QScintilla editor with the shared highlighter's logic: styles one line at a
// time from the first unstyled line on, keeping the block-comment range in each line's state,
// so only what is shown gets scanned. One lexer per editor; the highlighter is shared and must
// outlive it.
#include "HighlightAttributes.h"
#include "sql/SqlSynKind.h"
#include "sql/TIBwmSQLSyn.h"

#include <Qsci/qscilexercustom.h>

#include <QPointer>

namespace sql {


class SqlLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    SqlLexer(TIBwmSQLSyn* highlighter, QObject* parent = nullptr);

    const char* language() const override { return "SQL"; }
    QString description(int style) const override;
    const char* wordCharacters() const override;
    void styleText(int start, int end) override;

    TIBwmSQLSyn* highlighter() const { return m_highlighter; }
    void setAttributes(SqlSynKind kind, const HighlightAttributes& attributes);
    HighlightAttributes attributes(SqlSynKind kind) const;
    // The attributes a new highlighter has before a colour scheme is applied.
    static HighlightAttributes defaultAttributes(SqlSynKind kind);
    void setBaseFont(const QFont& font);

    // Marks everything unstyled; the editor restyles what it shows next.
    void invalidate();

private:
    static constexpr int StyleCount = 9;
    // Styles handed to the editor in one call: each call is a change the editor announces.
    static constexpr qsizetype StylesBatch = 1 << 16;
    // Appends the styles of one line of `length` bytes to m_styles.
    void styleLine(QByteArrayView bytes, qsizetype length);

    QPointer<TIBwmSQLSyn> m_highlighter;
    HighlightAttributes m_attributes[StyleCount];
    QFont m_baseFont;
    // Styles of scanned lines not yet handed to the editor.
    QByteArray m_styles;
};

} // namespace sql
