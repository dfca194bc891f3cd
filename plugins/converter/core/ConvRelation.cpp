/*
 * Turns one foreign key of the source into an ALTER TABLE statement and runs it on the target.
 * Prepare comes first, since it fixes the target kind and makes the statement that Execute runs.
 * Execute works in a transaction of its own, apart from the shared one in the context, and on a
 * refusal the host's answer decides between throwing, trying again and counting the failure.
 * Tables and fields are borrowed pointers and must outlive the relation.
 */
#include "core/ConvRelation.h"

#include "core/ConvField.h"
#include "core/ConversionHost.h"
#include "core/ConvertTable.h"
#include "core/ConverterError.h"
#include "core/Selection.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QStringList>

namespace converter {

TConvField* RelationField(TConvertTable& table, const QString& name)
{
    TConvField* field = table.FindField(name);
    if (!field)
        throw ConverterError(QStringLiteral("Could not find field %1 in %2").arg(name, table.GetSrcName()));
    return field;
}

TConvRelation::TConvRelation(ConversionContext& context) : m_context(context) {}

TConvRelation::~TConvRelation()
{
    if (m_query)
        m_query->closeQuietly();
}

QString TConvRelation::GetSrcName() const
{
    QString name = Name.trimmed();
    if (name.startsWith(u'[')) {
        const qsizetype close = name.indexOf(u']');
        // "[a].FK" loses its first three characters here and the full stop below, which leaves
        // "FK". With no closing bracket the whole name goes, so "[abc" gives an empty text.
        name.remove(0, close < 0 ? name.size() : close + 1);
        if (name.startsWith(u'.'))
            name.remove(0, 1);
    }
    return name;
}

namespace {

QString NameOf(const TConvertTable* table)
{
    if (!table)
        return {};
    return table->DstName.isEmpty() ? table->GetSrcName() : table->ShownDstName();
}

TConvField* At(const QList<TConvField*>& fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : nullptr;
}

} // namespace

QString TConvRelation::GetTableName() const { return NameOf(Table); }
QString TConvRelation::GetForeignTableName() const { return NameOf(ForeignTable); }
TConvField* TConvRelation::GetField(int index) const { return At(Fields, index); }
TConvField* TConvRelation::GetForeignField(int index) const { return At(ForeignFields, index); }

// Goes through ChangeSelection; assigning Convert directly runs no handler, which the structure
// relies on when it selects or unselects in turn.
void TConvRelation::SetConvert(bool value) { ChangeSelection(*this, value); }

void TConvRelation::Prepare(DatabaseKind kind)
{
    // An unselected relation keeps its earlier Target and statement. One first selected after this
    // call needs another Prepare, or Execute finds no InterBase target and creates nothing.
    if (!Convert)
        return;
    Prepared = true;
    Target = kind;
    // Without a connection no statement is made and nothing is thrown yet; Execute reports the
    // missing connection.
    if (kind == DatabaseKind::InterBase && m_context.attachment) {
        if (m_query)
            m_query->closeQuietly();
        m_query = std::make_unique<fb::Statement>(*m_context.attachment);
    }
}

namespace {

QString DstNames(const QList<TConvField*>& fields, const model::IdentifierOptions& options)
{
    QStringList names;
    for (const TConvField* field : fields)
        names << field->GetDstName().sql(options);
    return names.join(QStringLiteral(", "));
}

QString RuleText(RelationRule rule)
{
    switch (rule) {
    case RelationRule::Restrict: return QStringLiteral("NO ACTION");
    case RelationRule::Cascade: return QStringLiteral("CASCADE");
    case RelationRule::SetDefault: return QStringLiteral("SET DEFAULT");
    case RelationRule::SetNull: return QStringLiteral("SET NULL");
    }
    // Reached by a value outside the four enumerators, such as a number cast to the type.
    return QStringLiteral("NO ACTION");
}

} // namespace

QString TConvRelation::IBStatement() const
{
    // Both tables must be set, which Execute checks before it calls this. The key is added without
    // a constraint name, so the server picks one and the source's name does not reach the target.
    const model::IdentifierOptions options = m_context.nameOptions();
    return QStringLiteral("ALTER TABLE ") + Table->DstName.sql(options) + QStringLiteral(" ADD FOREIGN KEY (")
           + DstNames(Fields, options) + QStringLiteral(")\nREFERENCES ") + ForeignTable->DstName.sql(options)
           + QStringLiteral(" ( ") + DstNames(ForeignFields, options)
           + QStringLiteral(")\nON DELETE ") + RuleText(OnDelete) + QStringLiteral("\nON UPDATE ") + RuleText(OnUpdate);
}

void TConvRelation::Execute()
{
    if (!Convert)
        return;
    // The statement pairs the two field lists by position, so lists of unequal length cannot form
    // a key.
    if (Fields.size() != ForeignFields.size())
        throw ConverterError(
            QStringLiteral("Amount of source and destination fields are not identical in relation %1").arg(GetSrcName()));
    if (!Table || !ForeignTable)
        return;
    ConversionHost* host = m_context.host;
    if (host)
        host->addLog(QStringLiteral("Creating relation between ") + Table->ShownDstName() + QStringLiteral(" and ")
                         + ForeignTable->ShownDstName(),
                     2);
    // For any other target the log line above is the whole effect.
    if (Target != DatabaseKind::InterBase)
        return;
    if (!m_query || !m_context.attachment)
        throw ConverterError(QStringLiteral("No InterBase database is connected"));
    const QString sql = IBStatement();
    // The loop ends by return on success or Ignore and by throw on Abort; Retry goes round again
    // with a new transaction and prepares the statement anew.
    for (;;) {
        // The server checks the existing rows when the key is committed, so each key commits in
        // its own transaction and a refused one is rolled back alone.
        fb::Transaction own(*m_context.attachment);
        try {
            own.start();
            m_query->prepare(own, sql);
            m_query->execute(own);
            m_query->close();
            own.commit();
            return;
        } catch (const fb::FbError& error) {
            m_query->closeQuietly();
            own.rollbackQuietly();
            const QString message = QStringLiteral("Could not create foreign key ") + GetSrcName()
                                    + QStringLiteral(" for table ") + Table->GetSrcName()
                                    + QStringLiteral("\r\nto link it with table ") + ForeignTable->GetSrcName();
            // With no host to ask, the error goes to the caller instead of being dropped.
            const FailureAnswer answer = host ? host->askFailure(message) : FailureAnswer::Abort;
            if (answer == FailureAnswer::Retry) {
                // Rows the user removed meanwhile stay visible to the check while the phase's
                // snapshot still needs them: end it first.
                if (m_context.transaction && m_context.transaction->isActive())
                    m_context.transaction->commit();
                continue;
            }
            if (answer == FailureAnswer::Abort)
                throw;
            // The refused key is skipped and the run goes on; CompletionText reads this count at
            // the end.
            ++m_context.failures;
            if (host)
                host->addLog(message + QStringLiteral(": ") + QString::fromUtf8(error.what()), 5);
            return;
        }
    }
}

QString TConvRelation::DisplayText() const
{
    return Name.trimmed() + QStringLiteral(" ( ") + (Table ? Table->GetSrcName() : QString()) + QStringLiteral(" - ")
           + (ForeignTable ? ForeignTable->GetSrcName() : QString()) + QStringLiteral(" )");
}

} // namespace converter
