#pragma once
// Fills a TnoxIB_FieldDef from the catalogue: one domain or one table column with its array
// bounds and description, current and loaded copies alike. Names reach the server only as
// bound parameters. A missing object or a failed read answers false with the reason in
// lastError(); nothing is thrown and nothing is asked of the user.
#include "TnoxIB_FieldDef.h"

namespace model {

class CatalogueSession;
class MetadataCache;

class FieldDefLoader {
public:
    explicit FieldDefLoader(CatalogueSession& session) : m_session(session) {}

    // "Domain <name> not found!" when there is no such domain.
    bool LoadDomain(TnoxIB_FieldDef& definition, const QString& domain);
    // "Field <column> not found!" when the table has no such column.
    bool LoadColumn(TnoxIB_FieldDef& definition, const QString& column, const QString& table);
    // RDB$DESCRIPTION of a domain or a column; empty for an empty name or when there is none.
    QString LoadDomainDescription(const QString& domain);
    QString LoadColumnDescription(const QString& table, const QString& column);

    QString lastError() const { return m_error; }

private:
    bool finishLoad(TnoxIB_FieldDef& definition, qint32 dimensionCount);

    CatalogueSession& m_session;
    QString m_error;
};

// The facts a definition needs of the database behind a catalogue session: dialect, on-disk
// structure, case-sensitive names (dialect 3), names of character sets and collations from
// the cache (which must outlive the facts), and the database's way of writing a name into SQL.
FieldDefDatabase FieldDefDatabaseOf(const CatalogueSession& session, const MetadataCache& cache,
                                    NameQuoter formatName);

// A stored default or check source without its leading keyword ("DEFAULT 'x'" -> "'x'",
// "CHECK (VALUE > 0)" -> "VALUE > 0": the outer parentheses go too).
QString StripDefaultSource(const QString& source);
QString StripCheckSource(const QString& source);

} // namespace model
