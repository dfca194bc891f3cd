#pragma once
// The options of the metadata extractor: what a script holds (descriptions, data, comments,
// generator values, the password in its head) and the codes that name its sections.
#include <QFlags>

namespace model {

enum class TExtractOption : quint32 {
    eopExtractDescriptions = 1u << 0,
    eopExtractIndices = 1u << 1,
    eopExtractReferences = 1u << 2,
    eopExtractChecks = 1u << 3,
    eopExtractData = 1u << 4,
    eopIncludeComments = 1u << 5,
    eopSetGenerators = 1u << 6,
    eopNormalizeProcs = 1u << 7,
    eopCreateDatabase = 1u << 8,
    eopIncludePassword = 1u << 9,
    eopSingleObject = 1u << 10,
    eopBodyOnly = 1u << 11,
};
Q_DECLARE_FLAGS(TExtractOptions, TExtractOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExtractOptions)

// Descriptions, indices, references, checks, data and comments: what a new extractor writes.
inline constexpr TExtractOptions DefaultExtractOptions = TExtractOptions::fromInt(63);

enum class TGrantOptions { goNone, goAllPrivileges, goSelectedPrivileges };

// The section codes passed to the events; the first nine are also the object kinds.
enum class TExtractObject : int {
    Domains = 0,
    Tables = 1,
    Views = 2,
    Procedures = 3,
    Triggers = 4,
    Generators = 5,
    Exceptions = 6,
    UDFs = 7,
    Roles = 8,
    Data = 9,
    PrimaryKeys = 10,
    UniqueKeys = 11,
    ForeignKeys = 12,
    Checks = 13,
    Indices = 14,
    ColumnDescriptions = 15,
    ParameterDescriptions = 16,
    Packages = 17,
    Privileges = 18,
};

} // namespace model
