/*
 * Owns the tables and relations of one conversion and drives the run over them. The constructor
 * reads the source, Prepare fixes the target kind and the final names, and the import phases then
 * go through RunPhase, which refuses unprepared data and handles the shared transaction, the
 * gauge, stop requests and errors. Tables and relations work on the same context, so a failure
 * counted in one of them shows in CompletionText.
 */
#include "core/ConvertStructure.h"

#include "core/ConvField.h"
#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/ConversionHost.h"
#include "core/ConversionSource.h"
#include "core/ConvertNames.h"
#include "core/ConvertTable.h"
#include "core/ConverterError.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QSet>

namespace converter {

TConvertStructure::TConvertStructure(ConversionSource& source, ConversionHost& host, fb::Attachment* interBase)
    : Source(source.Kind()), m_source(source)
{
    m_context.host = &host;
    // Comes before the source is read, because a source that lists its tables through ListIBTables
    // needs the statement and transaction made here.
    if (interBase)
        AttachInterBase(*interBase);
    const QStringList names = source.TableNames(*this);
    host.setGaugeMaximum(int(names.size()) * 2);
    for (const QString& name : names) {
        AddTable(Source, name);
        host.stepGauge();
    }
    // A relation points at the tables on both its sides, so the tables have to be added first.
    source.ReadRelations(*this);
    // Ends the transaction that reading an InterBase source left open; RunPhase starts it again
    // when a phase needs it.
    if (Source == DatabaseKind::InterBase && m_transaction && m_transaction->isActive())
        m_transaction->commit();
}

void TConvertStructure::AttachInterBase(fb::Attachment& interBase)
{
    m_context.attachment = &interBase;
    m_transaction = std::make_unique<fb::Transaction>(interBase);
    // The context gets raw pointers to objects this structure owns, valid only as long as it keeps
    // them.
    m_context.transaction = m_transaction.get();
    m_query = std::make_unique<fb::Statement>(interBase);
    m_context.query = m_query.get();
}

// Relations point at tables and their fields, so they go first.
TConvertStructure::~TConvertStructure()
{
    m_relations.clear();
    m_tables.clear();
    if (m_query)
        m_query->closeQuietly();
    // Work still uncommitted at this point is discarded.
    if (m_transaction)
        m_transaction->rollbackQuietly();
}

TConvertTable* TConvertStructure::AddTable(DatabaseKind kind, const QString& name)
{
    const auto code = quint8(kind);
    // Refuses None (0), numbers above SqlServer (4) and a kind other than the source's own, since
    // CreateTable takes no kind and makes tables of that source.
    if (code < 1 || code > 4 || kind != m_source.Kind())
        throw ConverterError(QStringLiteral("Undefined database type"));
    std::unique_ptr<TConvertTable> table = m_source.CreateTable(m_context, name);
    // The handler captures this, so a table must not be used after its structure is gone.
    table->OnConvertChanging = [this](TConvertTable& changing, bool value, bool& allow) {
        TableConvertChanging(changing, value, allow);
    };
    m_tables.push_back(std::move(table));
    // The pointer stays good while more tables are added: the container moves its owning pointers,
    // not the tables.
    return m_tables.back().get();
}

TConvRelation* TConvertStructure::AddRelation(std::unique_ptr<TConvRelation> relation)
{
    // The relation must not be null. The handler is set before the relation is stored, so later
    // selection changes reach the structure.
    relation->OnConvertChanging = [this](TConvRelation& changing, bool value, bool& allow) {
        RelationConvertChanging(changing, value, allow);
    };
    m_relations.push_back(std::move(relation));
    return m_relations.back().get();
}

TConvertTable* TConvertStructure::GetTable(int index) const
{
    return index >= 0 && index < TableCount() ? m_tables.at(index).get() : nullptr;
}

TConvRelation* TConvertStructure::GetRelation(int index) const
{
    return index >= 0 && index < RelationCount() ? m_relations.at(index).get() : nullptr;
}

TConvertTable* TConvertStructure::FindTable(const QString& name) const
{
    // The comparison is exact, including case, and the first match wins.
    for (const auto& table : m_tables)
        if (table->GetSrcName() == name)
            return table.get();
    return nullptr;
}

void TConvertStructure::ListIBTables(QStringList& list, bool system)
{
    list.clear();
    if (!m_query || !m_transaction)
        throw ConverterError(QStringLiteral("No InterBase database is connected"));
    m_transaction->ensureStarted();
    fb::Statement& query = *m_query;
    // A null system flag counts as 0, so such a relation is listed with the user's own.
    query.prepare(*m_transaction,
                  QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS "
                                 "where coalesce(RDB$SYSTEM_FLAG, 0) = ? order by RDB$RELATION_NAME"));
    query.setParameter(0, system ? 1 : 0);
    query.execute(*m_transaction);
    // The server pads these fixed-length names with blanks, hence the trim.
    while (query.fetch())
        list << query.getString(0).value_or(QString()).trimmed();
    query.close();
    // Commits the shared transaction, along with anything that was already pending in it.
    m_transaction->commit();
}

// Unselecting a table unselects the relations that touch it; selecting a relation selects both
// its tables. The follow-up changes fire no further events.
void TConvertStructure::TableConvertChanging(TConvertTable& table, bool value, bool& allow)
{
    allow = true;
    // Selecting a table leaves its relations alone, so a relation dropped by an earlier
    // unselection stays off until it is chosen again.
    if (value)
        return;
    for (const auto& relation : m_relations)
        if (relation->Table == &table || relation->ForeignTable == &table)
            relation->Convert = false;
}

void TConvertStructure::RelationConvertChanging(TConvRelation& relation, bool value, bool& allow)
{
    allow = true;
    if (!value)
        return;
    if (relation.Table)
        relation.Table->Convert = true;
    if (relation.ForeignTable)
        relation.ForeignTable->Convert = true;
}

void TConvertStructure::Prepare(DatabaseKind kind, bool checkNameLengths)
{
    // Stays false until the last step, so if anything below throws, RunPhase refuses to run on
    // half-prepared names.
    Prepared = false;
    Target = kind;
    ConversionHost& host = *m_context.host;
    // One step for each table and relation and one for the two naming passes: 4 tables and 2
    // relations make 7.
    host.setGaugeMaximum(TableCount() + RelationCount() + 1);
    for (const auto& table : m_tables) {
        table->Prepare(kind);
        host.stepGauge();
    }
    // Needs the names of all tables, so it follows the whole loop. Relations read the tables'
    // names when they run and therefore see the numbered ones.
    MakeTableNamesUnique();
    MakeIndexNamesUnique();
    host.stepGauge();
    for (const auto& relation : m_relations) {
        relation->Prepare(kind);
        host.stepGauge();
    }
    // Comes after the numbering, which can lengthen a name: 31 bytes plus a digit make 32, one too
    // many.
    if (kind == DatabaseKind::InterBase && checkNameLengths)
        CheckNameLengths();
    Prepared = true;
}

// Two selected tables never get one target name (NUMS.DBF and nums.dbf are both NUMS): a name
// used before gets the smallest free number, instead of the second table meeting the first as a
// table that already exists.
void TConvertStructure::MakeTableNamesUnique()
{
    QSet<QString> used;
    for (const auto& table : m_tables) {
        // A table that is not converted takes no name away from one that is.
        if (!table->Convert || table->DstName.isEmpty())
            continue;
        const QString base = table->DstName.name();
        QString name = base;
        // The number is added to the base, not to the previous try: after NUMS and NUMS1, another
        // NUMS tries NUMS1 and settles on NUMS2.
        for (int n = 1; used.contains(name); ++n)
            name = base + QString::number(n);
        if (name != base) {
            table->DstName = model::Identifier(name);
            table->Changed = true;
        }
        used.insert(name);
    }
}

// Index names are one name space over the whole target database: a name used before gets the
// smallest free number.
void TConvertStructure::MakeIndexNamesUnique()
{
    QSet<QString> used;
    for (const auto& table : m_tables) {
        for (int i = 0; i < table->IndexCount(); ++i) {
            TConvIndex* index = table->GetIndex(i);
            // Unlike the table pass, this one does not look at Convert; an empty target name is
            // what leaves an index out.
            if (index->DstName.isEmpty())
                continue;
            const QString base = index->DstName.name();
            QString name = base;
            // Compared in upper case, so after Idx an index IDX becomes IDX1, while table names
            // are compared exactly.
            for (int n = 1; used.contains(name.toUpper()); ++n)
                name = base + QString::number(n);
            if (name != base)
                index->DstName = model::Identifier(name);
            used.insert(name.toUpper());
        }
    }
}

QStringList TConvertStructure::LongNames() const
{
    QStringList tooLong;
    if (Target != DatabaseKind::InterBase)
        return tooLong;
    const auto check = [this, &tooLong](const model::Identifier& name) {
        // The limit counts UTF-8 bytes of the bare name, without quotes: 16 Cyrillic letters take
        // 32 bytes and are too long, 31 plain Latin letters fit.
        if (!IBNameFits(name))
            tooLong << ShownName(DatabaseKind::InterBase, m_context, name);
    };
    for (const auto& table : m_tables) {
        if (!table->Convert)
            continue;
        check(table->DstName);
        for (int i = 0; i < table->FieldCount(); ++i)
            check(table->GetField(i)->GetDstName());
        for (int i = 0; i < table->IndexCount(); ++i)
            check(table->GetIndex(i)->DstName);
    }
    return tooLong;
}

void TConvertStructure::CheckNameLengths() const
{
    // The names are gathered first so that a single error lists all of them.
    const QStringList tooLong = LongNames();
    if (!tooLong.isEmpty())
        throw ConverterError(QStringLiteral("Names longer than %1 bytes cannot be created: %2")
                                 .arg(MaxIBNameBytes)
                                 .arg(tooLong.join(QStringLiteral(", "))));
}

} // namespace converter

namespace converter {

bool TConvertStructure::InterBaseInvolved() const
{
    // The transaction is tested too, because the kinds alone do not prove that a connection was
    // given.
    return (Source == DatabaseKind::InterBase || Target == DatabaseKind::InterBase) && m_transaction;
}

// Calls step for 0 to count - 1 and commits the shared transaction at the end. An exception rolls
// it back and goes on to the caller, so a failed phase leaves just what was committed before the
// failure.
template <class Step>
void TConvertStructure::RunPhase(const QString& title, int count, int maximum, Step step, bool commitEachItem)
{
    if (!Prepared)
        throw ConverterError(QStringLiteral("Could not import unprepared data."));
    const bool interBase = InterBaseInvolved();
    if (interBase)
        m_transaction->ensureStarted();
    ConversionHost& host = *m_context.host;
    host.setGaugeMaximum(maximum);
    host.addLog(title, 0);
    try {
        for (int i = 0; i < count; ++i) {
            step(i);
            host.letEventsThrough();
            // Stopping is not an error: the loop ends and the commit below keeps the items
            // finished so far.
            if (host.stopRequested())
                break;
            // Committing with retention saves the item yet leaves the transaction active for the
            // next one. The isActive test matters because a retried relation may have ended the
            // transaction.
            if (commitEachItem && interBase && m_transaction->isActive())
                m_transaction->commitRetaining();
            host.stepGauge();
        }
    } catch (...) {
        // Not limited to InterBase conversions: whatever transaction exists is rolled back.
        if (m_transaction)
            m_transaction->rollbackQuietly();
        throw;
    }
    if (interBase && m_transaction->isActive())
        m_transaction->commit();
}

QString TConvertStructure::CompletionText() const
{
    // A foreign key the user chose to ignore raises this count, so the run then ends with the
    // second text.
    if (m_context.failures == 0)
        return QStringLiteral("Conversion successfully completed!");
    return QStringLiteral("Conversion completed with %1 refused statement(s): see the log.").arg(m_context.failures);
}

QStringList TConvertStructure::SourceProblems() const
{
    QStringList problems;
    // Unselected tables are passed over, so their problems do not block the run.
    for (const auto& table : m_tables)
        if (table->Convert && !table->SourceProblem().isEmpty())
            problems << table->SourceProblem();
    return problems;
}

void TConvertStructure::ImportTables()
{
    // Stops before a table is created and shows the problems one per line. Unprepared data skips
    // this test and gets RunPhase's own message.
    if (const QStringList problems = SourceProblems(); Prepared && !problems.isEmpty())
        throw ConverterError(problems.join(u'\n'));
    RunPhase(QStringLiteral("Import tables ..."), TableCount(), TableCount(), [this](int i) { m_tables[i]->CreateTable(); });
}

void TConvertStructure::ImportTablesData()
{
    RunPhase(QStringLiteral("Import data ..."), TableCount(), TableCount() + 1, [this](int i) { m_tables[i]->CopyData(); });
}

void TConvertStructure::ImportAdditional()
{
    // Cleared on entry as well as at the end, because a phase that throws never reaches the second
    // call and its names would affect the next run.
    m_context.generatorNames.clear();
    RunPhase(QStringLiteral("Import additional information ..."), TableCount(), TableCount(),
             [this](int i) { m_tables[i]->AlterTable(); });
    m_context.generatorNames.clear();
}

void TConvertStructure::ImportRelations()
{
    // Belongs after the tables and data: each key runs in a separate transaction, which can see
    // the tables because the earlier phases have committed them, and keys made sooner would make
    // the order of filling the tables matter.
    RunPhase(QStringLiteral("Import relations ..."), RelationCount(), RelationCount(),
             [this](int i) { m_relations[i]->Execute(); }, true);
}

} // namespace converter
