#pragma once
// The rows of a catalogue query through the database's catalogue session, each as its trimmed
// column texts joined by "|": what the editor tests compare after a compile.
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"

#include <QStringList>
#include <QVariantList>

namespace editorstest {

inline QStringList catalogueRows(model::TjxDatabase* database, const QString& sql, const QVariantList& parameters = {})
{
    QStringList result;
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    if (!session)
        return result;
    session->read(sql, parameters, [&](const model::CatalogueRow& row) {
        QStringList values;
        for (int i = 0; i < row.statement().columnCount(); ++i)
            values << row.text(i).trimmed();
        result << values.join(QLatin1Char('|'));
    });
    return result;
}

} // namespace editorstest
