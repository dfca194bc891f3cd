#include "BlobLineEnds.h"

#include <QHash>

#include <algorithm>

namespace data {

namespace {

// The length of the line break at `at`, 0 when there is none.
qsizetype breakLength(const QString& text, qsizetype at)
{
    const QChar character = text.at(at);
    if (character == u'\r')
        return at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
    return character == u'\n' || character == QChar::ParagraphSeparator ? 1 : 0;
}

} // namespace

BlobLineEnds BlobLineEnds::of(const QString& text)
{
    BlobLineEnds result;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = breakLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        result.m_lines.append(text.mid(start, at - start));
        result.m_breaks.append(text.mid(at, length));
        at += length;
        start = at;
    }
    result.m_lines.append(text.mid(start));
    return result;
}

QString BlobLineEnds::join(const QStringList& lines) const
{
    // The lines the edit left alone at the start and at the end; they do not overlap.
    const qsizetype shorter = std::min(lines.size(), m_lines.size());
    qsizetype prefix = 0;
    while (prefix < shorter && lines.at(prefix) == m_lines.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (prefix + suffix < shorter && lines.at(lines.size() - 1 - suffix) == m_lines.at(m_lines.size() - 1 - suffix))
        ++suffix;
    const bool uniform = std::all_of(m_breaks.cbegin(), m_breaks.cend(),
                                     [this](const QString& lineBreak) { return lineBreak == m_breaks.first(); });
    const QString typed = m_breaks.isEmpty() ? QStringLiteral("\n") : prevailing();
    QString text;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        text += lines.at(line);
        if (line + 1 < lines.size())
            text += uniform ? typed : breakAfter(line, lines.size(), prefix, suffix, typed);
    }
    return text;
}

// A break keeps its own kind after a line left alone at the start, before one left alone at
// the end, and wherever the edit kept the number of lines; one the user typed among the edited
// lines is `typed`.
QString BlobLineEnds::breakAfter(qsizetype line, qsizetype lineCount, qsizetype prefix, qsizetype suffix,
                                 const QString& typed) const
{
    if (lineCount == m_lines.size() || (line < prefix && line < m_breaks.size()))
        return m_breaks.at(line);
    const qsizetype original = line + m_lines.size() - lineCount;
    if (line + 1 >= lineCount - suffix && original >= 0)
        return m_breaks.at(original);
    return typed;
}

// The kind of break the value uses most; of kinds used as often, the one that got there first.
QString BlobLineEnds::prevailing() const
{
    QHash<QString, int> counts;
    QString best;
    for (const QString& lineBreak : m_breaks) {
        const int count = ++counts[lineBreak];
        if (count > counts.value(best))
            best = lineBreak;
    }
    return best;
}

} // namespace data
