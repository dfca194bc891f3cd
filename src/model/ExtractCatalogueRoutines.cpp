// Procedures, functions, packages, triggers, generators, exceptions, roles, privileges and
// dependencies of the extraction catalogue.
#include "ExtractCatalogueReader.h"

#include "ExtractNameFormat.h"
#include "ExtractRowText.h"

#include "ServerType.h"

#include <QSet>

namespace model {

namespace {

using namespace ExtractRowText;

} // namespace

// Works in two passes: the first query creates the routines, the second attaches parameters to
// them through a map from name to position in catalogue.routines. Positions are kept instead of
// pointers because appending may move the elements. They hold only inside this method, since
// readFunctions sorts the same list afterwards.
void ExtractCatalogueReader::readProcedures(ExtractCatalogue& catalogue)
{
    QHash<QString, size_t> positions;
    // COALESCE counts a null system flag as a user object. Routines inside packages are left out
    // here because the package source carries them.
    forEachRow(QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE, RDB$DESCRIPTION FROM RDB$PROCEDURES "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL "
                              "ORDER BY RDB$PROCEDURE_NAME"),
               [&](const fb::Statement& row) {
                   ExtractRoutine routine;
                   routine.name = name(row, 0);
                   routine.source = text(row, 1);
                   routine.description = text(row, 2);
                   // Taken before the push, so the current size is exactly the index the new
                   // routine will get.
                   positions.insert(routine.name, catalogue.routines.size());
                   catalogue.routines.push_back(std::move(routine));
               });
    // Collation ids are unique only within a character set, so the join needs both ids; matching
    // the collation id alone would multiply the parameter rows. The sort by parameter type and
    // number lets the callback append in declaration order without sorting again.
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
                   // A parameter whose procedure the first query did not return is dropped, not
                   // given a routine of its own.
                   const auto it = positions.constFind(name(row, 0));
                   if (it == positions.cend())
                       return;
                   ExtractColumn parameter =
                       columnOn(name(row, 1), name(row, 3), number(row, 4) == 1, text(row, 5), name(row, 6));
                   // Mechanism 1 marks a TYPE OF declaration. The relation and field names tell
                   // the TYPE OF COLUMN form from TYPE OF a domain.
                   parameter.typeOf = number(row, 7) == 1;
                   parameter.typeOfRelation = name(row, 8);
                   parameter.typeOfColumn = name(row, 9);
                   followColumnCollation(parameter, name(row, 6));
                   parameter.description = text(row, 10);
                   // Parameter type 0 is an input and 1 an output. As rows arrive sorted, both
                   // lists end up in their declared order.
                   ExtractRoutine& routine = catalogue.routines[*it];
                   (number(row, 2) == 0 ? routine.inputs : routine.outputs).push_back(std::move(parameter));
               });
}

// Sorts functions into two kinds, external ones bound to a library module and PSQL ones, and holds
// both in hashes by name so that each argument row can find its owner. Only when all arguments are
// in place are they copied into the catalogue.
void ExtractCatalogueReader::readFunctions(ExtractCatalogue& catalogue)
{
    QHash<QString, ExtractExternalFunction> externals;
    QHash<QString, ExtractRoutine> routines;
    forEachRow(QStringLiteral("SELECT RDB$FUNCTION_NAME, RDB$MODULE_NAME, RDB$ENTRYPOINT, RDB$RETURN_ARGUMENT, "
                              "RDB$FUNCTION_SOURCE, RDB$DESCRIPTION, RDB$DETERMINISTIC_FLAG FROM RDB$FUNCTIONS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"),
               [&](const fb::Statement& row) {
                   const QString functionName = name(row, 0);
                   // A module name is what makes a function external. Such a function has no PSQL
                   // source, so the routine fields below do not apply to it.
                   if (!row.isNull(1)) {
                       ExtractExternalFunction function;
                       // The values are positional: name, entry point, module, then the position
                       // of the argument that serves as the return value. The select lists module
                       // before entry point, so the column numbers here run 2, 1.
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
    // The joins are all outer joins, unlike the procedure query: an external argument is described
    // by the type columns of its own row and must not be lost when it has no domain.
    forEachRow(QStringLiteral(
                   "SELECT FA.RDB$FUNCTION_NAME, FA.RDB$ARGUMENT_POSITION, FA.RDB$MECHANISM, FA.RDB$FIELD_TYPE, "
                   "FA.RDB$FIELD_SCALE, FA.RDB$FIELD_LENGTH, FA.RDB$FIELD_SUB_TYPE, FA.RDB$CHARACTER_LENGTH, "
                   "FA.RDB$FIELD_PRECISION, FA.RDB$ARGUMENT_NAME, FA.RDB$FIELD_SOURCE, FA.RDB$NULL_FLAG, "
                   "FA.RDB$DEFAULT_SOURCE, CO.RDB$COLLATION_NAME, FA.RDB$ARGUMENT_MECHANISM, FA.RDB$RELATION_NAME, "
                   "FA.RDB$FIELD_NAME, FA.RDB$DESCRIPTION, CS.RDB$CHARACTER_SET_NAME FROM RDB$FUNCTION_ARGUMENTS FA "
                   "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = FA.RDB$FIELD_SOURCE "
                   "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = FA.RDB$CHARACTER_SET_ID "
                   "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = FA.RDB$COLLATION_ID "
                   "AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                   "WHERE FA.RDB$PACKAGE_NAME IS NULL "
                   "ORDER BY FA.RDB$FUNCTION_NAME, FA.RDB$ARGUMENT_POSITION"),
               [&](const fb::Statement& row) {
                   const QString functionName = name(row, 0);
                   // External functions are looked up first; the early return keeps their
                   // arguments out of the domain-based path below.
                   if (auto it = externals.find(functionName); it != externals.end()) {
                       // Precision is column 8 but comes before sub-type and character length,
                       // columns 6 and 7, because the argument record wants that order. Changing
                       // the select list means checking these numbers one by one.
                       it->arguments.push_back({number(row, 1), number(row, 2), number(row, 3), number(row, 4),
                                                number(row, 5), number(row, 8), number(row, 6), number(row, 7)});
                       const auto type = ServerType(number(row, 3));
                       const bool textual = type == ServerType::Char || type == ServerType::VarChar
                                            || type == ServerType::CString;
                       // An entry is added for non-textual arguments too, as an empty string, so
                       // that argumentCharsets keeps the same indexes as arguments. For an INTEGER
                       // followed by a VARCHAR the list is an empty string and then the character
                       // set name.
                       it->argumentCharsets << (textual ? name(row, 18) : QString());
                       return;
                   }
                   auto it = routines.find(functionName);
                   // Arguments of a function that is in neither hash are ignored.
                   if (it == routines.end())
                       return;
                   ExtractColumn argument =
                       columnOn(name(row, 9), name(row, 10), number(row, 11) == 1, text(row, 12), name(row, 13));
                   argument.typeOf = number(row, 14) == 1;
                   argument.typeOfRelation = name(row, 15);
                   argument.typeOfColumn = name(row, 16);
                   followColumnCollation(argument, name(row, 13));
                   // In a PSQL function position 0 is the result, so it goes to outputs, while
                   // positions from 1 on are inputs. A function with two parameters therefore ends
                   // with one output and two inputs.
                   argument.description = text(row, 17);
                   (number(row, 1) == 0 ? it->outputs : it->inputs).push_back(std::move(argument));
               });
    for (const ExtractExternalFunction& function : std::as_const(externals))
        catalogue.externalFunctions.push_back(function);
    // A QHash iterates in no dependable order, so without this sort the same database could give
    // its functions in a different order on each run.
    std::sort(catalogue.externalFunctions.begin(), catalogue.externalFunctions.end(),
              [](const auto& a, const auto& b) { return a.info.name < b.info.name; });
    for (const ExtractRoutine& routine : std::as_const(routines))
        catalogue.routines.push_back(routine);
    // The sort runs over the whole list, so procedures already read are merged with the functions
    // by name. Any index into catalogue.routines taken before this point is no longer valid.
    std::sort(catalogue.routines.begin(), catalogue.routines.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
}

// Collects the descriptions of procedures and functions inside packages. The readers of standalone
// routines skip these, and the package source does not contain descriptions, so they are kept in a
// list of their own.
void ExtractCatalogueReader::readPackagedDescriptions(ExtractCatalogue& catalogue)
{
    for (const bool function : {false, true}) {
        const QString table = function ? QStringLiteral("RDB$FUNCTIONS") : QStringLiteral("RDB$PROCEDURES");
        const QString column = function ? QStringLiteral("RDB$FUNCTION_NAME") : QStringLiteral("RDB$PROCEDURE_NAME");
        // Only the fixed system names chosen just above are put into the text. Rows without a
        // description are filtered out by the query, so each entry has something to write.
        forEachRow(QStringLiteral("SELECT RDB$PACKAGE_NAME, %1, RDB$DESCRIPTION FROM %2 "
                                  "WHERE RDB$PACKAGE_NAME IS NOT NULL AND RDB$DESCRIPTION IS NOT NULL "
                                  "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2")
                       .arg(column, table),
                   [&](const fb::Statement& row) {
                       catalogue.packagedDescriptions.push_back({name(row, 0), name(row, 1), function, text(row, 2)});
                   });
    }
}

void ExtractCatalogueReader::readPackages(ExtractCatalogue& catalogue)
{
    readPackagedDescriptions(catalogue);
    forEachRow(QStringLiteral("SELECT RDB$PACKAGE_NAME, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE, "
                              "RDB$DESCRIPTION FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                              "ORDER BY RDB$PACKAGE_NAME"),
               [&](const fb::Statement& row) {
                   // The initialiser is positional, so a field added in the middle of the record
                   // would shift the description into the wrong place.
                   catalogue.packages.push_back({name(row, 0), text(row, 1), text(row, 2), 0, text(row, 3)});
               });
}

void ExtractCatalogueReader::readTriggers(ExtractCatalogue& catalogue)
{
    // The flag filter also removes the triggers the server generates for CHECK and foreign key
    // constraints, which carry a non-zero flag. Database and DDL triggers do pass; they belong to
    // no table, so their relation name is null.
    forEachRow(QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                              "RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE, RDB$DESCRIPTION FROM RDB$TRIGGERS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$TRIGGER_NAME"),
               [&](const fb::Statement& row) {
                   TjxTriggerInfo trigger;
                   trigger.name = name(row, 0);
                   trigger.tableName = name(row, 1);
                   trigger.sequence = number(row, 2);
                   // Read as 64 bits because the type of a DDL trigger is a mask with a bit for
                   // each kind of statement, which can go beyond 32 bits.
                   trigger.type = row.getInt64(3).value_or(0);
                   // The column stores inactivity, so the sense is turned round here: 1 means
                   // inactive.
                   trigger.active = number(row, 4) != 1;
                   trigger.source = text(row, 5);
                   trigger.description = text(row, 6);
                   catalogue.triggers.push_back(std::move(trigger));
               });
}

void ExtractCatalogueReader::readSmallObjects(ExtractCatalogue& catalogue, bool generatorValues)
{
    // Generators behind identity columns have a non-zero system flag and so do not appear here;
    // readIdentityValues deals with those. A null initial value is taken as 0 and a null increment
    // as 1.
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
    // Everything below runs only when values are wanted, so a new kind of object has to be read
    // above this line. GEN_ID with a step of 0 returns the current value without moving the
    // generator, and RDB$DATABASE is used because it has exactly one row.
    if (!generatorValues)
        return;
    // A generator's value can only be asked for by its name in the statement text.
    for (ExtractNamedObject& generator : catalogue.generators)
        forEachRow(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE")
                       .arg(ExtractNameFormat::format(generator.name, m_dialect)),
                   [&](const fb::Statement& row) { generator.value = row.getInt64(0).value_or(0); });
}

// Asks for the current value of the generator behind each identity column. It needs
// catalogue.tables and m_identityGenerators to be filled beforehand; with either empty it runs no
// query.
void ExtractCatalogueReader::readIdentityValues(ExtractCatalogue& catalogue)
{
    // The pointers refer to elements of catalogue.tables, so no table may be added or removed
    // while this map is in use.
    QHash<QString, ExtractRelation*> tables;
    for (ExtractRelation& table : catalogue.tables)
        tables.insert(table.name, &table);
    // The key is the generator's name and the value is the pair of table and column it feeds.
    for (auto it = m_identityGenerators.cbegin(); it != m_identityGenerators.cend(); ++it) {
        ExtractRelation* table = tables.value(it->first);
        // An identity generator of a relation that is not among the catalogue's tables is passed
        // over.
        if (!table)
            continue;
        for (ExtractColumn& column : table->columns) {
            if (column.name != it->second)
                continue;
            forEachRow(QStringLiteral("SELECT GEN_ID(") + ExtractNameFormat::format(it.key(), 3)
                           + QStringLiteral(", 0) FROM RDB$DATABASE"),
                       [&](const fb::Statement& row) { column.identityValue = row.getInt64(0); });
        }
    }
}

void ExtractCatalogueReader::readOwners(ExtractCatalogue& catalogue)
{
    // A flat list of pairs: a system table, then the column that holds the object's name. Entries
    // must be added two at a time, as the loop below steps by 2. Views need no pair of their own
    // because they are stored in RDB$RELATIONS with the tables.
    const char* const sources[] = {"RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$PROCEDURES", "RDB$PROCEDURE_NAME",
                                   "RDB$FUNCTIONS", "RDB$FUNCTION_NAME", "RDB$PACKAGES", "RDB$PACKAGE_NAME",
                                   "RDB$GENERATORS", "RDB$GENERATOR_NAME", "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME",
                                   "RDB$ROLES", "RDB$ROLE_NAME"};
    // The column at i + 1 fills %1 and the table at i fills %2. With i = 2 the text becomes SELECT
    // RDB$PROCEDURE_NAME, RDB$OWNER_NAME FROM RDB$PROCEDURES.
    for (size_t i = 0; i < std::size(sources); i += 2)
        forEachRow(QStringLiteral("SELECT %1, RDB$OWNER_NAME FROM %2 WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                       .arg(QLatin1String(sources[i + 1]), QLatin1String(sources[i])),
                   [&](const fb::Statement& row) { catalogue.owners.insert(name(row, 0), name(row, 1)); });
}

void ExtractCatalogueReader::readGrants(ExtractCatalogue& catalogue)
{
    readOwners(catalogue);
    // The server keeps one row per privilege, and one per column for column-level rights, so a
    // grant of SELECT and UPDATE on a table comes as two rows. The order keeps the rows of one
    // grantee and object together.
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
                   // The privilege is a single letter. The check for an empty string matters
                   // because front() must not be called on one; a null QChar stands for no
                   // privilege.
                   grant.privilege = privilege.isEmpty() ? QChar() : privilege.front();
                   grant.grantOption = number(row, 6) > 0;
                   grant.fieldName = name(row, 7);
                   // DDL rights (CREATE, ALTER ANY, DROP ANY) name a kind as SQL$TABLES and the like.
                   const bool ddl = grant.privilege == QLatin1Char('C') || grant.privilege == QLatin1Char('L')
                                    || grant.privilege == QLatin1Char('O');
                   for (const QString& involved : {grant.grantee, grant.objectName})
                       for (const char* prefix : {"RDB$", "MON$", "SEC$", "SQL$"})
                           if (involved.startsWith(QLatin1String(prefix)) && !(ddl && &involved != &grant.grantee))
                               return;
                   catalogue.grants.push_back(std::move(grant));
               });
}

// Every dependency between user objects, both ends keyed by their kind. A computed column of a
// view counts for its view; a routine inside a package counts for the package.
void ExtractCatalogueReader::readDependencies(ExtractCatalogue& catalogue)
{
    // These sets decide the kind of a name, so views, tables and external functions must already
    // be in the catalogue. Were they read later, relations would get empty keys and their
    // dependencies would vanish.
    QSet<QString> views, tables, externals;
    for (const ExtractRelation& view : catalogue.views)
        views.insert(view.name);
    for (const ExtractRelation& table : catalogue.tables)
        tables.insert(table.name);
    for (const ExtractExternalFunction& function : catalogue.externalFunctions)
        externals.insert(function.info.name);
    // A relation in neither set, such as a system table, gives an empty key, which makes the row
    // callback drop the dependency.
    auto relationKey = [&](const QString& relation) {
        return views.contains(relation) ? ExtractCatalogue::key(QLatin1String("V:"), relation)
               : tables.contains(relation) ? ExtractCatalogue::key(QLatin1String("T:"), relation)
                                           : QString();
    };
    // The package comes first, because a packaged routine is not written by itself. Type 5 is a
    // procedure; whatever else reaches this point is a function, split into external and PSQL by
    // the set above.
    auto routineKey = [&](int type, const QString& routine, const QString& package) {
        if (!package.isEmpty())
            return ExtractCatalogue::key(QLatin1String("K:"), package);
        if (type == 5)
            return ExtractCatalogue::key(QLatin1String("P:"), routine);
        return ExtractCatalogue::key(externals.contains(routine) ? QLatin1String("U:") : QLatin1String("F:"), routine);
    };
    // The join applies only to type 3, a computed column, whose dependent name is that of its
    // generated domain; it finds the relation and column using that domain. Triggers, type 2, are
    // in neither list and so take no part.
    forEachRow(QStringLiteral("SELECT D.RDB$DEPENDENT_NAME, D.RDB$DEPENDENT_TYPE, D.RDB$DEPENDED_ON_NAME, "
                              "D.RDB$DEPENDED_ON_TYPE, D.RDB$PACKAGE_NAME, RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME "
                              "FROM RDB$DEPENDENCIES D "
                              "LEFT JOIN RDB$RELATION_FIELDS RF ON D.RDB$DEPENDENT_TYPE = 3 "
                              "AND RF.RDB$FIELD_SOURCE = D.RDB$DEPENDENT_NAME "
                              "WHERE D.RDB$DEPENDENT_TYPE IN (1, 3, 4, 5, 6, 15, 18, 19) "
                              "AND D.RDB$DEPENDED_ON_TYPE IN (0, 1, 5, 15, 18, 19)"),
               [&](const fb::Statement& row) {
                   const QString dependent = name(row, 0);
                   const int dependentType = number(row, 1);
                   const QString used = name(row, 2);
                   const int usedType = number(row, 3);
                   const QString package = name(row, 4);
                   QString from;
                   switch (dependentType) {
                   case 1: from = relationKey(dependent); break;
                   // A computed column of a table gets a key of its own, so it can be ordered
                   // apart from its table. If the join found no column, the key stays empty and
                   // the row is dropped.
                   case 3: {
                       const QString relation = name(row, 5);
                       from = views.contains(relation) ? relationKey(relation)
                              : relation.isEmpty()      ? QString()
                                                        : ExtractCatalogue::columnKey(relation, name(row, 6));
                       break;
                   }
                   case 4: from = ExtractCatalogue::key(QLatin1String("D:"), dependent); break;
                   case 6: from = ExtractCatalogue::key(QLatin1String("I:"), dependent); break;
                   case 18:
                   case 19: from = ExtractCatalogue::key(QLatin1String("K:"), dependent); break;
                   // Given the types the query admits, only 5 and 15, procedures and functions,
                   // get here.
                   default: from = routineKey(dependentType, dependent, {}); break;
                   }
                   // The package column names the package of a packaged routine on either end.
                   const bool packagedDependent = dependentType == 18 || dependentType == 19;
                   // Package header and body, types 18 and 19, share one key. If procedure A uses
                   // routine B and the package column says P, the edge runs from A's procedure key
                   // to P's package key, and B is not named.
                   const QString to = usedType == 0 || usedType == 1 ? relationKey(used)
                                      : usedType == 18 || usedType == 19
                                          ? ExtractCatalogue::key(QLatin1String("K:"), used)
                                          : routineKey(usedType, used, packagedDependent ? QString() : package);
                   // Equal ends occur with recursive routines and with a package body that uses
                   // its own header. Such an edge would make an object wait for itself.
                   if (from.isEmpty() || to.isEmpty() || from == to)
                       return;
                   // The server stores a row for each column used, so a procedure reading three
                   // columns of a table gives the same pair three times; one edge is enough.
                   if (!catalogue.dependencies.contains(from, to))
                       catalogue.dependencies.insert(from, to);
               });
}

} // namespace model
