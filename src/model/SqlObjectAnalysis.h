#pragma once
// The tables, views and procedures an SQL text uses and how (select, insert, update, delete,
// execute), as automatic grants need them.
#include "TSQLObjects.h"

namespace model {

// The objects the text uses, with their kind and usage bits.
TSQLObjects AnalyzeSQLObjects(const QString& sqlText);

} // namespace model
