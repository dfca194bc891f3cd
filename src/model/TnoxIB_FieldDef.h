#pragma once
// One domain or table column as an editor edits it: the values as loaded and the values as
// edited. Comparing the two yields the Firebird 3 DDL steps that turn one into the other
// (ALTER DOMAIN, ALTER TABLE ... ALTER, COMMENT ON); nothing here writes a system table.
// Plain data: the database's facts come in a FieldDefDatabase, loading from a catalogue is
// done by FieldDefLoader.
#include "TCompileSequence.h"
#include "SqlTypeText.h"
#include "TnoxIB_ArrayDimension.h"

#include <functional>

namespace model {

// What a definition needs to know of its database.
struct FieldDefDatabase {
    int sqlDialect = 3;
    bool caseSensitiveNames = true;
    int odsMajor = 12;
    // FormatName: quoted in dialect 3, upper case otherwise.
    NameQuoter formatName;
    std::function<QString(int charsetId)> charsetName;
    std::function<QString(int collationId, int charsetId)> collationName;
};

// The values kept twice, as loaded and as edited.
struct FieldValues {
    QString name;
    QString sourceName;
    qint32 fieldType = 0;
    qint32 length = 0;
    qint32 scale = 0;
    qint32 precision = 0;
    qint32 characterLength = 0;
    bool notNull = false;
    qint32 subType = -1;
    qint32 segmentLength = -1;
    qint32 charsetId = -1;
    qint32 collationId = -1;
    QString description;
    QString check;
    QString defaultValue;
    QString computedSource;
    bool operator==(const FieldValues&) const = default;
};

class TnoxIB_FieldDef {
public:
    explicit TnoxIB_FieldDef(FieldDefDatabase database);

    const FieldDefDatabase& database() const { return m_database; }
    FieldValues& current() { return m_current; }
    const FieldValues& current() const { return m_current; }
    const FieldValues& loaded() const { return m_loaded; }
    // Takes the current values as the loaded ones (what a loader does after reading).
    void markLoaded() { m_loaded = m_current; }
    // Takes what the server stores as the loaded values, so the changes written are those from
    // it to the current values.
    void setLoaded(const FieldValues& values) { m_loaded = values; }

    QString tableName() const { return m_tableName; }
    void setTableName(const QString& table) { m_tableName = table; }
    qint32 systemFlag() const { return m_systemFlag; }
    void setSystemFlag(qint32 flag) { m_systemFlag = flag; }
    qint32 dimensionCount() const { return m_dimensionCount; }
    void setDimensionCount(qint32 count) { m_dimensionCount = count; }
    bool IsSystem() const { return m_systemFlag == 1; }
    TnoxIB_ArrayDimension& GetDimensions() { return m_dimensions; }
    const TnoxIB_ArrayDimension& GetDimensions() const { return m_dimensions; }

    void SetTypeValues(qint32 fieldType, qint32 length, qint32 scale, qint32 precision, qint32 subType,
                       qint32 segmentLength, qint32 charsetId, qint32 collationId, bool notNull);
    void SetTypeFromList(int code, qint32 characterLength, qint32 precision, qint32 scale, qint32 subType,
                         qint32 segmentLength, qint32 charsetId, qint32 collationId, bool notNull);
    int GetTypeListCode() const;
    // The SQL type of the current values, with size ("VARCHAR (20)", "NUMERIC (9, 2)").
    QString GetTypeText() const;
    // " CHARACTER SET name" of a character or BLOB type whose set is known; empty otherwise.
    QString charsetClause() const;
    // A new column name is taken only where names are case-sensitive.
    void SetName(const QString& name);

    void CompileDomainChanges(TCompileSequence& sequence) const;
    void CompileColumnChanges(TCompileSequence& sequence) const;
    void CompileColumnTypeChange(TCompileSequence& sequence) const;

private:
    bool typeChanged() const;
    QString fn(const QString& name) const { return m_database.formatName(name); }
    ClauseOptions clauseOptions() const;
    QString collateClause() const;
    QString columnHead() const;
    void addColumnStep(TCompileSequence& sequence, const QString& text) const;
    void addNotNullStep(TCompileSequence& sequence) const;
    void addColumnDescription(TCompileSequence& sequence) const;

    FieldDefDatabase m_database;
    FieldValues m_current;
    FieldValues m_loaded;
    QString m_tableName;
    qint32 m_systemFlag = 0;
    qint32 m_dimensionCount = 0;
    TnoxIB_ArrayDimension m_dimensions;
};

} // namespace model
