#pragma once
// The item roles through which the grid's proxy, delegate and frame read a result model beyond
// what Qt's own roles carry.
#include <Qt>

namespace data {

enum DataRole {
    IsNullRole = Qt::UserRole + 100, // bool
    FilterTextRole,                  // the value's string form, as filters compare it
    FilterValueRole,                 // the typed value (fb::ParameterValue::toVariant) for comparisons
    CompareKindRole,                 // int(CompareKind)
    SortKeyRole,                     // orders values of one column; invalid for NULL
    FieldNameRole,                   // header: the column's field name (alias)
    IsBlobRole,                      // bool: a BLOB cell (its text is read when shown)
    RowEditStateRole,                // vertical header: int(RowEditState)
    UnreadableTextRole,              // QByteArray: a NONE text cell's stored bytes that the
                                     // connection's set does not read back; invalid otherwise
};

enum class RowEditState { Browse = 0, Edit = 1, Insert = 2 };

} // namespace data
