/*
 * Maps 1-based offsets onto a text by scanning it directly. Both functions clamp low offsets to
 * the first character.
 */
#include "TextOffset.h"

namespace sql {

QPoint TextOffsetToPos(const QString& text, qint64 offset)
{
    const qsizetype index = qBound<qsizetype>(0, offset - 1, text.size());
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < index; ++i) {
        if (text.at(i) == u'\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {int(index - lineStart) + 1, line};
}

qint64 SkipBlanksAndComments(const QString& text, qint64 offset)
{
    qsizetype i = qMax<qsizetype>(0, offset - 1);
    while (i < text.size()) {
        if (text.at(i).unicode() <= 0x20) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            // An unclosed comment runs to the end of the text.
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? text.size() : close + 2;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype close = text.indexOf(u'\n', i);
            i = close < 0 ? text.size() : close + 1;
        } else {
            break;
        }
    }
    return i + 1;
}

} // namespace sql
