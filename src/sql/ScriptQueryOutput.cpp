/*
 * Lays out a query's rows as a plain text table. The constructor fixes the column widths from the
 * statement's description, addRow formats each row to them, and both leave lines in a shared
 * buffer that take empties, so a long result can be written in pieces. finish comes last, as it
 * adds the row count.
 */
#include "ScriptQueryOutput.h"

#include "fb/Statement.h"
#include "kito/TextUtils.h"

namespace sql {

namespace {

constexpr int TextWidthLimit = 40;

QString withoutTrailingBlanks(QString line)
{
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

// The length is in bytes, the width in characters: a UTF8 column of 40 bytes is 10 wide.
int characterWidth(const fb::ColumnInfo& info)
{
    switch (info.subType & 0xFF) {
    case 3: // UNICODE_FSS
        return info.length / 3;
    case 4: // UTF8
        return info.length / 4;
    default:
        return info.length;
    }
}

// How wide a type's values are written; text and BLOBs wider than the limit are cut.
int typeWidth(const fb::ColumnInfo& info)
{
    switch (info.sqlType) {
    case SQL_SHORT:
        return info.scale < 0 ? 7 : 6;
    case SQL_LONG:
        return info.scale < 0 ? 12 : 11;
    case SQL_INT64:
        return info.scale < 0 ? 21 : 20;
    case SQL_FLOAT:
        return 14;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return 23;
    case SQL_TYPE_DATE:
        return 10;
    case SQL_TYPE_TIME:
        return 13;
    case SQL_TIMESTAMP:
        return 24;
    case SQL_BOOLEAN:
        return 7;
    case SQL_TEXT:
    case SQL_VARYING:
        return qBound(1, characterWidth(info), TextWidthLimit);
    default:
        return TextWidthLimit;
    }
}

bool isNumber(int sqlType)
{
    return sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64 || sqlType == SQL_FLOAT
           || sqlType == SQL_DOUBLE || sqlType == SQL_D_FLOAT;
}

} // namespace

ScriptQueryOutput::ScriptQueryOutput(const fb::Statement& statement, bool showRows) : m_showRows(showRows)
{
    if (!m_showRows)
        return;
    QStringList header, rule;
    for (int i = 0; i < statement.columnCount(); ++i) {
        const fb::ColumnInfo& info = statement.column(i);
        const QString name = info.alias.isEmpty() ? info.name : info.alias;
        Column column;
        // The heading is never cut: a CHAR(1) column named CODE is 4 wide.
        column.width = qMax(int(name.size()), typeWidth(info));
        column.alignRight = isNumber(info.sqlType);
        // Numbers, dates, times and booleans stay whole even when too wide, since a shortened one
        // could read as another value; the rest of the row then shifts right.
        column.cut = !column.alignRight && info.sqlType != SQL_TYPE_DATE && info.sqlType != SQL_TYPE_TIME
                     && info.sqlType != SQL_TIMESTAMP && info.sqlType != SQL_BOOLEAN;
        m_columns.append(column);
        header.append(column.alignRight ? name.rightJustified(column.width) : name.leftJustified(column.width));
        rule.append(QString(column.width, u'='));
    }
    m_lines.append(QString());
    m_lines.append(withoutTrailingBlanks(header.join(u' ')));
    m_lines.append(rule.join(u' '));
}

QString ScriptQueryOutput::cell(const Column& column, QString text) const
{
    // The ellipsis takes one place of the width: "<null>" in a column 4 wide becomes "<nu" and the
    // mark.
    if (column.cut && text.size() > column.width)
        text = text.left(column.width - 1) + QChar(0x2026);
    return column.alignRight ? text.rightJustified(column.width) : text.leftJustified(column.width);
}

void ScriptQueryOutput::addRow(const fb::Statement& statement)
{
    // Counted even when rows are not shown, since finish reports the number either way.
    ++m_rows;
    if (!m_showRows)
        return;
    QStringList cells;
    // Goes by the columns measured in the constructor, so the statement must still have that
    // layout.
    for (int i = 0; i < m_columns.size(); ++i) {
        const std::optional<QString> value = statement.getString(i);
        cells.append(cell(m_columns.at(i), value ? kito::VisibleControlCharacters(*value) : QStringLiteral("<null>")));
    }
    m_lines.append(withoutTrailingBlanks(cells.join(u' ')));
}

QString ScriptQueryOutput::take()
{
    // The text ends without a line break, so two pieces need one put between them.
    const QString text = m_lines.join(u'\n');
    m_lines.clear();
    return text;
}

QString ScriptQueryOutput::finish()
{
    if (m_showRows)
        m_lines.append(QString());
    m_lines.append(m_rows == 1 ? QStringLiteral("-- 1 row fetched") : QStringLiteral("-- %1 rows fetched").arg(m_rows));
    return take();
}

} // namespace sql
