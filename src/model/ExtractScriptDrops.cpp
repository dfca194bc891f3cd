// The drop script: everything the catalogue holds, dropped in an order the server accepts in
// one pass (users before what they use: keys and triggers first, views before their tables).
#include "ExtractDependencyOrder.h"
#include "ExtractScriptWriter.h"

#include <QSet>
#include <algorithm>

namespace model {

namespace {

template <typename Objects, typename NameOf>
QStringList namesOf(const Objects& objects, NameOf nameOf)
{
    QStringList names;
    for (const auto& object : objects)
        names << nameOf(object);
    return names;
}

QStringList reversed(QStringList names)
{
    std::reverse(names.begin(), names.end());
    return names;
}

} // namespace

// Users before what they use, across both kinds: a view may read a procedure that another
// procedure reads through the view. Statements of one kind in a row share a section.
void ExtractScriptWriter::writeRoutineAndViewDrops()
{
    const QString viewTag = ExtractCatalogue::CrossViewTag;
    const QString routineTag = ExtractCatalogue::CrossRoutineTag;
    QMultiHash<QString, QString> dependencies = m_catalogue.crossDependencies;
    for (auto it = m_catalogue.viewDependencies.cbegin(); it != m_catalogue.viewDependencies.cend(); ++it)
        dependencies.insert(viewTag + it.key(), viewTag + it.value());
    for (auto it = m_catalogue.routineDependencies.cbegin(); it != m_catalogue.routineDependencies.cend(); ++it)
        dependencies.insert(routineTag + it.key(), routineTag + it.value());
    QStringList names;
    QSet<QString> functions;
    for (const ExtractRelation& view : m_catalogue.views)
        names << viewTag + view.name;
    for (const ExtractRoutine& routine : m_catalogue.routines) {
        names << routineTag + routine.name;
        if (routine.function)
            functions.insert(routine.name);
    }
    const QStringList order = reversed(ExtractDependencyOrder::sorted(names, dependencies));
    for (qsizetype start = 0; start < order.size();) {
        const bool views = order.at(start).startsWith(viewTag);
        QStringList statements;
        qsizetype end = start;
        for (; end < order.size() && order.at(end).startsWith(viewTag) == views; ++end) {
            const QString objectName = order.at(end).mid(viewTag.size());
            const QString verb = views                            ? QStringLiteral("DROP VIEW ")
                                 : functions.contains(objectName) ? QStringLiteral("DROP FUNCTION ")
                                                                  : QStringLiteral("DROP PROCEDURE ");
            statements << verb + name(objectName);
        }
        if (views)
            writeDrops(TExtractObject::Views, QStringLiteral("Droping Views"), statements);
        else
            writeDrops(TExtractObject::Procedures, QStringLiteral("Droping procedures"), statements);
        start = end;
    }
}

void ExtractScriptWriter::writeDropScript()
{
    auto statements = [this](const QString& verb, const QStringList& names) {
        QStringList result;
        for (const QString& objectName : names)
            result << verb + name(objectName);
        return result;
    };
    auto constraintDrops = [this](ConstraintKind kind) {
        QStringList result;
        for (const ExtractConstraint& constraint : m_catalogue.constraints)
            if (constraint.info.kind == kind)
                result << QStringLiteral("ALTER TABLE ") + name(constraint.info.tableName) + QStringLiteral(" DROP CONSTRAINT ")
                              + name(constraint.name);
        return result;
    };
    auto byName = [](const auto& object) { return object.name; };

    writeDrops(TExtractObject::ForeignKeys, QStringLiteral("Droping foreign keys"), constraintDrops(ConstraintKind::ForeignKey));
    QSet<QString> owned;
    for (const ExtractConstraint& constraint : m_catalogue.constraints)
        owned.insert(constraint.indexName);
    QStringList indices;
    for (const ExtractIndex& index : m_catalogue.indices)
        if (!owned.contains(index.name) && !index.name.startsWith(QLatin1String("RDB$")))
            indices << index.name;
    writeDrops(TExtractObject::Indices, QStringLiteral("Droping indexes"), statements(QStringLiteral("DROP INDEX "), indices));
    writeDrops(TExtractObject::PrimaryKeys, QStringLiteral("Droping primary keys"), constraintDrops(ConstraintKind::PrimaryKey));
    writeDrops(TExtractObject::Checks, QStringLiteral("Droping check constraints"), constraintDrops(ConstraintKind::Check));
    writeDrops(TExtractObject::Triggers, QStringLiteral("Droping triggers"),
               statements(QStringLiteral("DROP TRIGGER "), namesOf(m_catalogue.triggers, byName)));
    writeDrops(TExtractObject::Packages, QStringLiteral("Droping packages"),
               statements(QStringLiteral("DROP PACKAGE "), namesOf(m_catalogue.packages, byName)));
    writeRoutineAndViewDrops();
    writeDrops(TExtractObject::Tables, QStringLiteral("Droping Tables"),
               statements(QStringLiteral("DROP TABLE "), namesOf(m_catalogue.tables, byName)));
    writeDrops(TExtractObject::Domains, QStringLiteral("Droping domains"),
               statements(QStringLiteral("DROP DOMAIN "), namesOf(m_catalogue.domains, byName)));
    writeDrops(TExtractObject::Generators, QStringLiteral("Droping generators"),
               statements(QStringLiteral("DROP SEQUENCE "), namesOf(m_catalogue.generators, byName)));
    writeDrops(TExtractObject::Exceptions, QStringLiteral("Droping exceptions"),
               statements(QStringLiteral("DROP EXCEPTION "), namesOf(m_catalogue.exceptions, byName)));
    writeDrops(TExtractObject::UDFs, QStringLiteral("Droping UDFs"),
               statements(QStringLiteral("DROP EXTERNAL FUNCTION "),
                          namesOf(m_catalogue.externalFunctions, [](const ExtractExternalFunction& function) {
                              return function.info.name;
                          })));
    writeDrops(TExtractObject::Roles, QStringLiteral("Droping roles"),
               statements(QStringLiteral("DROP ROLE "), namesOf(m_catalogue.roles, byName)));
}

} // namespace model
