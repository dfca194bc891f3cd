#pragma once
// The INSERT that a run prepares once: the table and the checked columns in list order, each
// name written as the database writes it, and one ":_i" parameter per column.
#include "datagen/core/TTestField.h"

#include <functional>
#include <vector>

namespace datagen {

// Writes a name as the target database needs it in SQL (quoted or upper case by dialect).
using NameFormatter = std::function<QString(const QString&)>;

// "INSERT INTO T (A,B) VALUES (:_0,:_1)"; empty when no column is given.
QString insertStatement(const QString& table, const std::vector<TTestField>& fields, const NameFormatter& formatName);

} // namespace datagen
