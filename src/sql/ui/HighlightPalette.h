#pragma once
// The colours and font styles a highlighter's tokens are painted with, kept apart from the
// highlighter's logic: every editor's lexer reads the palette of its highlighter when it is
// made and repaints when the palette changes. A highlighter's palette lives as its Qt child;
// the shared highlighter's is the program's colour scheme. UI thread only.
#include "HighlightAttributes.h"
#include "model/Options.h"
#include "sql/SqlSynKind.h"

#include <QObject>
#include <array>

namespace sql {

class TIBwmSQLSyn;

class HighlightPalette final : public QObject {
    Q_OBJECT
public:
    static constexpr int KindCount = 9;
    using Attributes = std::array<HighlightAttributes, KindCount>;

    // The highlighter's palette, made with the lexer's defaults on first use.
    static HighlightPalette& of(TIBwmSQLSyn& highlighter);

    HighlightAttributes attributes(SqlSynKind kind) const;
    const Attributes& all() const { return m_attributes; }
    // Changed only when different.
    void setAll(const Attributes& attributes);

signals:
    void changed();

private:
    explicit HighlightPalette(QObject* parent);
    Attributes m_attributes;
};

// The scheme's elements 1 to 8 as token attributes: an element that uses the default
// foreground or background takes entry 0's. Without syntax highlighting every token is
// painted as plain text in entry 0's colours.
HighlightPalette::Attributes PaletteFromScheme(const model::ColorScheme& scheme, bool syntaxHighlight = true);
// Copies the scheme into the highlighter's palette; its editors repaint.
void ApplyHighlighterColors(TIBwmSQLSyn& highlighter, const model::ColorScheme& scheme, bool syntaxHighlight = true);

} // namespace sql
