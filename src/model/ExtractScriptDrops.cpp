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
    QSet<QString> functions;
    for (const ExtractRoutine& routine : m_catalogue.routines)
        if (routine.function)
            functions.insert(routine.name);
    QStringList routines;
    for (const QString& routineName :
         reversed(ExtractDependencyOrder::sorted(namesOf(m_catalogue.routines, byName), m_catalogue.routineDependencies)))
        routines << (functions.contains(routineName) ? QStringLiteral("DROP FUNCTION ") : QStringLiteral("DROP PROCEDURE "))
                        + name(routineName);
    writeDrops(TExtractObject::Procedures, QStringLiteral("Droping procedures"), routines);
    writeDrops(TExtractObject::Views, QStringLiteral("Droping Views"),
               statements(QStringLiteral("DROP VIEW "), reversed(ExtractDependencyOrder::sorted(
                                                            namesOf(m_catalogue.views, byName), m_catalogue.viewDependencies))));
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
