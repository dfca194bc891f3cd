// The drop script: everything the catalogue holds, dropped in an order the server accepts in
// one pass: keys, indices, checks and triggers first; routine bodies emptied so that routines
// calling each other can go; then views, routines, packages and tables with every user before
// what it uses, whatever their kinds; the rest last.
#include "ExtractDependencyOrder.h"
#include "ExtractScriptWriter.h"

#include <QSet>
#include <algorithm>

namespace model {

namespace {

const QString Eol = QStringLiteral("\r\n");

// Pairs the plain name, which the events receive, with the statement built from the formatted
// name. The statement has no semicolon yet; writeDrops adds it. nameOf lets the same code serve
// plain strings and objects that keep their name elsewhere, such as info.name.
template <typename Objects, typename NameOf>
ExtractScriptWriter::Drops dropsOf(const QString& verb, const Objects& objects, NameOf nameOf,
                                   const std::function<QString(const QString&)>& format)
{
    ExtractScriptWriter::Drops drops;
    for (const auto& object : objects)
        drops.push_back({nameOf(object), verb + format(nameOf(object))});
    return drops;
}

// Procedures, functions and packages count as routines here, because a call into a package can
// hold up a drop just as a direct call can.
bool isRoutineKey(const QString& key)
{
    return key.startsWith(QLatin1String("P:")) || key.startsWith(QLatin1String("F:"))
           || key.startsWith(QLatin1String("K:"));
}

} // namespace

// Routines that call other routines get an empty body first, so that a cycle of calls holds
// nothing back.
void ExtractScriptWriter::writeRoutineEmptying()
{
    // The statements are collected first, so that the caption and the SET TERM pair are written
    // only if some routine needs emptying.
    QString text;
    for (const ExtractRoutine& routine : m_catalogue.routines) {
        // A routine that uses relations but no other routine keeps its body; the drop order alone
        // is enough for it. A procedure with outputs gets SUSPEND in its empty body so that it
        // stays selectable for whatever still selects from it.
        const QList<QString> used = m_catalogue.dependencies.values(routineKey(routine));
        if (std::any_of(used.begin(), used.end(), isRoutineKey))
            text += routineHeader(routine, QStringLiteral("ALTER"))
                    + (!routine.function && !routine.outputs.empty() ? QStringLiteral("BEGIN SUSPEND; END")
                                                                     : QStringLiteral("BEGIN END"))
                    + Eol + QLatin1Char('^') + Eol + Eol;
    }
    if (text.isEmpty())
        return;
    // The bodies contain semicolons, so the terminator is ^ while they run and goes back to the
    // semicolon afterwards, which the following DROP statements end with.
    m_sink(sectionComment(QStringLiteral("Emptying procedures")) + QStringLiteral("SET TERM ^ ;") + Eol + text
           + QStringLiteral("SET TERM ; ^") + Eol + Eol);
}

// Views, routines, packages and tables: each user before what it uses. After the emptying a
// routine still uses the relations its parameters take their types from.
void ExtractScriptWriter::writeRelationAndRoutineDrops()
{
    // keys holds the creation order and statements finds the DROP text again after sorting. The
    // kind prefix keeps objects of different kinds with the same name apart.
    QStringList keys;
    QHash<QString, QString> statements;
    auto add = [&](QLatin1StringView kind, const QString& objectName, const QString& verb) {
        keys << ExtractCatalogue::key(kind, objectName);
        statements.insert(keys.last(), verb + name(objectName));
    };
    // In creation order; the drops go the other way, so unrelated views go before tables.
    for (const ExtractRelation& table : m_catalogue.tables)
        add(QLatin1String("T:"), table.name, QStringLiteral("DROP TABLE "));
    for (const ExtractRoutine& routine : m_catalogue.routines)
        add(routine.function ? QLatin1String("F:") : QLatin1String("P:"), routine.name,
            routine.function ? QStringLiteral("DROP FUNCTION ") : QStringLiteral("DROP PROCEDURE "));
    for (const ExtractNamedObject& package : m_catalogue.packages)
        add(QLatin1String("K:"), package.name, QStringLiteral("DROP PACKAGE "));
    // Views are added last to first because the whole order is reversed later: unrelated views V1
    // and V2 enter as V2, V1 and are dropped as V1, V2. The signed index lets the loop end below
    // zero and skips an empty list.
    for (int i = int(m_catalogue.views.size()) - 1; i >= 0; --i)
        add(QLatin1String("V:"), m_catalogue.views[size_t(i)].name, QStringLiteral("DROP VIEW "));

    // The catalogue's dependencies are copied with users brought to the level of whole objects,
    // since columns are not dropped on their own.
    QMultiHash<QString, QString> uses;
    for (auto it = m_catalogue.dependencies.cbegin(); it != m_catalogue.dependencies.cend(); ++it) {
        QString user = it.key();
        // A C: key names a column as table, separator, column. The table part becomes the user, so
        // whatever a column needs is dropped after its table.
        if (user.startsWith(QLatin1String("C:")))
            user = ExtractCatalogue::key(QLatin1String("T:"), user.mid(2).section(ExtractCatalogue::ColumnSeparator, 0, 0));
        // A table whose column uses the same table would depend on itself; such an entry says
        // nothing about the order.
        if (user != it.value())
            uses.insert(user, it.value());
    }
    for (const ExtractRoutine& routine : m_catalogue.routines)
        for (const auto* parameters : {&routine.inputs, &routine.outputs})
            for (const ExtractColumn& parameter : *parameters)
                if (!parameter.typeOfRelation.isEmpty()) {
                    // The type reference does not tell whether the relation is a table or a view,
                    // so both keys are entered. The one that is not among the keys is ignored by
                    // sorted.
                    uses.insert(routineKey(routine), ExtractCatalogue::key(QLatin1String("T:"), parameter.typeOfRelation));
                    uses.insert(routineKey(routine), ExtractCatalogue::key(QLatin1String("V:"), parameter.typeOfRelation));
                }
    // sorted puts used objects first, and the reversal puts users first: for a view V on table T
    // it gives T, V, and the script drops V, then T.
    QStringList order = ExtractDependencyOrder::sorted(keys, uses);
    std::reverse(order.begin(), order.end());

    // Function keys fall through to Procedures together with procedure keys, so both kinds share a
    // section.
    auto sectionOf = [](const QString& key) {
        return key.startsWith(QLatin1String("V:"))   ? TExtractObject::Views
               : key.startsWith(QLatin1String("T:")) ? TExtractObject::Tables
               : key.startsWith(QLatin1String("K:")) ? TExtractObject::Packages
                                                     : TExtractObject::Procedures;
    };
    // Neighbours of the same kind form one section. The dependency order comes first, so a kind
    // can return: view, procedure, view, table gives four sections. The inner loop takes at least
    // the object at start, so the outer loop moves on.
    for (qsizetype start = 0; start < order.size();) {
        const TExtractObject kind = sectionOf(order.at(start));
        Drops drops;
        qsizetype end = start;
        // mid(2) cuts the two-character kind prefix and leaves the name for the events.
        for (; end < order.size() && sectionOf(order.at(end)) == kind; ++end)
            drops.push_back({order.at(end).mid(2), statements.value(order.at(end))});
        const QString caption = kind == TExtractObject::Views      ? QStringLiteral("Droping Views")
                                : kind == TExtractObject::Tables   ? QStringLiteral("Droping Tables")
                                : kind == TExtractObject::Packages ? QStringLiteral("Droping packages")
                                                                   : QStringLiteral("Droping procedures");
        writeDrops(kind, caption, drops);
        start = end;
    }
}

// The order of the calls is what makes the script run in one pass; moving one can leave an object
// in use when its DROP comes. writeDrops writes nothing for an empty list, so kinds the database
// lacks leave no caption.
void ExtractScriptWriter::writeDropScript()
{
    const auto format = [this](const QString& objectName) { return name(objectName); };
    // Picks the constraints of one kind, so that foreign keys can go well before the primary keys
    // they may refer to.
    auto constraintDrops = [this](ConstraintKind kind) {
        Drops result;
        for (const ExtractConstraint& constraint : m_catalogue.constraints)
            if (constraint.info.kind == kind)
                result.push_back({constraint.name, QStringLiteral("ALTER TABLE ") + name(constraint.info.tableName)
                                                       + QStringLiteral(" DROP CONSTRAINT ") + name(constraint.name)});
        return result;
    };
    auto byName = [](const auto& object) { return object.name; };

    writeDrops(TExtractObject::ForeignKeys, QStringLiteral("Droping foreign keys"), constraintDrops(ConstraintKind::ForeignKey));
    // An index that backs a constraint cannot be dropped with DROP INDEX; it goes with its
    // constraint. Names starting with RDB$ are left out as well.
    QSet<QString> owned;
    for (const ExtractConstraint& constraint : m_catalogue.constraints)
        owned.insert(constraint.indexName);
    QStringList indices;
    for (const ExtractIndex& index : m_catalogue.indices)
        if (!owned.contains(index.name) && !index.name.startsWith(QLatin1String("RDB$")))
            indices << index.name;
    writeDrops(TExtractObject::Indices, QStringLiteral("Droping indexes"),
               dropsOf(QStringLiteral("DROP INDEX "), indices, [](const QString& index) { return index; }, format));
    writeDrops(TExtractObject::PrimaryKeys, QStringLiteral("Droping primary keys"), constraintDrops(ConstraintKind::PrimaryKey));
    writeDrops(TExtractObject::Checks, QStringLiteral("Droping check constraints"), constraintDrops(ConstraintKind::Check));
    // The checks go now, the domains themselves only after the tables and routines, whose columns
    // and parameters may still have them as their type.
    Drops domainChecks;
    for (const ExtractDomain& domain : m_catalogue.domains)
        if (hasDeferredCheck(domain))
            domainChecks.push_back({domain.name, QStringLiteral("ALTER DOMAIN ") + name(domain.name)
                                                     + QStringLiteral(" DROP CONSTRAINT")});
    writeDrops(TExtractObject::Domains, QStringLiteral("Droping domain checks"), domainChecks);
    writeDrops(TExtractObject::Triggers, QStringLiteral("Droping triggers"),
               dropsOf(QStringLiteral("DROP TRIGGER "), m_catalogue.triggers, byName, format));
    // Emptying must come before the routine drops: in a cycle of calls no order would satisfy the
    // server while the bodies still refer to each other.
    writeRoutineEmptying();
    writeRelationAndRoutineDrops();
    writeDrops(TExtractObject::Domains, QStringLiteral("Droping domains"),
               dropsOf(QStringLiteral("DROP DOMAIN "), m_catalogue.domains, byName, format));
    writeDrops(TExtractObject::Generators, QStringLiteral("Droping generators"),
               dropsOf(QStringLiteral("DROP SEQUENCE "), m_catalogue.generators, byName, format));
    writeDrops(TExtractObject::Exceptions, QStringLiteral("Droping exceptions"),
               dropsOf(QStringLiteral("DROP EXCEPTION "), m_catalogue.exceptions, byName, format));
    writeDrops(TExtractObject::UDFs, QStringLiteral("Droping UDFs"),
               dropsOf(QStringLiteral("DROP EXTERNAL FUNCTION "), m_catalogue.externalFunctions,
                       [](const ExtractExternalFunction& function) { return function.info.name; }, format));
    writeDrops(TExtractObject::Roles, QStringLiteral("Droping roles"),
               dropsOf(QStringLiteral("DROP ROLE "), m_catalogue.roles, byName, format));
    // Collations follow domains and tables, which may name them in a COLLATE clause. The events
    // see them under the Domains code, like the domain checks.
    writeDrops(TExtractObject::Domains, QStringLiteral("Droping collations"),
               dropsOf(QStringLiteral("DROP COLLATION "), m_catalogue.collations, byName, format));
}

} // namespace model
