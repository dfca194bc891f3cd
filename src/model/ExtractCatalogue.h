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

#include <QHash>
#include <QMultiHash>
#include <vector>

namespace model {

// A user collation: CREATE COLLATION name FOR set FROM EXTERNAL ('base') with its attributes.
struct ExtractCollation {
    QString name;
    QString characterSet;
    QString baseName;
    // RDB$COLLATION_ATTRIBUTES: 1 pad space, 2 case insensitive, 4 accent insensitive.
    int attributes = 0;
    QString specificAttributes;
    QString description;

    bool operator==(const ExtractCollation&) const = default;
};

// A description of a routine inside a package (COMMENT ON PROCEDURE package.name).
struct ExtractPackagedDescription {
    QString package;
    QString name;
    bool function = false;
    QString text;

    bool operator==(const ExtractPackagedDescription&) const = default;
};

struct ExtractCatalogue {
    int dialect = 3;
    int pageSize = 0;
    // The database's own default character set and its description.
    QString defaultCharacterSet;
    QString description;
    std::vector<ExtractCollation> collations;
    std::vector<ExtractDomain> domains;
    std::vector<ExtractRelation> tables;
    std::vector<ExtractRelation> views;
    // Stored procedures and PSQL functions that belong to no package.
    std::vector<ExtractRoutine> routines;
    std::vector<ExtractExternalFunction> externalFunctions;
    std::vector<ExtractNamedObject> packages;
    std::vector<ExtractPackagedDescription> packagedDescriptions;
    std::vector<TjxTriggerInfo> triggers;
    std::vector<ExtractNamedObject> generators;
    std::vector<ExtractNamedObject> exceptions;
    std::vector<ExtractNamedObject> roles;
    // In creation order within each kind, so unnamed ones get their numbers in the same order.
    std::vector<ExtractConstraint> constraints;
    std::vector<ExtractIndex> indices;
    std::vector<ExtractGrant> grants;
    // The owner of each object that can carry privileges, for GRANTED BY.
    QHash<QString, QString> owners;
    // What each object uses, both sides keyed by kind (see key()): views, routines, packages,
    // tables, domain checks ("D:"), expression indices ("I:") and computed columns ("C:" with the
    // table and column joined by ColumnSeparator).
    QMultiHash<QString, QString> dependencies;

    static constexpr QChar ColumnSeparator{u'\x1f'};
    static QString key(QLatin1StringView kind, const QString& name) { return kind + name; }
    static QString columnKey(const QString& table, const QString& column)
    {
        return QLatin1String("C:") + table + ColumnSeparator + column;
    }
};

} // namespace model
