#pragma once
// The Firebird side of the converter's run tests: attaching to a database in a temporary folder,
// reading query results back as text, and running the four phases in order.
#include "QueryRows.h"

#include "core/ConvertStructure.h"

#include "support/TempDatabase.h"

namespace convertertest {

inline fb::Attachment Attach(const testsupport::TempDatabase& database)
{
    return fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
}

inline void RunAll(converter::TConvertStructure& structure)
{
    structure.ImportTables();
    structure.ImportTablesData();
    structure.ImportAdditional();
    structure.ImportRelations();
}

} // namespace convertertest
