/*
 * Rewrites a statement in one pass from left to right. At each position the scan first copies a
 * whole literal, quoted name or comment unchanged, and only then looks for a "?" or a ":name".
 * Every marker written to the text adds one entry to the name list, so an index in that list is
 * also the index of the marker. The lookup by name relies on this and on names being stored in
 * upper case.
 */
#include "fb/NamedParameters.h"

#include "fb/AlternativeQuote.h"

#include <QRegularExpression>

namespace fb {

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Statements that carry PSQL: their ":variable" texts are not parameters.
bool hasProceduralBody(const QString& sql)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(CREATE|ALTER|RECREATE|EXECUTE\\s+BLOCK|DECLARE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

// Index just past a literal, quoted name or comment starting at position, or position itself.
qsizetype skipInert(const QString& sql, qsizetype position)
{
    const QChar c = sql[position];
    const QChar next = position + 1 < sql.size() ? sql[position + 1] : QChar();
    // An opening is looked for only where the character before cannot belong to a name, so the
    // last letter of a longer word is not taken for the start of a literal.
    if (position == 0 || !isNameCharacter(sql[position - 1])) {
        if (const AlternativeQuoteOpening opening = alternativeQuoteOpening(sql, position)) {
            const qsizetype end = alternativeQuoteClose(sql, opening.closer, position + opening.size);
            return end < 0 ? sql.size() : end;
        }
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype end = position + 1;
        while (end < sql.size()) {
            if (sql[end] == c) {
                // In 'it''s' the two quotes in the middle are stepped over together, and only the
                // last one ends the literal. An unclosed literal runs to the end of the text.
                if (end + 1 < sql.size() && sql[end + 1] == c) {
                    end += 2; // a doubled quote stays inside
                    continue;
                }
                return end + 1;
            }
            ++end;
        }
        return sql.size();
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), position);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), position + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return position;
}

} // namespace

NamedParameters NamedParameters::parse(const QString& sql)
{
    NamedParameters result;
    if (hasProceduralBody(sql)) {
        result.sql = sql;
        return result;
    }
    result.sql.reserve(sql.size());
    qsizetype position = 0;
    while (position < sql.size()) {
        const qsizetype after = skipInert(sql, position);
        if (after != position) {
            result.sql += QStringView(sql).mid(position, after - position);
            position = after;
            continue;
        }
        const QChar c = sql[position];
        if (c == QLatin1Char('?')) {
            // The empty entry keeps names aligned with the markers: "a = :id AND b = ? AND c =
            // :Id" gives ID, an empty name and ID.
            result.names << QString();
            result.sql += c;
            ++position;
            continue;
        }
        // A digit after the colon starts no parameter, and neither does a colon directly behind a
        // name character, as in "a:b".
        const bool startsName = c == QLatin1Char(':') && position + 1 < sql.size()
                                && (sql[position + 1].isLetter() || sql[position + 1] == QLatin1Char('_'))
                                && (position == 0 || !isNameCharacter(sql[position - 1]));
        if (!startsName) {
            result.sql += c;
            ++position;
            continue;
        }
        qsizetype end = position + 1;
        while (end < sql.size() && isNameCharacter(sql[end]))
            ++end;
        result.names << sql.mid(position + 1, end - position - 1).toUpper();
        result.sql += QLatin1Char('?');
        position = end;
    }
    return result;
}

QList<int> NamedParameters::positionsOf(const QString& name) const
{
    // The key gets the same form as the stored names, so ":id" and "Id" both find ID. A name used
    // twice gives two positions, and an unknown one an empty list.
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    key = key.toUpper();
    QList<int> positions;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == key)
            positions << i;
    return positions;
}

} // namespace fb
