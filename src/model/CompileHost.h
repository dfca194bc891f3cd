#pragma once
// What a compile needs from the registered database and the windows around it, without
// knowing them: where the DDL log goes, and how a committed change reaches the name caches,
// the explorer and the windows of dropped objects. The shell implements it per database.
#include "CompileLog.h"
#include "CompileModelChange.h"

namespace model {

class CompileHost {
public:
    virtual ~CompileHost() = default;
    virtual DDLLogSettings ddlLog() const = 0;
    // Called once per change, in step order, after the commit and the log.
    virtual void applyModelChange(const ModelChange& change) = 0;
};

} // namespace model
