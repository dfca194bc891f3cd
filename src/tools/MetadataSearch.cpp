/*
 * Turns a metadata search request into the pieces the search runs on: the SQL that reads view,
 * procedure and trigger sources from the RDB$ system tables, the compiled pattern for the find
 * text, and the places and lines where a source matches. A search builds the pattern once, runs
 * the listing query of each chosen kind and tests each source against it. The functions keep no
 * state of their own, so the worker and the user interface can both call them.
 */
#include "MetadataSearch.h"

namespace tools {

// Both columns are read by position: the searcher takes the name from column 0 and the source from
// column 1, so their order must stay.
QString SourceQuery(SearchKind kind)
{
    switch (kind) {
    case SearchKind::View:
        // RDB$RELATIONS holds tables as well as views; the test for a view source leaves the
        // tables out.
        return QStringLiteral("select RDB$RELATION_NAME, RDB$VIEW_SOURCE from RDB$RELATIONS where not "
                              "(RDB$VIEW_SOURCE is Null) order by RDB$RELATION_NAME");
    case SearchKind::Procedure:
        return QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES order by "
                              "RDB$PROCEDURE_NAME");
    case SearchKind::Trigger:
        return QStringLiteral("select RDB$TRIGGER_NAME, RDB$TRIGGER_SOURCE from RDB$TRIGGERS order by "
                              "RDB$TRIGGER_NAME");
    }
    return {};
}

QString ObjectSourceQuery(SearchKind kind)
{
    switch (kind) {
    case SearchKind::View:
        return QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = ?");
    case SearchKind::Procedure:
        return QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ?");
    case SearchKind::Trigger:
        return QStringLiteral("select RDB$TRIGGER_SOURCE from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?");
    }
    return {};
}

QString KindGroupCaption(SearchKind kind)
{
    switch (kind) {
    case SearchKind::View:
        return QStringLiteral("Views");
    case SearchKind::Procedure:
        return QStringLiteral("Procedures");
    case SearchKind::Trigger:
        return QStringLiteral("Triggers");
    }
    return {};
}

QString KindWord(SearchKind kind)
{
    switch (kind) {
    case SearchKind::View:
        return QStringLiteral("View");
    case SearchKind::Procedure:
        return QStringLiteral("Procedure");
    case SearchKind::Trigger:
        return QStringLiteral("Trigger");
    }
    return {};
}

QRegularExpression BuildSearchPattern(const QString& findText, const SearchOptions& options)
{
    // Escaping makes the special characters literal, so "a.b" finds a dot and not "axb".
    QString pattern = options.regularExpression ? findText : QRegularExpression::escape(findText);
    // The group keeps alternatives together: "a|b" becomes (?<!\w)(?:a|b)(?!\w), so both
    // boundaries apply to both words.
    if (options.wholeWords)
        // Boundaries that hold for a text starting or ending with a non-word character too.
        pattern = QStringLiteral("(?<!\\w)(?:") + pattern + QStringLiteral(")(?!\\w)");
    // With Unicode properties \w also covers letters outside ASCII, so the whole-word test holds
    // for accented names.
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, flags);
}

QList<qsizetype> FindOccurrences(const QString& text, const QRegularExpression& pattern)
{
    QList<qsizetype> positions;
    if (!pattern.isValid())
        return positions;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A pattern such as "x*" also matches between characters with length 0, which gives
        // nothing to show.
        if (match.capturedLength() > 0)
            positions << match.capturedStart();
    }
    return positions;
}

QString OccurrenceLine(const QString& text, qsizetype position)
{
    // A position equal to the size is accepted and means the end of the text.
    if (position < 0 || position > text.size())
        return {};
    auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    qsizetype start = position;
    // Both ends walk outward to the nearest CR or LF. In "ab\ncd" position 4 gives start 3 and end
    // 5, so the line is "cd".
    while (start > 0 && !isBreak(text.at(start - 1)))
        --start;
    qsizetype end = position;
    while (end < text.size() && !isBreak(text.at(end)))
        ++end;
    return text.mid(start, end - start).trimmed();
}

bool IsSearched(const SearchOptions& options, SearchKind kind)
{
    switch (kind) {
    case SearchKind::View:
        return options.views;
    case SearchKind::Procedure:
        return options.procedures;
    case SearchKind::Trigger:
        return options.triggers;
    }
    return false;
}

} // namespace tools
