#include "ObjectPreview.h"

#include "editors/SmallObjectDDL.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ObjectDDL.h"

#include <QStringList>

namespace editors {

QString PreviewObjectDDL(model::TjxDatabase& database, const QString& name, int kind)
{
    fb::Attachment* attachment = database.connection().mainAttachment();
    if (!attachment)
        return {};
    QString text;
    if (kind == 6) {
        QString message;
        bool found = false;
        if (model::CatalogueSession* session = database.catalogueSession())
            session->readOne(QStringLiteral("select RDB$MESSAGE from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = ?"),
                             {name}, [&message](const model::CatalogueRow& row) { message = row.text(0); }, &found);
        if (found)
            text = ExceptionDDLText(name, message, shell::MakeDatabaseSequence(database).quoter());
    } else {
        text = sql::ExtractObjectDDL(*attachment, name, kind, false);
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

} // namespace editors
