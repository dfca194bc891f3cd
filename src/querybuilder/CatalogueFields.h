#pragma once
// Reads what a box needs of a table, view or selectable procedure from the database: its
// output columns as the server describes "SELECT * FROM" the object, and a procedure's input
// parameters in order. Names reach the catalogue as bound parameters and the statement through
// the quoting rule.
#include "TnoxJXTable.h"

#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace querybuilder {

// Nothing when no table, view or procedure has that stored name. Throws fb::FbError when the
// server refuses the description.
std::optional<TableFields> readTableFields(fb::Attachment& attachment, fb::Transaction& transaction,
                                           const QString& objectName);

} // namespace querybuilder
