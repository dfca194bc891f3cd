/*
 * Turns an editor template into text built around one word. ExpandTemplate applies the letter
 * case, repeats each ~{...} body once per column of the word's table, then replaces the macros;
 * the loop step calls the same macro routine with a column in the word's place. The other
 * functions find and clean the word or indent text.
 */
#include "TemplateExpansion.h"

#include "model/Identifier.h"
#include "model/TextRoutines.h"

#include <QLocale>

namespace sql {

namespace {

bool isWordDelimiter(QChar c)
{
    return c == u' ' || c == u':' || c == u'^' || c == u'[' || c == u']' || c == u'\r' || c == u'\n' || c == u'\t';
}

QString trimLineBreaks(QString text)
{
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Mode 3 raises only the first character and leaves the rest, so "sEL" becomes "SEL"; an unknown
// mode changes nothing.
QString applyTemplateCase(const QString& text, int templateCase)
{
    switch (templateCase) {
    case 1:
        return text.toUpper();
    case 2:
        return text.toLower();
    case 3:
        return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
    default:
        return text;
    }
}

// With columns A and B, the body "#, " gives "A, B, ". Having no columns, or no columnsOf
// callback, removes the loop, while an empty word leaves it in the text.
QString expandColumnLoops(QString text, const QString& word, const TemplateContext& context)
{
    if (word.isEmpty() || !text.contains(QStringLiteral("~{")))
        return text;
    // A word the editor's name rule would quote is used as typed; another is upper-cased.
    const QString table = model::Identifier(word).needsQuotes(model::EditorNameOptions()) ? word : word.toUpper();
    const QStringList columns = context.columnsOf ? context.columnsOf(table) : QStringList{};
    for (qsizetype at = text.indexOf(QStringLiteral("~{")); at >= 0; at = text.indexOf(QStringLiteral("~{"), at)) {
        const qsizetype close = text.indexOf(u'}', at + 2);
        const qsizetype bodyEnd = close < 0 ? text.size() : close;
        const QString body = text.mid(at + 2, bodyEnd - at - 2);
        // The body's word is the column's formatted name already; "##" must not quote it twice.
        TemplateContext inner = context;
        inner.formatName = nullptr;
        QString loop;
        for (const QString& column : columns)
            loop += ExpandTemplateMacros(body, context.formatName ? context.formatName(column) : column, inner);
        text.replace(at, (close < 0 ? bodyEnd : close + 1) - at, loop);
        at += loop.size();
    }
    return text;
}

} // namespace

// Gives 7 for "select emp", and the line's length when it ends in a delimiter. Quotes do not hold
// a word together here, unlike in ClipboardWord.
qsizetype TemplateWordStart(const QString& line)
{
    qsizetype start = line.size();
    while (start > 0 && !isWordDelimiter(line.at(start - 1)))
        --start;
    return start;
}

// With keepTrailingDot, "EMP". becomes EMP. with its dot; without it the quote before the dot
// stays.
QString StripQuotes(const QString& text, bool keepTrailingDot)
{
    QString out = text;
    if (out.startsWith(u'"'))
        out.remove(0, 1);
    if (out.endsWith(u'"'))
        out.chop(1);
    else if (keepTrailingDot && out.size() > 1 && out.endsWith(u'.') && out.at(out.size() - 2) == u'"')
        out.remove(out.size() - 2, 1);
    return out;
}

// Delimiters inside double quotes do not end the word, so "My Tab" x gives My Tab. A leading
// delimiter gives an empty word.
QString ClipboardWord(const QString& clipboard)
{
    bool quoted = false;
    qsizetype end = 0;
    for (; end < clipboard.size(); ++end) {
        const QChar c = clipboard.at(end);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && isWordDelimiter(c))
            break;
    }
    return StripQuotes(clipboard.left(end), false);
}

QString ExpandTemplateMacros(const QString& text, const QString& word, const TemplateContext& context)
{
    // "^" deletes itself and the character before it.
    QString out;
    for (QChar c : text) {
        if (c == u'^') {
            if (!out.isEmpty())
                out.chop(1);
        } else {
            out += c;
        }
    }
    const QLocale locale = QLocale::system();
    // The named macros go before the pass over single "#" signs, which would put the word in place
    // of theirs. Ignoring case lets them match after ExpandTemplate has upper-cased the template.
    out = model::ReplaceAll(out, QStringLiteral("#time"), locale.toString(context.now.time(), QLocale::ShortFormat),
                            Qt::CaseInsensitive);
    out = model::ReplaceAll(out, QStringLiteral("#date"), locale.toString(context.now.date(), QLocale::ShortFormat),
                            Qt::CaseInsensitive);
    out = model::ReplaceAll(out, QStringLiteral("#author"), context.author, Qt::CaseInsensitive);
    const QString formatted = context.formatName ? context.formatName(word) : word;
    // "##" first; every "#" left over (not one of the inserted texts) takes the word as it is.
    QString result;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != u'#') {
            result += out.at(i);
        } else if (i + 1 < out.size() && out.at(i + 1) == u'#') {
            result += formatted;
            ++i;
        } else {
            result += word;
        }
    }
    return result;
}

QString ExpandTemplate(const QString& templateText, const QString& clipboardWord, const TemplateContext& context)
{
    // Case is applied before anything is inserted, so the word and author keep their own. Trailing
    // breaks go first, so an added "|" follows the last text directly.
    QString text = trimLineBreaks(applyTemplateCase(templateText, context.templateCase));
    if (!text.contains(u'|'))
        text += u'|';
    // Loops go before the macros, or a "#" in a body would take the word instead of a column.
    text = expandColumnLoops(text, clipboardWord, context);
    return trimLineBreaks(ExpandTemplateMacros(text, clipboardWord, context));
}

QString IndentFollowingLines(const QString& text, const QString& indent)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // A CR before an LF is passed over, so the pair is indented once, after the LF.
        const bool lineBreak = text.at(i) == u'\n' || (text.at(i) == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n'));
        if (lineBreak)
            out += indent;
    }
    return out;
}

} // namespace sql
