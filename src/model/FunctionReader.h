#pragma once
// Reads functions from RDB$FUNCTIONS: the declaration of an external function (module,
// entry point, return argument, FREE_IT, BY VALUE) or of a PSQL function, and the arguments
// of either, typed through their domain when the argument row itself carries no type.
#include "TjxUDFInfo.h"
#include "TjxUDFParamsList.h"

namespace model {

class CatalogueSession;

class FunctionReader {
public:
    explicit FunctionReader(CatalogueSession& session) : m_session(session) {}

    // False when there is no such function outside packages or the read fails.
    bool GetUDFInfo(const QString& name, TjxUDFInfo& info);
    // Appends one record per argument in position order; with dropReturnArgument, the
    // argument that carries the return value is left out.
    bool LoadUDFParams(TjxUDFParamsList& list, const QString& name, bool dropReturnArgument);

private:
    CatalogueSession& m_session;
};

} // namespace model
