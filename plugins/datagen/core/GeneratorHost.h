#pragma once
// What the generator needs from the program that hosts it: the registered databases, their
// tables and columns, and transactions and queries on them. The plug-in implements it over the
// host's entries; tests implement it directly. Calls that can fail answer false (or nullptr)
// and leave the reason in lastError().
#include "datagen/core/GeneratedValue.h"
#include "datagen/core/TTestField.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace datagen {

class GeneratorHost {
public:
    using Handle = void*;

    virtual ~GeneratorHost() = default;

    virtual int databaseCount() = 0;
    // Nothing when no registered database has the id.
    virtual std::optional<QString> databaseAlias(int databaseId) = 0;
    virtual QString databaseFile(int databaseId) = 0;
    virtual bool isConnected(int databaseId) = 0;
    // The name as the database writes it in SQL; throws GenerationError with the reason when the
    // database cannot write it (a name that needs quotes in dialect 1).
    virtual QString formatName(const QString& name, int databaseId) = 0;
    virtual QStringList tables(int databaseId) = 0;
    virtual std::vector<ColumnDescription> columns(int databaseId, const QString& table) = 0;

    virtual Handle newTransaction(int databaseId) = 0;
    // A transaction on a connection of its own to the database, attached when it starts; it and
    // its queries may then be used from one other thread. A host without such connections gives
    // one of the main connection.
    virtual Handle newBackgroundTransaction(int databaseId) { return newTransaction(databaseId); }
    // Any thread: ends the server call running on a background transaction's connection and
    // refuses every later one but the rollback; false when the host cannot.
    virtual bool cancel(Handle transaction)
    {
        Q_UNUSED(transaction);
        return false;
    }
    virtual bool startTransaction(Handle transaction) = 0;
    virtual bool commit(Handle transaction) = 0;
    virtual bool rollback(Handle transaction) = 0;
    virtual void freeTransaction(Handle transaction) = 0;
    virtual Handle newQuery(int databaseId, Handle transaction) = 0;
    virtual bool setSql(Handle query, const QString& sql) = 0;
    virtual bool prepare(Handle query) = 0;
    virtual bool setTypedParam(Handle query, int index, int typeCode, const GeneratedValue& value) = 0;
    virtual bool execute(Handle query) = 0;
    virtual void freeQuery(Handle query) = 0;
    // The host's message for the last failed call.
    virtual QString lastError() = 0;
};

// A connected database offered for generation.
struct DatabaseChoice {
    int databaseId = -1;
    QString caption; // alias [file]
};

// Ids have gaps after an unregistration: scans ids from 0 until every registered database has
// been seen, and offers the connected ones.
std::vector<DatabaseChoice> connectedDatabases(GeneratorHost& host);

} // namespace datagen
