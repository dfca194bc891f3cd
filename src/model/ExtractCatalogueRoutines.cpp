// Procedures, functions, packages, triggers, generators, exceptions, roles, privileges and
// dependencies of the extraction catalogue.
#include "ExtractCatalogueReader.h"

#include "ExtractNameFormat.h"
#include "ExtractRowText.h"

#include <QSet>

namespace model {

namespace {

using namespace ExtractRowText;

} // namespace

void ExtractCatalogueReader::readProcedures(ExtractCatalogue& catalogue)
{
    QHash<QString, size_t> positions;
    forEachRow(QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE, RDB$DESCRIPTION FROM RDB$PROCEDURES "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL "
                              "ORDER BY RDB$PROCEDURE_NAME"),
               [&](const fb::Statement& row) {
                   ExtractRoutine routine;
                   routine.name = name(row, 0);
                   routine.source = text(row, 1);
                   routine.description = text(row, 2);
                   positions.insert(routine.name, catalogue.routines.size());
                   catalogue.routines.push_back(std::move(routine));
               });
    forEachRow(QStringLiteral(
                   "SELECT PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_NAME, PP.RDB$PARAMETER_TYPE, PP.RDB$FIELD_SOURCE, "
                   "PP.RDB$NULL_FLAG, PP.RDB$DEFAULT_SOURCE, CO.RDB$COLLATION_NAME, PP.RDB$PARAMETER_MECHANISM, "
                   "PP.RDB$RELATION_NAME, PP.RDB$FIELD_NAME, PP.RDB$DESCRIPTION "
                   "FROM RDB$PROCEDURE_PARAMETERS PP "
                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
                   "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = PP.RDB$COLLATION_ID "
                   "AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                   "WHERE PP.RDB$PACKAGE_NAME IS NULL AND COALESCE(PP.RDB$SYSTEM_FLAG, 0) = 0 "
                   "ORDER BY PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER"),
               [&](const fb::Statement& row) {
                   const auto it = positions.constFind(name(row, 0));
                   if (it == positions.cend())
                       return;
                   ExtractColumn parameter =
                       columnOn(name(row, 1), name(row, 3), number(row, 4) == 1, text(row, 5), name(row, 6));
                   parameter.typeOf = number(row, 7) == 1;
                   parameter.typeOfRelation = name(row, 8);
                   parameter.typeOfColumn = name(row, 9);
                   parameter.description = text(row, 10);
                   ExtractRoutine& routine = catalogue.routines[*it];
                   (number(row, 2) == 0 ? routine.inputs : routine.outputs).push_back(std::move(parameter));
               });
}

void ExtractCatalogueReader::readFunctions(ExtractCatalogue& catalogue)
{
    QHash<QString, ExtractExternalFunction> externals;
    QHash<QString, ExtractRoutine> routines;
    forEachRow(QStringLiteral("SELECT RDB$FUNCTION_NAME, RDB$MODULE_NAME, RDB$ENTRYPOINT, RDB$RETURN_ARGUMENT, "
                              "RDB$FUNCTION_SOURCE, RDB$DESCRIPTION, RDB$DETERMINISTIC_FLAG FROM RDB$FUNCTIONS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"),
               [&](const fb::Statement& row) {
                   const QString functionName = name(row, 0);
                   if (!row.isNull(1)) {
                       ExtractExternalFunction function;
                       function.info = {functionName, name(row, 2), name(row, 1), {}, number(row, 3), false, false, true};
                       function.description = text(row, 5);
                       externals.insert(functionName, function);
                       return;
                   }
                   ExtractRoutine routine;
                   routine.name = functionName;
                   routine.function = true;
                   routine.source = text(row, 4);
                   routine.description = text(row, 5);
                   routine.deterministic = number(row, 6) == 1;
                   routines.insert(functionName, routine);
               });
    forEachRow(QStringLiteral(
                   "SELECT FA.RDB$FUNCTION_NAME, FA.RDB$ARGUMENT_POSITION, FA.RDB$MECHANISM, FA.RDB$FIELD_TYPE, "
                   "FA.RDB$FIELD_SCALE, FA.RDB$FIELD_LENGTH, FA.RDB$FIELD_SUB_TYPE, FA.RDB$CHARACTER_LENGTH, "
                   "FA.RDB$FIELD_PRECISION, FA.RDB$ARGUMENT_NAME, FA.RDB$FIELD_SOURCE, FA.RDB$NULL_FLAG, "
                   "FA.RDB$DEFAULT_SOURCE, CO.RDB$COLLATION_NAME, FA.RDB$ARGUMENT_MECHANISM, FA.RDB$RELATION_NAME, "
                   "FA.RDB$FIELD_NAME, FA.RDB$DESCRIPTION FROM RDB$FUNCTION_ARGUMENTS FA "
                   "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = FA.RDB$FIELD_SOURCE "
                   "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = FA.RDB$COLLATION_ID "
                   "AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                   "WHERE FA.RDB$PACKAGE_NAME IS NULL "
                   "ORDER BY FA.RDB$FUNCTION_NAME, FA.RDB$ARGUMENT_POSITION"),
               [&](const fb::Statement& row) {
                   const QString functionName = name(row, 0);
                   if (auto it = externals.find(functionName); it != externals.end()) {
                       it->arguments.push_back({number(row, 1), number(row, 2), number(row, 3), number(row, 4),
                                                number(row, 5), number(row, 8), number(row, 6), number(row, 7)});
                       return;
                   }
                   auto it = routines.find(functionName);
                   if (it == routines.end())
                       return;
                   ExtractColumn argument =
                       columnOn(name(row, 9), name(row, 10), number(row, 11) == 1, text(row, 12), name(row, 13));
                   argument.typeOf = number(row, 14) == 1;
                   argument.typeOfRelation = name(row, 15);
                   argument.typeOfColumn = name(row, 16);
                   argument.description = text(row, 17);
                   (number(row, 1) == 0 ? it->outputs : it->inputs).push_back(std::move(argument));
               });
    for (const ExtractExternalFunction& function : std::as_const(externals))
        catalogue.externalFunctions.push_back(function);
    std::sort(catalogue.externalFunctions.begin(), catalogue.externalFunctions.end(),
              [](const auto& a, const auto& b) { return a.info.name < b.info.name; });
    for (const ExtractRoutine& routine : std::as_const(routines))
        catalogue.routines.push_back(routine);
    std::sort(catalogue.routines.begin(), catalogue.routines.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
}

void ExtractCatalogueReader::readPackages(ExtractCatalogue& catalogue)
{
    forEachRow(QStringLiteral("SELECT RDB$PACKAGE_NAME, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE, "
                              "RDB$DESCRIPTION FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                              "ORDER BY RDB$PACKAGE_NAME"),
               [&](const fb::Statement& row) {
                   catalogue.packages.push_back({name(row, 0), text(row, 1), text(row, 2), 0, text(row, 3)});
               });
}

void ExtractCatalogueReader::readTriggers(ExtractCatalogue& catalogue)
{
    forEachRow(QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                              "RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE, RDB$DESCRIPTION FROM RDB$TRIGGERS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$TRIGGER_NAME"),
               [&](const fb::Statement& row) {
                   TjxTriggerInfo trigger;
                   trigger.name = name(row, 0);
                   trigger.tableName = name(row, 1);
                   trigger.sequence = number(row, 2);
                   trigger.type = row.getInt64(3).value_or(0);
                   trigger.active = number(row, 4) != 1;
                   trigger.source = text(row, 5);
                   trigger.description = text(row, 6);
                   catalogue.triggers.push_back(std::move(trigger));
               });
}

void ExtractCatalogueReader::readSmallObjects(ExtractCatalogue& catalogue, bool generatorValues)
{
    forEachRow(QStringLiteral("SELECT RDB$GENERATOR_NAME, RDB$DESCRIPTION, RDB$INITIAL_VALUE, RDB$GENERATOR_INCREMENT "
                              "FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$GENERATOR_NAME"),
               [&](const fb::Statement& row) {
                   catalogue.generators.push_back({name(row, 0), {}, {}, 0, text(row, 1), row.getInt64(2).value_or(0),
                                                   row.getInt64(3).value_or(1)});
               });
    forEachRow(QStringLiteral("SELECT RDB$EXCEPTION_NAME, RDB$MESSAGE, RDB$DESCRIPTION FROM RDB$EXCEPTIONS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$EXCEPTION_NAME"),
               [&](const fb::Statement& row) {
                   catalogue.exceptions.push_back({name(row, 0), text(row, 1), {}, 0, text(row, 2)});
               });
    forEachRow(QStringLiteral("SELECT RDB$ROLE_NAME, RDB$DESCRIPTION FROM RDB$ROLES "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$ROLE_NAME"),
               [&](const fb::Statement& row) { catalogue.roles.push_back({name(row, 0), {}, {}, 0, text(row, 1)}); });
    if (!generatorValues)
        return;
    // A generator's value can only be asked for by its name in the statement text.
    for (ExtractNamedObject& generator : catalogue.generators)
        forEachRow(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE")
                       .arg(ExtractNameFormat::format(generator.name, m_dialect)),
                   [&](const fb::Statement& row) { generator.value = row.getInt64(0).value_or(0); });
}

void ExtractCatalogueReader::readGrants(ExtractCatalogue& catalogue)
{
    forEachRow(QStringLiteral("SELECT RDB$USER, RDB$USER_TYPE, RDB$GRANTOR, RDB$RELATION_NAME, RDB$OBJECT_TYPE, "
                              "RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$FIELD_NAME FROM RDB$USER_PRIVILEGES "
                              "ORDER BY RDB$USER, RDB$RELATION_NAME, RDB$PRIVILEGE, RDB$FIELD_NAME"),
               [&](const fb::Statement& row) {
                   ExtractGrant grant;
                   grant.grantee = name(row, 0);
                   grant.granteeType = number(row, 1);
                   grant.grantor = name(row, 2);
                   grant.objectName = name(row, 3);
                   grant.objectType = number(row, 4);
                   const QString privilege = name(row, 5);
                   grant.privilege = privilege.isEmpty() ? QChar() : privilege.front();
                   grant.grantOption = number(row, 6) > 0;
                   grant.fieldName = name(row, 7);
                   for (const QString& involved : {grant.grantee, grant.objectName})
                       for (const char* prefix : {"RDB$", "MON$", "SEC$", "SQL$"})
                           if (involved.startsWith(QLatin1String(prefix)))
                               return;
                   catalogue.grants.push_back(std::move(grant));
               });
}

void ExtractCatalogueReader::readDependencies(ExtractCatalogue& catalogue)
{
    QSet<QString> views;
    for (const ExtractRelation& view : catalogue.views)
        views.insert(view.name);
    // A view is a relation (type 0 or 1) to what depends on it; an expression column of a view
    // depends through its own field (type 3). Standalone routines only.
    forEachRow(QStringLiteral("SELECT DISTINCT COALESCE(RF.RDB$RELATION_NAME, D.RDB$DEPENDENT_NAME), "
                              "D.RDB$DEPENDED_ON_NAME, IIF(D.RDB$DEPENDENT_TYPE = 3, 1, D.RDB$DEPENDENT_TYPE), "
                              "D.RDB$DEPENDED_ON_TYPE FROM RDB$DEPENDENCIES D "
                              "LEFT JOIN RDB$RELATION_FIELDS RF ON D.RDB$DEPENDENT_TYPE = 3 "
                              "AND RF.RDB$FIELD_SOURCE = D.RDB$DEPENDENT_NAME "
                              "WHERE (D.RDB$DEPENDENT_TYPE IN (1, 3) AND D.RDB$DEPENDED_ON_TYPE IN (0, 1, 5, 15)) "
                              "OR (D.RDB$DEPENDENT_TYPE IN (5, 15) AND D.RDB$DEPENDED_ON_TYPE IN (0, 1, 5, 15) "
                              "AND D.RDB$PACKAGE_NAME IS NULL)"),
               [&](const fb::Statement& row) {
                   const QString dependent = name(row, 0);
                   const QString dependedOn = name(row, 1);
                   const bool viewDependent = number(row, 2) == 1;
                   if (viewDependent && !views.contains(dependent))
                       return;
                   const bool routineUsed = number(row, 3) == 5 || number(row, 3) == 15;
                   if (!routineUsed && !views.contains(dependedOn))
                       return;
                   if (viewDependent == !routineUsed) {
                       if (dependent != dependedOn)
                           (viewDependent ? catalogue.viewDependencies : catalogue.routineDependencies)
                               .insert(dependent, dependedOn);
                       return;
                   }
                   const QLatin1StringView dependentTag = viewDependent ? ExtractCatalogue::CrossViewTag
                                                                        : ExtractCatalogue::CrossRoutineTag;
                   const QLatin1StringView usedTag = routineUsed ? ExtractCatalogue::CrossRoutineTag
                                                                 : ExtractCatalogue::CrossViewTag;
                   catalogue.crossDependencies.insert(dependentTag + dependent, usedTag + dependedOn);
               });
}

} // namespace model
