#pragma once
// The metadata extractor: callers name the objects they want in one list per kind, set the
// options and get a script that recreates them (with data, descriptions and privileges as
// asked), a drop script, or one object's DDL. Reads through the caller's attachment in a
// read-only transaction of its own; database and file errors propagate as exceptions.
#include "ExtractCatalogue.h"
#include "ExtractEvents.h"
#include "ExtractOptions.h"

#include "fb/Attachment.h"

#include <QStringList>
#include <functional>

namespace fb {
class Transaction;
}

namespace model {

class ExtractDataWriter;

class TpFIBExtract {
public:
    TpFIBExtract() = default;

    // The attachment is not owned and must outlive the extraction; the parameter lines
    // ("user_name=", "password=", "lc_ctype=") give the script's CONNECT or CREATE head.
    void SetDatabase(fb::Attachment* attachment, const QStringList& connectionParameters = {});

    QStringList& Domains() { return m_domains; }
    QStringList& Tables() { return m_tables; }
    QStringList& Views() { return m_views; }
    QStringList& Procedures() { return m_procedures; }
    QStringList& Triggers() { return m_triggers; }
    QStringList& Generators() { return m_generators; }
    QStringList& Exceptions() { return m_exceptions; }
    // External and PSQL functions.
    QStringList& UDFs() { return m_functions; }
    QStringList& Roles() { return m_roles; }
    QStringList& Packages() { return m_packages; }
    QStringList& DataTables() { return m_dataTables; }

    QString FileName;
    int CommitAfter = 0;
    TExtractOptions Options = DefaultExtractOptions;
    TGrantOptions GrantOptions = TGrantOptions::goNone;
    ExtractEvents Events;

    void ClearObjectLists();
    // Fills every list with every user object of the database (data tables only with
    // eopExtractData).
    void SelectAllObjects();

    // The script without a head, as lines.
    void ExtractToStrings(QStringList& strings);
    // The head (CREATE DATABASE with eopCreateDatabase, else CONNECT) and the script, saved
    // whole or not at all.
    void ExtractToFile();
    void ExtractDropScriptToFile();
    // What the last extraction's data section could not write into the script (see
    // ExtractDataWriter::notWritten); empty when every value of every row is in it.
    QStringList NotWritten() const { return m_notWritten; }

    QString connectHeader() const;
    QString createDatabaseHeader() const;

private:
    using Sink = std::function<void(const QString&)>;
    const ExtractCatalogue& catalogue();
    ExtractCatalogue selectedCatalogue();
    void extractAll(const Sink& sink);
    void extractData(const ExtractCatalogue& selected, const Sink& sink);
    void writeTableData(ExtractDataWriter& writer, fb::Transaction& transaction, const ExtractRelation& table,
                        int dialect, const Sink& sink);
    void saveToFile(const std::function<void(const Sink&)>& body);
    QString parameter(const QString& key) const;

    fb::Attachment* m_attachment = nullptr;
    QStringList m_parameters;
    QStringList m_domains, m_tables, m_views, m_procedures, m_triggers, m_generators, m_exceptions, m_functions,
        m_roles, m_packages, m_dataTables;
    std::optional<ExtractCatalogue> m_catalogue;
    bool m_catalogueHasValues = false;
    // Set by SelectAllObjects: collations, the database's description and DDL rights come too.
    bool m_wholeDatabase = false;
    QStringList m_notWritten;
};

} // namespace model
