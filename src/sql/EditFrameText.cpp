/*
 * Builds the strings an edit frame puts in place of a selection, at a drop or in its status bar,
 * and keeps no state between calls. ColumnDropText expects names already written as SQL needs them
 * and takes the result of DropSeparator through its options. One column and several take separate
 * paths there, because several can spread over lines.
 */
#include "EditFrameText.h"

namespace sql {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QString ToggleCaseText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        result += upper != c ? upper : c.toLower();
    }
    return result;
}

QString InitialCapitalText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool inWord = false;
    for (const QChar c : text) {
        result += inWord ? c.toLower() : c.toUpper();
        // Digits and "_" keep a word going, so "ab_cd" gives "Ab_cd".
        inWord = isWordCharacter(c);
    }
    return result;
}

QString CaretText(int line, int column)
{
    return QString::asprintf("%5d:%5d", line, column);
}

QString DropSeparator(const QString& textBeforeCaret)
{
    return textBeforeCaret.endsWith(u'.') ? QString() : QStringLiteral(" ");
}

QString ColumnDropText(const QList<DroppedColumn>& columns, const ColumnDropOptions& options)
{
    const QString qualifier = options.qualifier.isEmpty() ? QString() : options.qualifier + u'.';
    if (columns.size() == 1) {
        const DroppedColumn& column = columns.first();
        QString text = qualifier + column.name;
        if (options.withTypes && !column.type.isEmpty())
            text += u' ' + column.type;
        return options.separator + text;
    }
    // When the list shows no types, several columns stay on one line even if types are asked for:
    // with qualifier T " T.A, T.B", without one " A,B".
    const bool ownLines = options.withTypes && options.listHasTypes;
    // Caret column 5 gives four blanks; the floor of 0 covers a column below 1.
    const QString indent(std::max(options.caretColumn - 1, 0), u' ');
    QString text;
    for (const DroppedColumn& column : columns) {
        if (!text.isEmpty()) {
            text += u',';
            if (!ownLines && !qualifier.isEmpty())
                text += options.separator;
        }
        if (ownLines)
            text += u'\n' + indent;
        text += qualifier + column.name;
        if (ownLines && !column.type.isEmpty())
            text += u' ' + column.type;
    }
    // Lines of their own start with their line break: no blank is left at the end of the line.
    return ownLines ? text : options.separator + text;
}

} // namespace sql
