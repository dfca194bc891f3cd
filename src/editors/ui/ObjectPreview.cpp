/*
 * Produces the DDL text of one object for display. Exceptions are read from the system tables and
 * formatted here, while other kinds go to the SQL extractor, with a second attempt for triggers
 * whose extracted text is blank. Whichever path supplies the text, leading blank lines are cut at
 * the end. An empty result means there was no attachment or nothing was found.
 */
#include "ObjectPreview.h"

#include "editors/SmallObjectDDL.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ObjectDDL.h"

#include <QStringList>

namespace editors {

namespace {

// The check text of the CHECK constraint a system trigger serves; empty when it serves none.
QString checkTriggerText(model::TjxDatabase& database, const QString& trigger)
{
    model::CatalogueSession* session = database.catalogueSession();
    if (!session)
        return {};
    QString text;
    // The join goes from the trigger to its constraint, and the filter on the constraint type
    // matters because RDB$CHECK_CONSTRAINTS also has rows for NOT NULL constraints. The callback
    // reads columns by position: table, constraint, source.
    session->readOne(QStringLiteral("select rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_NAME, t.RDB$TRIGGER_SOURCE "
                                    "from RDB$CHECK_CONSTRAINTS cc "
                                    "join RDB$RELATION_CONSTRAINTS rc on rc.RDB$CONSTRAINT_NAME = cc.RDB$CONSTRAINT_NAME "
                                    "join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
                                    "where cc.RDB$TRIGGER_NAME = ? and rc.RDB$CONSTRAINT_TYPE = 'CHECK'"),
                     {trigger}, [&](const model::CatalogueRow& row) {
                         text = CheckTriggerDDLText(row.name(0), row.name(1), row.blobText(2),
                                                    shell::MakeDatabaseSequence(database).quoter());
                     });
    return text;
}

} // namespace

QString PreviewObjectDDL(model::TjxDatabase& database, const QString& name, model::ObjectKind kind)
{
    // Without a main attachment nothing is attempted, not even the exception query, which runs
    // through the catalogue session.
    fb::Attachment* attachment = database.connection().mainAttachment();
    if (!attachment)
        return {};
    QString text;
    if (kind == model::ObjectKind::Exception) {
        QString message;
        // Keeps an exception that does not exist apart from one whose message is empty: the latter
        // still gets its DDL.
        bool found = false;
        if (model::CatalogueSession* session = database.catalogueSession())
            session->readOne(QStringLiteral("select RDB$MESSAGE from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = ?"),
                             {name}, [&message](const model::CatalogueRow& row) { message = row.text(0); }, &found);
        if (found)
            text = ExceptionDDLText(name, message, shell::MakeDatabaseSequence(database).quoter());
    } else {
        text = sql::ExtractObjectDDL(*attachment, name, kind, false);
        // The extractor leaves out the triggers the server made for CHECK constraints.
        if (kind == model::ObjectKind::Trigger && text.trimmed().isEmpty())
            text = checkTriggerText(database, name);
    }
    // Only the top is trimmed; blank lines inside or at the end stay. An empty text splits into
    // one empty line, which is removed, so the result is empty again.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

} // namespace editors
