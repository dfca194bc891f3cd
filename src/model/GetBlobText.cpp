/*
 * Fetches a column as text and turns a missing value into an empty string.
 */
#include "GetBlobText.h"

#include "fb/Statement.h"

namespace model {

QString GetBlobText(const fb::Statement& statement, int column)
{
    return statement.getString(column).value_or(QString());
}

} // namespace model
