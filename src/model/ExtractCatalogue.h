#pragma once
// Everything the extractor writes, read from the system tables (or built in memory by tests):
// one list per kind, each sorted by name, plus the dependencies that order views and routines.
// Plain data; the script writer only reads it.
#include "ExtractConstraint.h"
#include "ExtractDomain.h"
#include "ExtractExternalFunction.h"
#include "ExtractGrant.h"
#include "ExtractIndex.h"
#include "ExtractNamedObject.h"
#include "ExtractRelation.h"
#include "ExtractRoutine.h"
#include "TjxTriggerInfo.h"

#include <QMultiHash>
#include <vector>

namespace model {

struct ExtractCatalogue {
    int dialect = 3;
    int pageSize = 0;
    std::vector<ExtractDomain> domains;
    std::vector<ExtractRelation> tables;
    std::vector<ExtractRelation> views;
    // Stored procedures and PSQL functions that belong to no package.
    std::vector<ExtractRoutine> routines;
    std::vector<ExtractExternalFunction> externalFunctions;
    std::vector<ExtractNamedObject> packages;
    std::vector<TjxTriggerInfo> triggers;
    std::vector<ExtractNamedObject> generators;
    std::vector<ExtractNamedObject> exceptions;
    std::vector<ExtractNamedObject> roles;
    std::vector<ExtractConstraint> constraints;
    std::vector<ExtractIndex> indices;
    std::vector<ExtractGrant> grants;
    // Dependent name to the names it uses, among views and among routines.
    QMultiHash<QString, QString> viewDependencies;
    QMultiHash<QString, QString> routineDependencies;
    // Views that use routines and routines that use views, each name tagged by its kind
    // (CrossViewTag or CrossRoutineTag in front), for drops that must interleave the two.
    QMultiHash<QString, QString> crossDependencies;
    static constexpr QLatin1StringView CrossViewTag{"V:"};
    static constexpr QLatin1StringView CrossRoutineTag{"R:"};
};

} // namespace model
