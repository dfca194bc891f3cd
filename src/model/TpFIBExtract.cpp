/*
 * Turns a Firebird catalogue into a script that is streamed piece by piece to a sink, which either
 * gathers text or writes a file. catalogue() reads and caches the metadata, selectedCatalogue()
 * cuts it down to the names in the object lists, and extractAll() passes that cut to
 * ExtractScriptWriter section by section. Table rows are read separately, in a second read-only
 * transaction. SetDatabase has to come before an extraction, and the lists have to be filled by
 * then, by hand or by SelectAllObjects. Both file entry points load the catalogue first, because
 * the script heads take their dialect and page size from the cache.
 */
#include "TpFIBExtract.h"

#include "ExtractCatalogueReader.h"
#include "ExtractDataWriter.h"
#include "ExtractNameFormat.h"
#include "ExtractScriptWriter.h"
#include "SqlTextRule.h"
#include "ExtractTableRows.h"
#include "kito/SafeSaveFile.h"
#include "MetadataError.h"
#include "Quoting.h"

#include "fb/Transaction.h"

#include <QSet>

namespace model {

namespace {

// The concurrency flag asks Firebird for a snapshot, so the many queries of one read see the same
// state of the database while others go on working.
const QStringList ReadOnlyTransaction = {QStringLiteral("isc_tpb_read"), QStringLiteral("isc_tpb_concurrency"),
                                         QStringLiteral("isc_tpb_nowait")};

// Keeps the order of the records, not of the names, and matches names exactly, case included.
// Records A, B, C with the names C, A, X give A, C: an unknown name is ignored and a name listed
// twice adds nothing.
template <typename Records, typename NameOf>
Records selected(const Records& records, const QStringList& names, NameOf nameOf)
{
    const QSet<QString> wanted(names.begin(), names.end());
    Records result;
    for (const auto& record : records)
        if (wanted.contains(nameOf(record)))
            result.push_back(record);
    return result;
}

} // namespace

void TpFIBExtract::SetDatabase(fb::Attachment* attachment, const QStringList& connectionParameters)
{
    m_attachment = attachment;
    m_parameters = connectionParameters;
    // The cache describes the former attachment, so it has to go. The object lists stay and will
    // be matched against the new database.
    m_catalogue.reset();
}

void TpFIBExtract::ClearObjectLists()
{
    // Collations and the database description depend on this flag, so a list filled by hand after
    // a clear must not inherit it from an earlier SelectAllObjects.
    m_wholeDatabase = false;
    for (QStringList* list : {&m_domains, &m_tables, &m_views, &m_procedures, &m_triggers, &m_generators,
                              &m_exceptions, &m_functions, &m_roles, &m_packages, &m_dataTables})
        list->clear();
}

// Each extraction reads the catalogue once; generator values are read only when asked for.
const ExtractCatalogue& TpFIBExtract::catalogue()
{
    const bool values = Options.testFlag(TExtractOption::eopSetGenerators);
    // A cache with generator values serves both kinds of request. One without them is read again
    // once eopSetGenerators has been switched on.
    if (m_catalogue && (m_catalogueHasValues || !values))
        return *m_catalogue;
    if (!m_attachment)
        throw MetadataError(QStringLiteral("The extractor has no database."));
    fb::Transaction transaction(*m_attachment, ReadOnlyTransaction);
    transaction.start();
    // If the read throws, the assignment does not happen and the former cache stays with its
    // matching flag. On success the former contents are replaced, so a reference returned by an
    // earlier call must not be used across a new read.
    m_catalogue = ExtractCatalogueReader(*m_attachment, transaction).read(values);
    m_catalogueHasValues = values;
    transaction.commit();
    return *m_catalogue;
}

void TpFIBExtract::SelectAllObjects()
{
    // Forces a fresh read, so objects created since the last extraction are found.
    m_catalogue.reset();
    const ExtractCatalogue& all = catalogue();
    // Has to come after the read, so that a failed read leaves the lists as they were, and before
    // the flag is set below, since clearing resets it. The cache is not touched, so the reference
    // stays valid.
    ClearObjectLists();
    auto names = [](const auto& records, QStringList& list) {
        for (const auto& record : records)
            list << record.name;
    };
    names(all.domains, m_domains);
    names(all.tables, m_tables);
    names(all.views, m_views);
    // PSQL functions and procedures come in one list of routines and are split here; external
    // functions then join the PSQL ones in m_functions.
    for (const ExtractRoutine& routine : all.routines)
        (routine.function ? m_functions : m_procedures) << routine.name;
    for (const ExtractExternalFunction& function : all.externalFunctions)
        m_functions << function.info.name;
    names(all.triggers, m_triggers);
    names(all.generators, m_generators);
    names(all.exceptions, m_exceptions);
    names(all.roles, m_roles);
    names(all.packages, m_packages);
    if (Options.testFlag(TExtractOption::eopExtractData))
        m_dataTables = m_tables;
    m_wholeDatabase = true;
}

// Builds a copy that holds the selected objects and what hangs on them. Names in the lists that
// the catalogue lacks are dropped silently, and the copy keeps the catalogue's order, whatever the
// order of the lists.
ExtractCatalogue TpFIBExtract::selectedCatalogue()
{
    const ExtractCatalogue& all = catalogue();
    auto byName = [](const auto& record) { return record.name; };
    ExtractCatalogue part;
    part.dialect = all.dialect;
    part.pageSize = all.pageSize;
    part.defaultCharacterSet = all.defaultCharacterSet;
    part.domains = selected(all.domains, m_domains, byName);
    part.tables = selected(all.tables, m_tables, byName);
    part.views = selected(all.views, m_views, byName);
    // A procedure and a function may share a name: each list selects its own kind.
    for (const ExtractRoutine& routine : all.routines)
        if ((routine.function ? m_functions : m_procedures).contains(routine.name))
            part.routines.push_back(routine);
    part.externalFunctions = selected(all.externalFunctions, m_functions,
                                      [](const ExtractExternalFunction& function) { return function.info.name; });
    part.packages = selected(all.packages, m_packages, byName);
    part.triggers = selected(all.triggers, m_triggers, byName);
    part.generators = selected(all.generators, m_generators, byName);
    part.exceptions = selected(all.exceptions, m_exceptions, byName);
    part.roles = selected(all.roles, m_roles, byName);
    auto onTable = [](const auto& record) { return record.info.tableName; };
    // Constraints and indices have no list of their own: they follow their table. Triggers do have
    // one, so selecting a table does not bring its triggers.
    part.constraints = selected(all.constraints, m_tables, onTable);
    part.indices = selected(all.indices, m_tables, onTable);
    // Dependencies and owners are copied whole, so they may mention objects outside the selection.
    part.dependencies = all.dependencies;
    part.owners = all.owners;
    for (const ExtractPackagedDescription& description : all.packagedDescriptions)
        if (m_packages.contains(description.package))
            part.packagedDescriptions.push_back(description);
    // What belongs to the database as a whole comes with the whole database.
    if (m_wholeDatabase) {
        part.collations = all.collations;
        part.description = all.description;
    }
    // Only privileges on extracted objects (and memberships of extracted roles) can run.
    const QSet<QString> objects = [&] {
        // Domains and triggers are left out of this set, so a grant recorded under such a name
        // passes only if another selected object shares it.
        const QStringList names = m_tables + m_views + m_procedures + m_functions + m_packages + m_generators
                                  + m_exceptions + m_roles;
        return QSet<QString>(names.begin(), names.end());
    }();
    // Both sides are checked. The object has to be selected, or have a name starting with SQL$ in
    // a whole-database extraction; a grantee of type 13 also has to be in the role list, while
    // other grantees pass as they are.
    for (const ExtractGrant& grant : all.grants)
        if ((objects.contains(grant.objectName) || (m_wholeDatabase && grant.objectName.startsWith(QLatin1String("SQL$"))))
            && (grant.granteeType != 13 || m_roles.contains(grant.grantee)))
            part.grants.push_back(grant);
    return part;
}

// Takes only the dialect from the selection. The tables come from m_dataTables, so rows can be
// written for a table whose definition is not in the script.
void TpFIBExtract::extractData(const ExtractCatalogue& selectedObjects, const Sink& sink)
{
    if (m_dataTables.isEmpty())
        return;
    QStringList tables = m_dataTables;
    tables.sort();
    ExtractDataWriter writer(selectedObjects.dialect, CommitAfter, sink, Events);
    bool rows = false;
    fb::Transaction transaction(*m_attachment, ReadOnlyTransaction);
    transaction.start();
    // The options have not changed since the selection was made, so this returns the cached
    // catalogue and starts no second read. Tables are written in catalogue order.
    for (const ExtractRelation& table : catalogue().tables) {
        if (!tables.contains(table.name))
            continue;
        writeTableData(writer, transaction, table, selectedObjects.dialect, sink);
        rows = rows || writer.rowsWritten() > 0;
    }
    transaction.commit();
    // Tables that could not be opened were noted during the loop, so their entries come before
    // those the writer collected.
    m_notWritten += writer.notWritten();
    // Keys, indices and checks on a table with uncommitted rows are refused ("object in use").
    if (rows && CommitAfter <= 0)
        sink(QStringLiteral("\r\nCOMMIT WORK;\r\n\r\n"));
}

// A table whose rows cannot even be selected gets a comment; the script goes on.
void TpFIBExtract::writeTableData(ExtractDataWriter& writer, fb::Transaction& transaction, const ExtractRelation& table,
                                  int dialect, const Sink& sink)
{
    // Held in an optional so that the try block covers opening the rows and nothing more. An
    // exception that leaves writeTable later is not caught here and ends the extraction.
    std::optional<ExtractTableRows> rows;
    try {
        rows.emplace(*m_attachment, transaction, table, dialect);
    } catch (const std::exception& error) {
        m_notWritten << QStringLiteral("the rows of %1 (%2)").arg(ExtractNameFormat::format(table.name, dialect),
                                                                  QString::fromUtf8(error.what()));
        sink(QStringLiteral("/* Values of table ") + CommentText(ExtractNameFormat::format(table.name, dialect))
             + QStringLiteral(" could not be read: ") + CommentText(QString::fromUtf8(error.what()))
             + QStringLiteral(" */\r\n"));
        return;
    }
    writer.writeTable(table, [&rows](std::vector<ExtractValue>& values) { return rows->next(values); });
}

// The order of the calls is the order of the script, and statements depend on it: what is referred
// to has to be created before what refers to it. Moving a call can make a script that fails when
// it is run.
void TpFIBExtract::extractAll(const Sink& sink)
{
    m_notWritten.clear();
    // Sorts the caller's own lists in place, which is visible through the accessors. The order
    // within the script follows the catalogue instead.
    for (QStringList* list : {&m_domains, &m_tables, &m_views, &m_procedures, &m_triggers, &m_generators,
                              &m_exceptions, &m_functions, &m_roles, &m_packages})
        list->sort();
    const ExtractCatalogue part = selectedCatalogue();
    ExtractScriptWriter writer(part, Options, sink, Events);
    writer.writeCollations();
    writer.writeDomains();
    writer.writeGenerators();
    writer.writeExceptions();
    writer.writeExternalFunctions();
    writer.writeTables();
    writer.writeRoutineHeaders();
    // Deferred computed columns are written in two passes, one before the views and one after
    // them; the flag tells the writer which pass this is.
    writer.writeDeferredComputedColumns(false);
    writer.writeViews();
    writer.writeDeferredComputedColumns(true);
    // Rows go in before checks, keys, indices and triggers exist, so no trigger fires on them and
    // a child row may precede its parent. A constraint the data violates shows up when the
    // constraint is added.
    if (Options.testFlag(TExtractOption::eopExtractData))
        extractData(part, sink);
    if (Options.testFlag(TExtractOption::eopSetGenerators))
        writer.writeIdentityRestarts();
    writer.writeDeferredDomainChecks();
    writer.writeChecks();
    writer.writePrimaryKeys();
    writer.writeUniqueKeys();
    writer.writeForeignKeys();
    writer.writeIndices();
    writer.writeRoutines();
    // The second index pass waits until the routine bodies have been written.
    writer.writeIndices(true);
    writer.writeTriggers();
    writer.writeRoles();
    if (Options.testFlag(TExtractOption::eopExtractDescriptions))
        writer.writeDescriptions();
    // Grants come last because the objects and roles they name have to exist by then.
    if (GrantOptions != TGrantOptions::goNone)
        writer.writeGrants();
}

void TpFIBExtract::ExtractToStrings(QStringList& strings)
{
    QString text;
    extractAll([&text](const QString& piece) {
        text += piece;
        // Pieces need not end a line, so a break is added where one is missing: the pieces "A" and
        // "B\r\n" become two lines instead of "AB". Empty pieces add nothing.
        if (!piece.isEmpty() && !piece.endsWith(QLatin1Char('\n')))
            text += QStringLiteral("\r\n");
    });
    // A literal or a quoted name keeps its own line breaks.
    strings = linesOutsideQuotes(text);
    // Drops a single empty entry at the end, such as the one a final line break leaves.
    if (!strings.isEmpty() && strings.last().isEmpty())
        strings.removeLast();
}

// Runs the body with a sink that writes UTF-8 to the file. An exception from the body,
// ExtractStopped included, skips the commit, and that is what keeps a partial script from being
// saved.
void TpFIBExtract::saveToFile(const std::function<void(const Sink&)>& body)
{
    kito::SafeSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw MetadataError(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
    const std::function<bool()> stopRequested = Events.stopRequested;
    auto checkStop = [&stopRequested] {
        if (stopRequested && stopRequested())
            throw ExtractStopped();
    };
    // The stop request is polled before any work, before each piece and once more before the
    // commit, so a stop during the last piece still prevents saving.
    checkStop();
    body([&file, &checkStop](const QString& piece) {
        checkStop();
        file.write(piece.toUtf8());
    });
    checkStop();
    if (!file.commit())
        throw MetadataError(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
}

void TpFIBExtract::ExtractToFile()
{
    saveToFile([this](const Sink& sink) {
        // Called for its side effect: the head functions are const and can use only a catalogue
        // that is already loaded.
        catalogue();
        sink(Options.testFlag(TExtractOption::eopCreateDatabase) ? createDatabaseHeader() : connectHeader());
        extractAll(sink);
    });
}

void TpFIBExtract::ExtractDropScriptToFile()
{
    saveToFile([this](const Sink& sink) {
        // Without this, connectHeader would find no cache on a first run and leave out SET SQL
        // DIALECT for a dialect 1 database.
        catalogue();
        sink(connectHeader());
        const ExtractCatalogue part = selectedCatalogue();
        ExtractScriptWriter(part, Options, sink, Events).writeDropScript();
    });
}

// The value of a "key=value" connection line, with or without the isc_dpb_ prefix.
QString TpFIBExtract::parameter(const QString& key) const
{
    // The first matching line wins. Names are lowered before the comparison, so the key has to be
    // passed in lower case and without the prefix.
    for (const QString& line : m_parameters) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString name = line.left(equals).trimmed().toLower();
        if (name.startsWith(QLatin1String("isc_dpb_")))
            name = name.mid(8);
        // Splits at the first equals sign, so "password=a=b" gives "a=b".
        if (name == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString TpFIBExtract::connectHeader() const
{
    const QString database = m_attachment ? m_attachment->databaseName() : QString();
    const QString charset = parameter(QStringLiteral("lc_ctype"));
    const QString user = parameter(QStringLiteral("user_name"));
    const QString password = parameter(QStringLiteral("password"));
    QString text;
    // A dialect 1 database is read in dialect 1 (double quotes are strings there).
    if (m_catalogue && m_catalogue->dialect < 3)
        text += QStringLiteral("SET SQL DIALECT ") + QString::number(m_catalogue->dialect) + QStringLiteral(";\r\n\r\n");
    if (!charset.isEmpty())
        text += QStringLiteral("SET NAMES ") + charset + QStringLiteral(";\r\n\r\n");
    text += QStringLiteral("CONNECT ") + quoteLiteral(database);
    if (!user.isEmpty())
        text += QStringLiteral(" USER ") + quoteLiteral(user);
    // The password is written in clear text, and only when the option asks for it.
    if (Options.testFlag(TExtractOption::eopIncludePassword) && !password.isEmpty())
        text += QStringLiteral(" PASSWORD ") + quoteLiteral(password);
    return text + QStringLiteral(";\r\n\r\n");
}

QString TpFIBExtract::createDatabaseHeader() const
{
    // The loaded catalogue is preferred, then the attachment, then a fixed default. A page size of
    // 0 means unknown and leaves the PAGE_SIZE clause out below.
    const int dialect = m_catalogue ? m_catalogue->dialect : (m_attachment ? m_attachment->sqlDialect() : 3);
    const int pageSize = m_catalogue ? m_catalogue->pageSize : (m_attachment ? m_attachment->info().pageSize : 0);
    const QString database = m_attachment ? m_attachment->databaseName() : QString();
    const QString charset = parameter(QStringLiteral("lc_ctype"));
    // The copy takes the database's own default set, whatever the connection's.
    const QString defaultSet = m_catalogue ? m_catalogue->defaultCharacterSet : QString();
    const QString user = parameter(QStringLiteral("user_name"));
    const QString password = parameter(QStringLiteral("password"));
    QString text;
    text += QStringLiteral("SET SQL DIALECT ") + QString::number(dialect) + QStringLiteral(";\r\n\r\n");
    if (!charset.isEmpty())
        text += QStringLiteral("SET NAMES ") + charset + QStringLiteral(";\r\n\r\n");
    text += QStringLiteral("CREATE DATABASE ") + quoteLiteral(database);
    if (!user.isEmpty())
        text += QStringLiteral("\r\nUSER ") + quoteLiteral(user);
    if (Options.testFlag(TExtractOption::eopIncludePassword) && !password.isEmpty())
        text += QStringLiteral(" PASSWORD ") + quoteLiteral(password);
    if (pageSize > 0)
        text += QStringLiteral("\r\nPAGE_SIZE ") + QString::number(pageSize);
    // With a connection in UTF8 and a database default of WIN1252, the head says SET NAMES UTF8
    // but DEFAULT CHARACTER SET WIN1252. The connection's set is used only when no default is
    // known.
    if (!defaultSet.isEmpty())
        text += QStringLiteral("\r\nDEFAULT CHARACTER SET ") + defaultSet;
    else if (!charset.isEmpty())
        text += QStringLiteral("\r\nDEFAULT CHARACTER SET ") + charset;
    return text + QStringLiteral(";\r\n\r\n");
}

} // namespace model
