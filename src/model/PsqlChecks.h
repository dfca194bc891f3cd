#pragma once
// The procedure body parser in the two shapes its other users take: the checker that
// PrecompileProcedure runs before a compile, and the statement tree that ListBodyStatements
// lists.
#include "model/BodyStatements.h"
#include "model/PrecompileProcedure.h"

namespace model {

class PsqlBodyChecker final : public ProcedureBodyParser {
public:
    Result parse(const QString& text, int sqlDialect) override;
};

// The checker shared by the windows; it keeps no state, so one serves every caller.
PsqlBodyChecker& SharedPsqlBodyChecker();

// The statement tree of a body; a body that does not parse gives no statement.
std::vector<BodyStatementNode> PsqlStatementTree(const QString& body, int sqlDialect);

} // namespace model
