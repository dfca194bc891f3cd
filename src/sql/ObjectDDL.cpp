/*
 * Builds the DDL text of one object by handing its name to a metadata extractor and tidying the
 * lines that come back. The object's kind picks the extractor list that receives the name, and the
 * same choice answers whether a kind has DDL at all. Trigger names for tables and views are
 * queried from the system tables first, in a transaction that is over before the extractor runs.
 */
#include "ObjectDDL.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/Quoting.h"
#include "model/TpFIBExtract.h"

namespace sql {

namespace {

// Reads in a short transaction of its own on the caller's attachment. The names come in sequence
// order, ties settled by name, and are trimmed because Firebird may pad system names with blanks.
QStringList userTriggersOf(fb::Attachment& attachment, const QString& relation)
{
    fb::Transaction transaction(attachment, {QStringLiteral("read"), QStringLiteral("read_committed"),
                                             QStringLiteral("rec_version")});
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("select RDB$TRIGGER_NAME from RDB$TRIGGERS where RDB$RELATION_NAME = ? "
                                                  "and coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by RDB$TRIGGER_SEQUENCE, "
                                                  "RDB$TRIGGER_NAME"));
    statement.setParameter(0, relation);
    statement.execute();
    QStringList names;
    while (statement.fetch())
        names << statement.getString(0).value_or(QString()).trimmed();
    statement.close();
    transaction.commit();
    return names;
}

using ExtractorList = QStringList& (model::TpFIBExtract::*)();

// The extractor's list that writes objects of the kind; none when the kind has no DDL text.
ExtractorList extractorListOf(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    using E = model::TpFIBExtract;
    // There is no default label, so a compiler can warn when a new kind is missing here. External
    // and PSQL functions share one list.
    switch (kind) {
    case K::Domain: return &E::Domains;
    case K::Table: return &E::Tables;
    case K::View: return &E::Views;
    case K::Procedure: return &E::Procedures;
    case K::Trigger: return &E::Triggers;
    case K::ExternalFunction:
    case K::PsqlFunction: return &E::UDFs;
    case K::None:
    case K::Database:
    case K::Generator:
    case K::Exception:
    case K::Role:
    case K::Package:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Index:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return nullptr;
    }
    return nullptr;
}

} // namespace

bool HasObjectDDL(model::ObjectKind kind)
{
    return extractorListOf(kind) != nullptr;
}

QString ExtractObjectDDL(fb::Attachment& attachment, const QString& name, model::ObjectKind kind, bool sourceOnly)
{
    const ExtractorList list = extractorListOf(kind);
    if (!list)
        return {};
    model::TpFIBExtract extract;
    extract.SetDatabase(&attachment);
    extract.Options = model::TExtractOption::eopSingleObject;
    if (sourceOnly)
        extract.Options |= model::TExtractOption::eopBodyOnly;
    (extract.*list)() << name;
    if (kind == model::ObjectKind::Table) {
        // Assigned rather than added, so a table loses the single-object and body-only options set
        // above, and sourceOnly makes no difference to it.
        extract.Options = model::TExtractOptions(model::TExtractOption::eopExtractIndices) |
                          model::TExtractOption::eopExtractReferences | model::TExtractOption::eopExtractChecks |
                          model::TExtractOption::eopIncludeComments;
        extract.Triggers() << userTriggersOf(attachment, name);
    }
    // The source alone is a view's own text: its triggers would add foreign lines to it.
    if (kind == model::ObjectKind::View && !sourceOnly)
        extract.Triggers() << userTriggersOf(attachment, name);
    QStringList written;
    extract.ExtractToStrings(written);
    // One written entry may span several lines. The entries "" and "\nA\nB" become four lines, and
    // the two blank ones at the top are then removed.
    QStringList lines = written.join(u'\n').split(u'\n');
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    // Overwrites the first line left instead of adding one above it; an empty result stays empty.
    if (kind == model::ObjectKind::Table && !lines.isEmpty())
        lines.first() = QStringLiteral("/* Table: ") + model::CommentText(name) + QStringLiteral(" */");
    return lines.join(u'\n');
}

} // namespace sql
