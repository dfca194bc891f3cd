#include "ObjectDDL.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/Quoting.h"
#include "model/TpFIBExtract.h"

namespace sql {

namespace {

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

} // namespace

QString ExtractObjectDDL(fb::Attachment& attachment, const QString& name, int kind, bool sourceOnly)
{
    model::TpFIBExtract extract;
    extract.SetDatabase(&attachment);
    extract.Options = model::TExtractOption::eopSingleObject;
    if (sourceOnly)
        extract.Options |= model::TExtractOption::eopBodyOnly;
    switch (kind) {
    case 0: extract.Domains() << name; break;
    case 1:
        extract.Options = model::TExtractOptions(model::TExtractOption::eopExtractIndices) |
                          model::TExtractOption::eopExtractReferences | model::TExtractOption::eopExtractChecks |
                          model::TExtractOption::eopIncludeComments;
        extract.Tables() << name;
        extract.Triggers() << userTriggersOf(attachment, name);
        break;
    case 2:
        extract.Views() << name;
        // The source alone is the view's own text: its triggers would add foreign lines to it.
        if (!sourceOnly)
            extract.Triggers() << userTriggersOf(attachment, name);
        break;
    case 3: extract.Procedures() << name; break;
    case 4: extract.Triggers() << name; break;
    case 7: extract.UDFs() << name; break;
    default: return {};
    }
    QStringList written;
    extract.ExtractToStrings(written);
    QStringList lines = written.join(u'\n').split(u'\n');
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    if (kind == 1 && !lines.isEmpty())
        lines.first() = QStringLiteral("/* Table: ") + model::CommentText(name) + QStringLiteral(" */");
    return lines.join(u'\n');
}

} // namespace sql
