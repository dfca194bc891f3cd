#pragma once
// The generator's host over the program's plug-in entries: texts cross as UTF-8, values as
// tagged variants, failures as statuses whose message HostLastError keeps. Entries run on the
// thread the host allows (a background transaction's on the thread that uses it, cancel on any);
// this class adds no locking.
#include "datagen/core/GeneratorHost.h"

#include <OrvandalePlugin.h>

namespace datagen {

class EnvironmentHost : public GeneratorHost {
public:
    explicit EnvironmentHost(const TjxPluginEnvironment& environment) : m_env(environment) {}

    int databaseCount() override;
    std::optional<QString> databaseAlias(int databaseId) override;
    QString databaseFile(int databaseId) override;
    bool isConnected(int databaseId) override;
    QString formatName(const QString& name, int databaseId) override;
    QStringList tables(int databaseId) override;
    std::vector<ColumnDescription> columns(int databaseId, const QString& table) override;

    Handle newTransaction(int databaseId) override;
    Handle newBackgroundTransaction(int databaseId) override;
    bool cancel(Handle transaction) override;
    bool startTransaction(Handle transaction) override;
    bool commit(Handle transaction) override;
    bool rollback(Handle transaction) override;
    void freeTransaction(Handle transaction) override;
    Handle newQuery(int databaseId, Handle transaction) override;
    bool setSql(Handle query, const QString& sql) override;
    bool prepare(Handle query) override;
    bool setTypedParam(Handle query, int index, int typeCode, const GeneratedValue& value) override;
    bool execute(Handle query) override;
    void freeQuery(Handle query) override;
    QString lastError() override;

private:
    TjxPluginEnvironment m_env;
};

// Days since 1899-12-30 with the time of day as the fraction, as the variants carry dates.
double variantDateTime(const QDate& date, const QTime& time);

} // namespace datagen
