#pragma once
// Automatic grants: the privileges a view, procedure or trigger needs on the tables and
// procedures its SQL text uses, added to a compile sequence as GRANT steps. Names are matched
// against the database's cached names exactly, as the server stores them, so a quoted
// "Orders" and an unquoted ORDERS are different objects.
#include "model/ObjectKind.h"

#include <QStringList>

namespace model {
class TCompileSequence;
class TjxDatabase;
} // namespace model

namespace shell {

// The grantee is a view, a procedure or a trigger of that name; other kinds grant to the name
// alone. Tables in the cache get the table privileges the text uses (REFERENCES along with SELECT);
// procedures run with EXECUTE PROCEDURE, or read in a FROM list, get EXECUTE. Views,
// generators and unknown names get nothing.
void AddAutoGrants(model::TCompileSequence& sequence, const QString& grantee, model::ObjectKind granteeKind,
                   const QString& sqlText, const QStringList& cachedTables, const QStringList& cachedProcedures);

// The same with the database's cached table and procedure names.
void AddAutoGrants(model::TCompileSequence& sequence, const QString& grantee, model::ObjectKind granteeKind,
                   const QString& sqlText, model::TjxDatabase& database);

} // namespace shell
