/*
 * Writes the INSERT from two lists filled side by side, so each name and its parameter share a
 * position.
 */
#include "datagen/core/InsertStatement.h"

#include <QStringList>

namespace datagen {

QString insertStatement(const QString& table, const std::vector<TTestField>& fields, const NameFormatter& formatName)
{
    if (fields.empty())
        return {};
    QStringList names;
    QStringList parameters;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        names << formatName(fields[i].fieldName);
        parameters << QStringLiteral(":_%1").arg(i);
    }
    // One arg call fills all three places, so a "%2" inside a quoted name is not replaced.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(formatName(table), names.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
}

} // namespace datagen
