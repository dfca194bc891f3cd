#pragma once
// The statements of two scripts that belong to none of the compared kinds: domain checks
// added by ALTER DOMAIN, descriptions (COMMENT ON), generator values, index states, roles and
// the script's settings. Each is paired with its counterpart by what it sets; a difference
// becomes the statements that bring the target to the master, and one that cannot becomes a
// warning. Pure: reads the two catalogues only.
#include "ScriptCompareScan.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <optional>

namespace tools {

struct ScriptStatementComparison {
    QStringList results;
    QStringList warnings;
};

// `kinds` are the chosen kinds: domain checks go with the domains, index states with the
// indices, generator values with the generators; the rest is always compared. The master's
// values of the `restarted` generators (whose results restart them) are written even where the
// target sets the same.
ScriptStatementComparison CompareOtherStatements(const ScriptCatalogue& target, const ScriptCatalogue& master,
                                                 const std::array<bool, ScriptKindCount>& kinds,
                                                 const QSet<QString>& restarted = {});

// The client settings a script states before its statements: SET SQL DIALECT and SET NAMES,
// the first of each; empty when it states none (or one that is no plain word).
struct ScriptSettings {
    QString dialect;
    QString names;
};
ScriptSettings ReadScriptSettings(const ScriptCatalogue& script);

// What a CREATE GENERATOR or CREATE SEQUENCE statement sets after the generator's name:
// START WITH and INCREMENT [BY] (0 and 1 where it says nothing).
struct GeneratorSettings {
    qint64 start = 0;
    qint64 increment = 1;
    bool operator==(const GeneratorSettings&) const = default;
};
// Nothing when the text after the name holds anything else.
std::optional<GeneratorSettings> ReadGeneratorSettings(QByteArrayView afterName);

// The constraint an `ALTER TABLE t ADD CONSTRAINT c ...` statement adds, as "t" and "c";
// empty when the statement adds no named constraint.
QPair<QString, QString> AddedTableConstraint(QByteArrayView statement);

} // namespace tools
