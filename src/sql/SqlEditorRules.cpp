/*
 * Answers the SQL editor's questions from texts and values alone, with no state kept between
 * calls. GetStatementKind classes a text by its first words, and KindOfPreparedStatement corrects
 * that with the server's type and column count; TouchedObjectImage reads the leading words too,
 * for the explorer. Further helpers caption tabs, place the caret after an error, lay out the
 * performance report and check typed parameter values, where the editor chosen by
 * ParameterEditorFor decides which number test ParameterTextProblem applies.
 */
#include "SqlEditorRules.h"

#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>

namespace sql {

namespace {

// The leading words of a statement, upper-cased; comments and blanks are skipped, and the
// scan stops at the first token that is not a word.
QStringList leadingWords(const QString& text, int count)
{
    QStringList words;
    int i = 0;
    const int n = int(text.size());
    while (i < n && words.size() < count) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            // An unclosed comment swallows the rest, so the words found so far are the answer.
            i = end < 0 ? n : end + 2;
        } else if (c.isLetter() || c == u'_') {
            const int start = i;
            // Digits and "$" count inside a word but cannot start one, so RDB$X stays one word
            // while "(" or a quote ends the scan.
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == u'_' || text.at(i) == u'$'))
                ++i;
            words << text.mid(start, i - start).toUpper();
        } else {
            break;
        }
    }
    return words;
}

// The order is shared with the Creating and Dropping tables in GetStatementKind: a new word needs
// an entry at the same place in both.
const QStringList ObjectWords = {QStringLiteral("DOMAIN"),    QStringLiteral("EXCEPTION"), QStringLiteral("GENERATOR"),
                                 QStringLiteral("PROCEDURE"), QStringLiteral("TABLE"),     QStringLiteral("TRIGGER"),
                                 QStringLiteral("EXTERNAL")};

} // namespace

quint8 GetStatementKind(const QString& text)
{
    const QStringList words = leadingWords(text, 2);
    if (words.isEmpty())
        return StatementKind::Other;
    const QString& first = words.at(0);
    if (first == u"SELECT")
        return StatementKind::Select;
    if (first == u"INSERT")
        return StatementKind::Insert;
    if (first == u"UPDATE")
        return StatementKind::Update;
    if (first == u"DELETE")
        return StatementKind::Delete;
    const bool create = first == u"CREATE" || first == u"DECLARE";
    if (!create && first != u"DROP")
        return StatementKind::Other;
    if (words.size() < 2)
        return StatementKind::Other;
    const int index = int(ObjectWords.indexOf(words.at(1)));
    if (index < 0)
        return StatementKind::Other;
    // Kinds by position in ObjectWords: CREATE TABLE finds index 4 and gives 6, DROP TABLE gives
    // 7. DECLARE shares the first table with CREATE, and DROP GENERATOR gives 21 (Other), having
    // no kind of its own.
    static constexpr std::array<quint8, 7> Creating = {8, 10, 12, 0, 6, 3, 15};
    static constexpr std::array<quint8, 7> Dropping = {9, 11, 21, 2, 7, 5, 16};
    return create ? Creating[size_t(index)] : Dropping[size_t(index)];
}

quint8 IsProcedureOrTriggerText(const QString& text)
{
    QString flat = text.toUpper();
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    flat.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    // Sought anywhere in the text. CREATE OR ALTER PROCEDURE holds "ALTER PROCEDURE " but not
    // "CREATE PROCEDURE " and gives AlterProcedure; RECREATE PROCEDURE holds the latter and gives
    // CreateProcedure. Select stands for no head found.
    if (flat.contains(u"CREATE PROCEDURE "))
        return StatementKind::CreateProcedure;
    if (flat.contains(u"CREATE TRIGGER "))
        return StatementKind::CreateTrigger;
    if (flat.contains(u"ALTER PROCEDURE "))
        return StatementKind::AlterProcedure;
    if (flat.contains(u"ALTER TRIGGER "))
        return StatementKind::AlterTrigger;
    return StatementKind::Select;
}

bool NeedsPrecompile(const QString& text)
{
    // The search through the whole text runs only for kind Other, so a SELECT or INSERT that
    // merely quotes "create trigger " in a string is not taken for one.
    const quint8 kind = GetStatementKind(text);
    if (kind == StatementKind::CreateProcedure || kind == StatementKind::CreateTrigger)
        return true;
    // ALTER, CREATE OR ALTER and RECREATE lead with keywords the kind table does not know.
    return kind == StatementKind::Other && IsProcedureOrTriggerText(text) != StatementKind::Select;
}

// Select here means that rows come back, whatever the text leads with: an INSERT with RETURNING
// has columns and becomes Select, one without keeps its text kind.
quint8 KindOfPreparedStatement(quint8 textKind, fb::StatementType type, int columnCount)
{
    switch (type) {
    case fb::StatementType::Select:
    case fb::StatementType::SelectForUpdate:
        return StatementKind::Select;
    case fb::StatementType::ExecProcedure:
        // EXECUTE BLOCK with RETURNS and INSERT ... RETURNING describe output columns.
        return columnCount > 0 ? StatementKind::Select : textKind;
    case fb::StatementType::Insert:
    case fb::StatementType::Update:
    case fb::StatementType::Delete:
        return columnCount > 0 ? StatementKind::Select : textKind;
    default:
        return textKind == StatementKind::Select ? StatementKind::Other : textKind;
    }
}

int TouchedObjectImage(const QString& text)
{
    // Six words leave room for the longest heads handled below: in CREATE GLOBAL TEMPORARY TABLE
    // and CREATE OR ALTER TRIGGER the object is the fourth word. The optional pairs are taken off
    // to bring it to the front.
    QStringList words = leadingWords(text, 6);
    if (words.isEmpty())
        return 0;
    const QString verb = words.takeFirst();
    if (verb != u"CREATE" && verb != u"ALTER" && verb != u"DROP" && verb != u"RECREATE" && verb != u"DECLARE")
        return 0;
    if (words.size() >= 2 && words.at(0) == u"OR" && words.at(1) == u"ALTER")
        words.remove(0, 2);
    if (words.size() >= 2 && words.at(0) == u"GLOBAL" && words.at(1) == u"TEMPORARY")
        words.remove(0, 2);
    if (words.isEmpty())
        return 0;
    const QString& object = words.at(0);
    if (object == u"DOMAIN")
        return 1;
    if (object == u"TABLE")
        return 2;
    if (object == u"VIEW")
        return 3;
    if (object == u"PROCEDURE")
        return 4;
    if (object == u"TRIGGER")
        return 5;
    if (object == u"GENERATOR" || object == u"SEQUENCE")
        return 6;
    if (object == u"EXCEPTION")
        return 7;
    if (object == u"EXTERNAL")
        return 8;
    return 0;
}

void DropCatalogueCounters(model::TjxFetchList& counters, const QString& statement)
{
    // The name test is a plain search in the upper-cased text, which fits the upper-case system
    // names; a name inside a comment or string keeps its table too.
    const QString text = statement.toUpper();
    model::TjxFetchList kept;
    for (const model::TjxTableCounters& table : counters.tables()) {
        const QString& name = table.tableName;
        const bool system = name.startsWith(u"RDB$") || name.startsWith(u"MON$") || name.startsWith(u"SEC$");
        if (system && !text.contains(name))
            continue;
        kept.AddCounters(table.tableId, table.counts[0], table.counts[1], table.counts[2], table.counts[3],
                         table.counts[4]);
        // Relies on AddCounters having just put this table at the end of the list.
        kept.SetTableName(kept.Count() - 1, name);
    }
    counters = kept;
}

QString NewTabCaption(int number)
{
    // In a Qt tab text "&" makes the next character the shortcut, which works for a single digit
    // only.
    return number < 10 ? QStringLiteral("&") + QString::number(number) : QString::number(number);
}

// The index must be that of an existing tab once there are two or more captions. Selection moves
// to the left neighbour: deleting index 2 of 4 selects 1, deleting index 0 selects the new first
// tab.
QStringList CaptionsAfterDelete(const QStringList& captions, int index, int* selected)
{
    QStringList result = captions;
    if (result.size() < 2) {
        if (selected)
            *selected = 0;
        return {NewTabCaption(1)};
    }
    result.removeAt(index);
    for (int i = 0; i < result.size(); ++i) {
        bool number = false;
        const int value = result.at(i).toInt(&number);
        if (number && value != 0)
            result[i] = QString::number(i + 1);
    }
    if (selected)
        *selected = index == 0 ? 0 : std::min(index - 1, int(result.size()) - 1);
    return result;
}

namespace {

// The name a "Column unknown" or "Table unknown" message names: the next line's text, without
// the leading "-", the quotes and a trailing position.
QString unknownName(const QString& message, const QString& marker)
{
    const int at = int(message.indexOf(marker, 0, Qt::CaseInsensitive));
    if (at < 0)
        return {};
    // Works on the text behind the marker: a line break, "-T.NAME" and a further line lose the
    // outer blanks, the dash and the second line, which leaves NAME.
    QString rest = message.mid(at + marker.size()).left(255);
    rest = rest.trimmed();
    if (rest.startsWith(u'-'))
        rest = rest.mid(1);
    rest = rest.section(u'\n', 0, 0).trimmed();
    if (rest.size() >= 2 && rest.startsWith(u'"') && rest.endsWith(u'"'))
        rest = rest.mid(1, rest.size() - 2);
    // "ALIAS.NAME": the column is what the editor shows after the alias.
    return rest.section(u'.', -1).toUpper();
}

} // namespace

ErrorCaret LocateErrorPosition(const QString& message, const fb::ErrorPosition& position,
                               const QStringList& editorLines, int startLine, int startColumn)
{
    ErrorCaret caret;
    if (position.line > 0 && position.column > 0) {
        caret.line = position.line + startLine - 1;
        caret.column = position.line == 1 ? position.column + startColumn - 1 : position.column;
        caret.found = true;
        return caret;
    }
    bool columnMode = true;
    QString name = unknownName(message, QStringLiteral("Column unknown"));
    if (name.isEmpty()) {
        name = unknownName(message, QStringLiteral("Table unknown"));
        columnMode = false;
    }
    if (name.isEmpty())
        return caret;
    for (int i = 0; i < editorLines.size(); ++i) {
        const QString line = editorLines.at(i).toUpper();
        // A table name is looked for from the first line holding FROM onward, a column name from
        // the very first line; the first occurrence wins, even inside a longer word.
        if (!columnMode && line.contains(u"FROM"))
            columnMode = true;
        if (!columnMode)
            continue;
        const int at = int(line.indexOf(name));
        if (at >= 0) {
            caret.line = i + 1;
            caret.column = at + 1;
            caret.found = true;
            return caret;
        }
    }
    return caret;
}

// Both cuts and pads: width 5 turns "42" into three blanks and 42, and "1234567" into "12345", so
// a long value cannot push the report's borders apart.
QString FitField(const QString& text, int width)
{
    return text.left(width).rightJustified(width, u' ');
}

QString PerformanceReportText(const PerformanceReport& report)
{
    const QString dashes(48, u'-');
    QStringList lines;
    lines << QStringLiteral("Query Time") << dashes << QStringLiteral("Prepare       : ") + report.prepareTime
          << QStringLiteral("Execute       : ") + report.executeTime
          << QStringLiteral("Avg fetch time: ") + report.avgFetchTime << QString();
    lines << QStringLiteral("Memory") << dashes << QStringLiteral("Current: ") + report.currentMemory
          << QStringLiteral("Max    : ") + report.maxMemory << QStringLiteral("Buffers: ") + report.buffers << QString();
    lines << QStringLiteral("Operations") << dashes << QStringLiteral("Read   : ") + report.reads
          << QStringLiteral("Writes : ") + report.writes << QStringLiteral("Fetches: ") + report.fetches << QString();
    if (report.showPlan)
        lines << QStringLiteral("Plan:") << dashes << report.plan;
    if (!report.rows.isEmpty()) {
        const QString border =
            QStringLiteral("+--------------------------+-------+-----------+---------+---------+----------+");
        lines << QString() << QStringLiteral("Enchanced Info:") << border
              << QStringLiteral("|        Table Name        | Index | Non-Index | Updated | Deleted | Inserted |")
              << QStringLiteral("|                          | reads |   reads   |         |         |          |")
              << border;
        // Each width plus a blank on both sides fills its dashes in the border: 5 + 2 is 7, 9 + 2
        // is 11. A count missing from the row prints as blanks.
        static constexpr std::array<int, 5> Widths = {5, 9, 7, 7, 8};
        for (const PerformanceReportRow& row : report.rows) {
            QString line = u'|' + FitField(row.table, 26) + u'|';
            for (size_t i = 0; i < Widths.size(); ++i)
                line += u' ' + FitField(row.counts.value(int(i)), Widths[i]) + QStringLiteral(" |");
            lines << line;
        }
        lines << border;
    }
    return lines.join(u'\n') + u'\n';
}

int ParameterCaptionWidth(const QStringList& names, const QStringList& typeTexts,
                          const std::function<int(const QString&)>& textWidth)
{
    int width = 0;
    for (int i = 0; i < names.size(); ++i) {
        width = std::max(width, textWidth(names.at(i)));
        width = std::max(width, textWidth(u'(' + typeTexts.value(i) + u')'));
    }
    return width + 10;
}

ParameterEditor ParameterEditorFor(int fieldType)
{
    switch (fieldType) {
    case 7:
    case 8:
    case 16: return ParameterEditor::ExactNumber;
    case 10:
    case 11:
    case 27: return ParameterEditor::FloatNumber;
    case 12:
    case 13:
    case 35: return ParameterEditor::DateTime;
    case 14:
    case 37: return ParameterEditor::Text;
    case 23: return ParameterEditor::Boolean;
    default: return ParameterEditor::None;
    }
}

bool IsExactNumberText(const QString& text, int scale, bool complete)
{
    // The stored scale is negative: -2 allows "12.34" and "-.5" but not "12.345". With scale 0 the
    // pattern has no place for a point.
    const int decimals = std::max(0, -scale);
    const QString pattern = decimals == 0 ? QStringLiteral("[+-]?\\d*")
                                          : QStringLiteral("[+-]?\\d*(\\.\\d{0,%1})?").arg(decimals);
    if (!QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch())
        return false;
    // The pattern also accepts an empty text or a sign alone; a complete number must hold at least
    // one digit.
    return !complete || text.contains(QRegularExpression(QStringLiteral("\\d")));
}

std::optional<double> FloatParameterValue(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString ParameterTextProblem(ParameterEditor editor, const QString& text, int scale, const kito::NumberForm& form)
{
    // Converted once to the C form both number tests expect; a text the form cannot convert leaves
    // this empty and is refused by both number editors, while the message quotes it as typed.
    const std::optional<QString> number = form.toC(text);
    switch (editor) {
    case ParameterEditor::ExactNumber:
        if (number && IsExactNumberText(*number, scale, true))
            return {};
        return scale < 0 ? QStringLiteral("\"%1\" is not a number with at most %2 decimals.").arg(text).arg(-scale)
                         : QStringLiteral("\"%1\" is not a whole number.").arg(text);
    case ParameterEditor::FloatNumber:
        return number && FloatParameterValue(*number) ? QString() : QStringLiteral("\"%1\" is not a number.").arg(text);
    default: return {};
    }
}

} // namespace sql
