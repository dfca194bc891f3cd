#pragma once
// Fills an extraction catalogue from the system tables of an attached Firebird 3 database:
// every user object with its columns, parameters, keys, indices, descriptions, privileges
// and dependencies, one query per kind whatever the size of the database. Runs its queries
// through a catalogue session on the caller's transaction, with no outside text in the SQL;
// a refused query's fb::FbError goes to the caller.
#include "CatalogueSession.h"
#include "ExtractCatalogue.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QHash>
#include <functional>

namespace model {

class ExtractCatalogueReader {
public:
    ExtractCatalogueReader(fb::Attachment& attachment, fb::Transaction& transaction);

    // Reads everything; generator values only when asked, since each costs a query.
    ExtractCatalogue read(bool generatorValues);

private:
    struct DomainRecord {
        TjxFieldInfo field;
        QString validationSource;
        QString description;
        bool system = false;
    };

    void forEachRow(const QString& sql, const std::function<void(const fb::Statement&)>& row);
    void readCollations(ExtractCatalogue& catalogue);
    void readFields();
    void readRelations(ExtractCatalogue& catalogue);
    void readRelationColumns(ExtractCatalogue& catalogue);
    void readConstraints(ExtractCatalogue& catalogue);
    void readNotNullNames(ExtractCatalogue& catalogue);
    static qint64 creationNumber(const QString& generatedName);
    void readIndices(ExtractCatalogue& catalogue);
    void readProcedures(ExtractCatalogue& catalogue);
    void readFunctions(ExtractCatalogue& catalogue);
    void readPackages(ExtractCatalogue& catalogue);
    void readTriggers(ExtractCatalogue& catalogue);
    void readSmallObjects(ExtractCatalogue& catalogue, bool generatorValues);
    void readIdentityValues(ExtractCatalogue& catalogue);
    void readPackagedDescriptions(ExtractCatalogue& catalogue);
    void readOwners(ExtractCatalogue& catalogue);
    void readGrants(ExtractCatalogue& catalogue);
    void readDependencies(ExtractCatalogue& catalogue);
    // A column or parameter on its domain, with its own null flag, default and collation.
    ExtractColumn columnOn(const QString& name, const QString& source, bool notNull, const QString& defaultSource,
                           const QString& collation) const;
    // A parameter declared TYPE OF COLUMN follows its column's collation unless it named its
    // own: only that one is written.
    static void followColumnCollation(ExtractColumn& parameter, const QString& ownCollation);

    fb::Attachment& m_attachment;
    fb::Transaction& m_transaction;
    CatalogueSession m_session;
    int m_dialect = 3;
    QHash<QString, DomainRecord> m_fields;
    QHash<QString, QStringList> m_segments;
    // The generator of each identity column: table and column.
    QHash<QString, std::pair<QString, QString>> m_identityGenerators;
};

} // namespace model
