#pragma once
// The metadata fixture with what a view keeps when it changes: a trigger on V_ORDERS, a
// procedure reading it, grants on it and a grant it holds.
#include "model/MetadataFixture.h"

namespace testfixture {

inline QString viewKeepingScript()
{
    return metadataScript()
           + QStringLiteral("SET TERM ^ ;\n"
                            "CREATE TRIGGER TR_V FOR V_ORDERS ACTIVE BEFORE INSERT POSITION 3 AS BEGIN END^\n"
                            "CREATE PROCEDURE P_USES_VIEW RETURNS (N INTEGER) AS BEGIN "
                            "SELECT COUNT(*) FROM V_ORDERS INTO :N; SUSPEND; END^\n"
                            "SET TERM ; ^\n"
                            "GRANT SELECT ON V_ORDERS TO PUBLIC;\n"
                            "GRANT SELECT, UPDATE ON \"ORDER\" TO VIEW V_ORDERS;\n"
                            "GRANT SELECT ON V_ORDERS TO PROCEDURE P_USES_VIEW;\n"
                            "commit;\n");
}

} // namespace testfixture
