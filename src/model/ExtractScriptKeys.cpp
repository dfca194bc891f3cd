// Primary, unique and foreign keys, check constraints and indices.
#include "ExtractScriptWriter.h"
#include "Quoting.h"
#include "SqlTextRule.h"

#include <QSet>

#include <algorithm>

namespace model {

namespace {
const QString Eol = QStringLiteral("\r\n");

// Names the server made up (INTEG_n, RDB$...) are left for it to make up again.
bool isGeneratedName(const QString& name)
{
    // The test is a case-sensitive prefix match, so INTEG_12 counts as generated, and so does a
    // name such as INTEG_TOTAL that a user picked.
    return name.startsWith(QLatin1String("INTEG_")) || name.startsWith(QLatin1String("RDB$"));
}
} // namespace

// Gives an empty string when the server would build the same index unasked. For a constraint PK_A,
// an ascending index PK_A needs no clause, an index IDX_A gives " USING INDEX IDX_A", and a
// descending index PK_A gives " USING DESC INDEX PK_A". The leading space belongs to the clause
// because callers append it directly.
QString ExtractScriptWriter::usingIndexClause(const ExtractConstraint& constraint) const
{
    const bool ownName = !constraint.indexName.isEmpty() && !isGeneratedName(constraint.indexName)
                         && constraint.indexName != constraint.name;
    if (!ownName && !constraint.descendingIndex)
        return {};
    const QString clause = constraint.descendingIndex ? QStringLiteral(" USING DESC INDEX ") : QStringLiteral(" USING INDEX ");
    // A named constraint's index is named after it unless it was given a name of its own.
    return clause + name(ownName ? constraint.indexName : constraint.name);
}

// Covers check, primary and unique constraints; writeKeys sends foreign keys to foreignKeyText
// instead. Without a CONSTRAINT part the server picks the name itself when the script runs.
QString ExtractScriptWriter::keyText(const ExtractConstraint& constraint) const
{
    const TjxConstraintInfo& info = constraint.info;
    QString text = QStringLiteral("ALTER TABLE ") + name(info.tableName) + QStringLiteral(" ADD ");
    if (!isGeneratedName(constraint.name))
        text += QStringLiteral("CONSTRAINT ") + name(constraint.name) + QLatin1Char(' ');
    // A check returns early because it has neither columns nor an index. No CHECK keyword is added
    // here, so checkSource must bring its own.
    if (info.kind == ConstraintKind::Check)
        return text + followedBy(info.checkSource, QStringLiteral(";"), Eol) + Eol;
    QStringList columns;
    for (const QString& column : info.columns)
        columns << name(column);
    // Any kind other than PrimaryKey that gets this far is written as UNIQUE, so a new constraint
    // kind needs its own branch before this line.
    text += (info.kind == ConstraintKind::PrimaryKey ? QStringLiteral("PRIMARY KEY (") : QStringLiteral("UNIQUE ("))
            + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text + usingIndexClause(constraint) + QLatin1Char(';') + Eol;
}

// The order of the two column lists matters: the first local column refers to the first referenced
// column, and so on, so neither list may be sorted or filtered on its own.
QString ExtractScriptWriter::foreignKeyText(const ExtractConstraint& constraint) const
{
    const TjxConstraintInfo& info = constraint.info;
    QStringList columns;
    for (const QString& column : info.columns)
        columns << name(column);
    QStringList referenced;
    for (const QString& column : info.referencedColumns)
        referenced << name(column);
    QString text = QStringLiteral("ALTER TABLE ") + name(info.tableName) + QStringLiteral(" ADD ");
    if (!isGeneratedName(constraint.name))
        text += QStringLiteral("CONSTRAINT ") + name(constraint.name) + QLatin1Char(' ');
    text += QStringLiteral("FOREIGN KEY (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") REFERENCES ")
            + name(info.referencedTable) + QStringLiteral(" (") + referenced.join(QStringLiteral(", ")) + QLatin1Char(')');
    // RESTRICT is left out because it is what the server applies when no rule is given. A delete
    // rule CASCADE with an update rule RESTRICT yields only " ON DELETE CASCADE". Both rules have
    // to stand before the USING clause that is appended below.
    if (!info.deleteRule.isEmpty() && info.deleteRule != QLatin1String("RESTRICT"))
        text += QStringLiteral(" ON DELETE ") + info.deleteRule;
    if (!info.updateRule.isEmpty() && info.updateRule != QLatin1String("RESTRICT"))
        text += QStringLiteral(" ON UPDATE ") + info.updateRule;
    return text + usingIndexClause(constraint) + QLatin1Char(';') + Eol;
}

// Scans the whole constraint list and writes just the one kind asked for, so each of the four
// callers makes its own pass. The order within a kind is that of the catalogue.
void ExtractScriptWriter::writeKeys(TExtractObject kind, ConstraintKind constraintKind, const QString& comment)
{
    Section section{kind, sectionComment(comment)};
    bool first = true;
    for (const ExtractConstraint& constraint : m_catalogue.constraints) {
        if (constraint.info.kind != constraintKind)
            continue;
        writeObject(section, first, constraint.name,
                    constraintKind == ConstraintKind::ForeignKey ? foreignKeyText(constraint) : keyText(constraint));
    }
    // writeObject clears first when it writes the first match. If it is still true, no section was
    // opened, so no closing event may be sent.
    if (!first)
        endSection(kind);
}

void ExtractScriptWriter::writeChecks()
{
    writeKeys(TExtractObject::Checks, ConstraintKind::Check, QStringLiteral("Check constraints definition"));
}

void ExtractScriptWriter::writePrimaryKeys()
{
    writeKeys(TExtractObject::PrimaryKeys, ConstraintKind::PrimaryKey, QStringLiteral("Primary keys definition"));
}

void ExtractScriptWriter::writeUniqueKeys()
{
    writeKeys(TExtractObject::UniqueKeys, ConstraintKind::Unique, QStringLiteral("Unique keys definition"));
}

void ExtractScriptWriter::writeForeignKeys()
{
    writeKeys(TExtractObject::ForeignKeys, ConstraintKind::ForeignKey, QStringLiteral("Foreign keys definition"));
}

// An index on an expression that calls a routine is built once the routine has its body: on
// the empty declaration its keys would be wrong.
bool ExtractScriptWriter::isDeferredIndex(const ExtractIndex& index) const
{
    // The lookup uses the "I:" prefix plus the index name, and the values are the keys of what the
    // index uses. An index with no recorded dependencies gives an empty list, for which any_of
    // returns false, so it is not deferred.
    const QList<QString> used = m_catalogue.dependencies.values(ExtractCatalogue::key(QLatin1String("I:"), index.name));
    return std::any_of(used.begin(), used.end(), [](const QString& key) {
        return key.startsWith(QLatin1String("P:")) || key.startsWith(QLatin1String("F:"))
               || key.startsWith(QLatin1String("K:"));
    });
}

// An index that a constraint owns comes back with its constraint and is not created again.
void ExtractScriptWriter::writeIndices(bool deferred)
{
    QSet<QString> owned;
    for (const ExtractConstraint& constraint : m_catalogue.constraints)
        owned.insert(constraint.indexName);
    Section section{TExtractObject::Indices, sectionComment(QStringLiteral("Indices definition"))};
    bool first = true;
    for (const ExtractIndex& index : m_catalogue.indices) {
        if (owned.contains(index.name) || index.name.startsWith(QLatin1String("RDB$")))
            continue;
        // While no routine has been declared, late is false for each index, so the pass with
        // deferred false writes them all and the other writes none.
        const bool late = m_routinesDeclared && isDeferredIndex(index);
        if (late != deferred)
            continue;
        const TjxIndexInfo& info = index.info;
        QString text = QStringLiteral("CREATE ") + (info.unique ? QStringLiteral("UNIQUE ") : QString())
                       + (info.descending ? QStringLiteral("DESCENDING ") : QString()) + QStringLiteral("INDEX ")
                       + name(index.name) + QStringLiteral(" ON ") + name(info.tableName);
        // An empty column list marks an expression index. The expression goes in as stored, with
        // no parentheses added, so expressionSource must contain them.
        if (info.columns.isEmpty()) {
            text += QStringLiteral(" COMPUTED BY ") + info.expressionSource;
        } else {
            QStringList columns;
            for (const QString& column : info.columns)
                columns << name(column);
            text += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        text += QLatin1Char(';') + Eol;
        // The index is created first and then switched off. Both statements form one text, so the
        // events and the sink see them as a single object.
        if (!info.active)
            text += QStringLiteral("ALTER INDEX ") + name(index.name) + QStringLiteral(" INACTIVE;") + Eol;
        writeObject(section, first, index.name, text);
    }
    if (!first)
        endSection(section.kind);
}

} // namespace model
