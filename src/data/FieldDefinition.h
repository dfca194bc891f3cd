#pragma once
// The dataset field that stands for a result column: its kind, size in characters, and the
// precision and scale of exact numbers (NUMERIC and DECIMAL are ftBCD, BIGINT ftLargeint).
#include "fb/ColumnInfo.h"
#include "kito/TkitoField.h"

namespace data {

kito::TkitoFieldDef FieldDefinitionOf(const fb::ColumnInfo& column);

} // namespace data
