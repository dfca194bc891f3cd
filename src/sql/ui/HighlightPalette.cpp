/*
 * Turns the options' colour scheme into one set of paint attributes per token kind and keeps it in
 * an object attached to a highlighter. ApplyHighlighterColors is the way in: it builds a whole
 * palette from the scheme and hands it to the highlighter's HighlightPalette, which signals when
 * something differs.
 */
#include "HighlightPalette.h"

#include "SqlLexer.h"
#include "kito/ui/KtVCLUtils.h"
#include "sql/TIBwmSQLSyn.h"

namespace sql {

HighlightPalette::HighlightPalette(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("HighlightPalette"));
    for (int kind = 0; kind < KindCount; ++kind)
        m_attributes[size_t(kind)] = SqlLexer::defaultAttributes(SqlSynKind(kind));
}

HighlightPalette& HighlightPalette::of(TIBwmSQLSyn& highlighter)
{
    // Created on first use as a child of the highlighter, which owns and deletes it; later calls
    // find that same child by its type.
    if (auto* palette = highlighter.findChild<HighlightPalette*>(QString(), Qt::FindDirectChildrenOnly))
        return *palette;
    return *new HighlightPalette(&highlighter);
}

HighlightAttributes HighlightPalette::attributes(SqlSynKind kind) const
{
    const int index = int(kind);
    // A kind outside the table gets the plain black on white of HighlightAttributes.
    return index >= 0 && index < KindCount ? m_attributes[size_t(index)] : HighlightAttributes{};
}

void HighlightPalette::setAll(const Attributes& attributes)
{
    // Setting equal attributes emits nothing. Otherwise the new values are stored before the
    // signal, so a slot that calls attributes() reads them.
    if (attributes == m_attributes)
        return;
    m_attributes = attributes;
    emit changed();
}

HighlightPalette::Attributes PaletteFromScheme(const model::ColorScheme& scheme, bool syntaxHighlight)
{
    using model::EditorElement;
    const model::TEditorElementStyle& base = scheme[size_t(EditorElement::Default)];
    const auto color = [](model::Color value) { return kito::TColorToQColor(value); };
    HighlightPalette::Attributes palette;
    const auto fill = [&](SqlSynKind kind, EditorElement element) {
        const model::TEditorElementStyle& style = scheme[size_t(element)];
        HighlightAttributes& attributes = palette[size_t(kind)];
        // With highlighting off each kind gets the default colours and no font style, so tokens
        // look alike.
        if (!syntaxHighlight) {
            attributes = {color(base.foreground), color(base.background), false, false, false};
            return;
        }
        // Each colour falls back by itself: a comment style with useDefaultForeground set and
        // useDefaultBackground clear takes the default's foreground but its own background. The
        // font style has no such fallback.
        attributes.foreground = color(style.useDefaultForeground ? base.foreground : style.foreground);
        attributes.background = color(style.useDefaultBackground ? base.background : style.background);
        attributes.bold = style.styles.bold;
        attributes.italic = style.styles.italic;
        attributes.underline = style.styles.underline;
    };
    // A kind left out here would keep black on white whatever the scheme says, so a new SqlSynKind
    // needs a line too.
    fill(SqlSynKind::Comment, EditorElement::Comment);
    fill(SqlSynKind::String, EditorElement::String);
    fill(SqlSynKind::ReservedWord, EditorElement::SqlKeyword);
    fill(SqlSynKind::Number, EditorElement::Number);
    fill(SqlSynKind::Link, EditorElement::Link);
    fill(SqlSynKind::Wrong, EditorElement::WrongSymbols);
    fill(SqlSynKind::Identifier, EditorElement::Identifier);
    fill(SqlSynKind::Symbol, EditorElement::Symbol);
    // The end of a line has no element of its own: it is painted as the default text.
    palette[size_t(SqlSynKind::EndOfLine)] = {color(base.foreground), color(base.background), false, false, false};
    return palette;
}

void ApplyHighlighterColors(TIBwmSQLSyn& highlighter, const model::ColorScheme& scheme, bool syntaxHighlight)
{
    HighlightPalette::of(highlighter).setAll(PaletteFromScheme(scheme, syntaxHighlight));
}

} // namespace sql
