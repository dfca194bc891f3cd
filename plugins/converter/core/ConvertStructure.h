#pragma once
// The model of one conversion: the source's tables (with fields and indexes) and relations, each
// carrying what the target is to get. Created once the wizard knows the source, prepared for a
// target kind, then run phase by phase. Owns its tables and relations, the shared context, and
// the transaction and statement all InterBase work of the run goes through (rolled back if still active when
// the structure goes).
#include "core/ConversionContext.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace fb {
class Attachment;
class Statement;
class Transaction;
} // namespace fb

namespace converter {

class ConversionHost;
class ConversionSource;
class TConvertTable;
class TConvRelation;

class TConvertStructure {
public:
    // Reads the source's tables and relations; the source's errors propagate.
    TConvertStructure(ConversionSource& source, ConversionHost& host, fb::Attachment* interBase = nullptr);
    // The Firebird connection, when it is opened after the source was read (a source that
    // cannot be read then leaves no target behind).
    void AttachInterBase(fb::Attachment& interBase);
    ~TConvertStructure();
    TConvertStructure(const TConvertStructure&) = delete;
    TConvertStructure& operator=(const TConvertStructure&) = delete;

    DatabaseKind Target = DatabaseKind::None;
    DatabaseKind Source = DatabaseKind::None;
    bool Prepared = false;

    // Creates the table object of the source kind; a kind outside 1 to 4, or one the source does
    // not serve, throws "Undefined database type".
    TConvertTable* AddTable(DatabaseKind kind, const QString& name);
    TConvRelation* AddRelation(std::unique_ptr<TConvRelation> relation);
    int TableCount() const { return int(m_tables.size()); }
    TConvertTable* GetTable(int index) const;
    int RelationCount() const { return int(m_relations.size()); }
    TConvRelation* GetRelation(int index) const;
    // The first table whose source name is exactly the name, or null.
    TConvertTable* FindTable(const QString& name) const;

    // The user (or, with system set, the system) tables and views of the InterBase connection.
    void ListIBTables(QStringList& list, bool system);

    // Prepares every selected table and relation for the target kind and numbers index names
    // that would collide. A target name longer than the target takes is reported by an error
    // before any run starts; the structure then stays unprepared. Without checkNameLengths the
    // structure is prepared anyway, for a window that lets the user shorten them first.
    void Prepare(DatabaseKind kind, bool checkNameLengths = true);
    // The selected tables', fields' and indexes' Firebird target names that are too long.
    QStringList LongNames() const;

    // Why selected tables cannot be read whole (TConvertTable::SourceProblem), one line each.
    QStringList SourceProblems() const;

    // The run phases, in this order (the data phase only when rows are wanted). Each throws
    // "Could not import unprepared data." before Prepare, holds the shared transaction from start
    // to end (rolled back when a step throws), and stops after the item during which the host's
    // STOP was pressed. ImportTables first refuses the run, before anything is written, when a
    // selected table cannot be read whole.
    void ImportTables();
    void ImportTablesData();
    void ImportAdditional();
    void ImportRelations();
    // Statements the target refused during the run (logged at level 5): the run ends with a
    // warning instead of reporting success.
    int FailureCount() const { return m_context.failures; }
    // The run's last log line: "Conversion successfully completed!" only when nothing was refused.
    QString CompletionText() const;

    ConversionContext& context() { return m_context; }
    fb::Transaction* transaction() const { return m_transaction.get(); }
    fb::Statement* query() const { return m_query.get(); }

private:
    void TableConvertChanging(TConvertTable& table, bool value, bool& allow);
    void RelationConvertChanging(TConvRelation& relation, bool value, bool& allow);
    void MakeTableNamesUnique();
    void MakeIndexNamesUnique();
    void CheckNameLengths() const;
    template <class Step>
    void RunPhase(const QString& title, int count, int maximum, Step step, bool commitEachItem = false);
    bool InterBaseInvolved() const;

    ConversionContext m_context;
    ConversionSource& m_source;
    std::unique_ptr<fb::Transaction> m_transaction;
    std::unique_ptr<fb::Statement> m_query;
    std::vector<std::unique_ptr<TConvertTable>> m_tables;
    std::vector<std::unique_ptr<TConvRelation>> m_relations;
};

} // namespace converter
