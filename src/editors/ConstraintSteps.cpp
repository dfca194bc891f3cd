/*
 * Converts between a stored constraint, the dialog's edits and the compile steps that replace it.
 * EditsOfConstraint makes the starting edits, ConstraintEditsChanged compares them with the
 * user's, ConstraintEditsError looks for what is missing, and BuildConstraintSteps queues the drop
 * and the add. The page in the edits decides which fields count at each stage. The functions share
 * no state; the caller's sequence is the one thing they change.
 */
#include "ConstraintSteps.h"

#include "AutoIncrementTexts.h"
#include "LoadedTexts.h"

#include <QRegularExpression>

namespace editors {

namespace {

// RuleChoice produces this entry and ruleClause turns it back into an empty text, so both must use
// the same words.
const QString NoAction = QStringLiteral("NO ACTION");

// An empty answer means no clause. ConstraintEditsChanged compares through this too, so an empty
// rule and "NO ACTION" count as equal.
QString ruleClause(const QString& rule)
{
    const QString trimmed = rule.trimmed();
    return trimmed.compare(NoAction, Qt::CaseInsensitive) == 0 ? QString() : trimmed;
}

// Only CR and LF go; blanks stay, so the indentation of the first line survives.
QString trimLineBreaks(QString text)
{
    auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (!text.isEmpty() && isBreak(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBreak(text.back()))
        text.chop(1);
    return text;
}

// The USING clause that gives a re-added key its index back, and the name that index will have.
std::pair<model::KeyIndex, QString> keptKeyIndex(const ConstraintEdits& edits, const QString& name)
{
    const ConstraintIndex& kept = edits.keptIndex;
    // A name of the server's (an unnamed constraint's) or the constraint's own follows the constraint.
    const bool ownName = !kept.name.isEmpty() && kept.name != edits.oldName && !kept.name.startsWith(QLatin1String("RDB$"));
    // Renaming PK_A to PK_B turns an index PK_A into PK_B, while an index IX_OWN keeps its name.
    const QString index = ownName ? kept.name : name;
    // An ascending index that follows the constraint needs nothing stated, so the KeyIndex stays
    // empty. The name is still answered, because the description step needs it.
    if (!ownName && !kept.descending)
        return {{}, index};
    return {{index, kept.descending}, index};
}

} // namespace

QString ProposeKeyName(bool primary, const QString& primaryTemplate, const QString& table, const QStringList& existing)
{
    return ProposeName(primary ? primaryTemplate : QStringLiteral("UQ_[TableName]"), table, existing);
}

bool ConstraintEditsChanged(const ConstraintEdits& stored, const ConstraintEdits& edits)
{
    if (edits.page != stored.page || edits.name.trimmed() != stored.name.trimmed())
        return true;
    // Only the fields of the shown page are compared. Column lists are compared in order, so (A,
    // B) and (B, A) differ.
    switch (edits.page) {
    case ConstraintPage::Key: return edits.primary != stored.primary || edits.columns != stored.columns;
    case ConstraintPage::ForeignKey:
        return edits.columns != stored.columns || edits.referencedTable != stored.referencedTable
               || edits.referencedColumns != stored.referencedColumns
               || ruleClause(edits.updateRule) != ruleClause(stored.updateRule)
               || ruleClause(edits.deleteRule) != ruleClause(stored.deleteRule);
    case ConstraintPage::Check: return edits.checkText.trimmed() != stored.checkText.trimmed();
    }
    return true;
}

QString ConstraintEditsError(const ConstraintEdits& edits)
{
    // Texts are trimmed first, so blanks count as missing. On the check page a missing name is
    // reported before a missing expression.
    switch (edits.page) {
    case ConstraintPage::Key:
        return edits.name.trimmed().isEmpty() ? QStringLiteral("Primary Key Constraint must have a Name") : QString();
    case ConstraintPage::ForeignKey:
        return edits.name.trimmed().isEmpty() ? QStringLiteral("Foreign Key Constraint must have a Name") : QString();
    case ConstraintPage::Check:
        if (edits.name.trimmed().isEmpty())
            return QStringLiteral("Check Constraint must have a Name");
        return edits.checkText.trimmed().isEmpty() ? QStringLiteral("Check Constraint must contain an expression")
                                                   : QString();
    }
    return {};
}

QString BuildConstraintSteps(const ConstraintEdits& edits, model::TCompileSequence& sequence)
{
    sequence.ClearStatements();
    // The drop must come before the add: the new constraint may carry the same name, which the
    // server refuses while the old one exists.
    if (!edits.oldName.isEmpty())
        sequence.AddDropConstraint(edits.table, edits.oldName);
    const QString name = NameAsEdited(edits.oldName, edits.name);
    const auto [keyIndex, indexName] = keptKeyIndex(edits, name);
    // Called after the add, since the index exists again only then. A description that is not set
    // queues nothing. The init-capture copies indexName because C++17 does not let a lambda
    // capture a structured binding directly.
    const auto giveBackDescription = [&, indexName = indexName] {
        // The text as stored, line breaks and all: one line that holds them.
        if (!edits.oldName.isEmpty() && edits.keptIndex.description)
            sequence.AddDescription(indexName, model::ObjectKind::Index, {*edits.keptIndex.description});
    };
    switch (edits.page) {
    case ConstraintPage::Key:
        if (edits.primary)
            sequence.AddPrimaryKey(edits.table, name, edits.columns, keyIndex);
        else
            sequence.AddUniqueConstraint(edits.table, name, edits.columns, keyIndex);
        giveBackDescription();
        return (edits.primary ? QStringLiteral("Creating primary key for ")
                              : QStringLiteral("Creating unique constraint for "))
               + edits.table + QStringLiteral("...");
    case ConstraintPage::ForeignKey:
        sequence.AddForeignKey(edits.table, name, edits.referencedTable, edits.columns, edits.referencedColumns,
                               ruleClause(edits.updateRule), ruleClause(edits.deleteRule), keyIndex);
        giveBackDescription();
        return QStringLiteral("Creating foreign key for ") + edits.table + QStringLiteral("...");
    case ConstraintPage::Check:
        sequence.AddCheckConstraint(edits.table, name, edits.checkText);
        return QStringLiteral("Creating check constraint for ") + edits.table + QStringLiteral("...");
    }
    return {};
}

QString RuleChoice(const QString& storedRule)
{
    // Upper case matches the rule list's entries: " cascade " becomes "CASCADE".
    const QString rule = storedRule.trimmed().toUpper();
    return rule.isEmpty() || rule == QStringLiteral("RESTRICT") ? NoAction : rule;
}

QString StripCheckSource(const QString& source)
{
    static const QRegularExpression opening(QStringLiteral("^CHECK\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = trimLineBreaks(source);
    const QRegularExpressionMatch match = opening.match(text);
    // Both ends must match before either is cut. For "CHECK (A > 0)" the opening takes 7
    // characters and the last one is chopped, which leaves "A > 0".
    if (match.hasMatch() && text.endsWith(QLatin1Char(')'))) {
        text = text.mid(match.capturedLength());
        text.chop(1);
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // One line is kept even when it is blank. Whole lines are removed rather than leading blanks,
    // so the first line with text keeps its indentation.
    while (lines.size() > 1 && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    return trimLineBreaks(lines.join(QLatin1Char('\n')));
}

QString ProposeName(const QString& nameTemplate, const QString& table, const QStringList& existing)
{
    return UniqueObjectName(NameFromTemplate(nameTemplate, table, {}), existing);
}

bool IsSystemTableName(const QString& table)
{
    for (const char* prefix : {"RDB$", "MON$", "SEC$"})
        if (table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList ForeignTableChoices(const QStringList& tables)
{
    QStringList result;
    for (const QString& table : tables)
        if (!IsSystemTableName(table))
            result << table;
    return result;
}

// Both oldName and name start as the given name; the user edits name, and oldName still tells
// BuildConstraintSteps what to drop. keptIndex stays at its defaults here, so the caller has to
// fill it for an index name, direction or description to be given back.
ConstraintEdits EditsOfConstraint(const QString& name, const model::TjxConstraintInfo& constraint)
{
    ConstraintEdits edits;
    edits.table = constraint.tableName;
    edits.oldName = name;
    edits.name = name;
    edits.columns = constraint.columns;
    switch (constraint.kind) {
    case model::ConstraintKind::PrimaryKey:
    case model::ConstraintKind::Unique:
        edits.page = ConstraintPage::Key;
        edits.primary = constraint.kind == model::ConstraintKind::PrimaryKey;
        break;
    case model::ConstraintKind::ForeignKey:
        edits.page = ConstraintPage::ForeignKey;
        edits.referencedTable = constraint.referencedTable;
        edits.referencedColumns = constraint.referencedColumns;
        edits.updateRule = RuleChoice(constraint.updateRule);
        edits.deleteRule = RuleChoice(constraint.deleteRule);
        break;
    case model::ConstraintKind::Check:
        edits.page = ConstraintPage::Check;
        edits.checkText = StripCheckSource(constraint.checkSource);
        break;
    }
    return edits;
}

} // namespace editors
