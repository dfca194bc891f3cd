/*
 * Works out which rights an SQL text needs and adds them as grants to a compile sequence. The
 * analysis lists the objects the text uses; tables get privileges by usage and procedures get
 * Execute. The overload taking a database fetches the table and procedure names and hands over to
 * the one that does the work.
 */
#include "AutoGrants.h"

#include "model/SqlObjectAnalysis.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"

namespace shell {

namespace {

quint32 tablePrivileges(quint8 usage)
{
    using namespace model::Privilege;
    // Usage is a set of bits, so one object can earn several privileges. Select brings References
    // with it: Select and Update together give Select, References and Update.
    const auto has = [usage](model::SqlUsage bit) { return (usage & model::usageBit(bit)) != 0; };
    quint32 privileges = 0;
    if (has(model::SqlUsage::Select))
        privileges |= Select | References;
    if (has(model::SqlUsage::Insert))
        privileges |= Insert;
    if (has(model::SqlUsage::Update))
        privileges |= Update;
    if (has(model::SqlUsage::Delete))
        privileges |= Delete;
    if (has(model::SqlUsage::References))
        privileges |= References;
    return privileges;
}

} // namespace

void AddAutoGrants(model::TCompileSequence& sequence, const QString& grantee, model::ObjectKind granteeKind,
                   const QString& sqlText, const QStringList& cachedTables, const QStringList& cachedProcedures)
{
    constexpr int TableObject = 1;
    constexpr int ProcedureObject = 3;
    // A grantee kind without an object type is passed on as None.
    const int granteeType = int(model::objectTypeOf(granteeKind).value_or(model::TjxObjectType::None));
    const model::TSQLObjects objects = model::AnalyzeSQLObjects(sqlText);
    for (int i = 0; i < objects.count(); ++i) {
        const QString name = objects.name(i);
        if (objects.GetKind(i) == model::SqlObjectKind::Procedure) {
            sequence.AddGrant(grantee, name, granteeType, ProcedureObject, model::Privilege::Execute);
        } else if (cachedTables.contains(name, Qt::CaseSensitive)) {
            // Names are matched with exact case and tables are looked up first, so a name in both
            // lists is treated as a table. A name in neither gets no grant.
            const quint32 privileges = tablePrivileges(objects.GetUsage(i));
            // Usage without any of the known bits would make an empty grant, so it is skipped.
            if (privileges != 0)
                sequence.AddGrant(grantee, name, granteeType, TableObject, privileges);
        } else if (cachedProcedures.contains(name, Qt::CaseSensitive)) {
            // A selectable procedure read in a FROM list.
            sequence.AddGrant(grantee, name, granteeType, ProcedureObject, model::Privilege::Execute);
        }
    }
}

void AddAutoGrants(model::TCompileSequence& sequence, const QString& grantee, model::ObjectKind granteeKind,
                   const QString& sqlText, model::TjxDatabase& database)
{
    // The names are taken from the database's object lists on every call.
    const QStringList tables = database.GetObjectList(model::TjxObjectType::Table).names();
    const QStringList procedures = database.GetObjectList(model::TjxObjectType::Procedure).names();
    AddAutoGrants(sequence, grantee, granteeKind, sqlText, tables, procedures);
}

} // namespace shell
