#pragma once
// What the column dialog holds: the table and column, what the column is based on (a domain, a
// standard type or a COMPUTED BY expression) and its parts, and the auto-increment objects to
// create with it. Plain data read from the dialog's controls; texts as typed, the builders trim.
#include "model/ArrayBounds.h"

#include <QList>
#include <QString>

namespace editors {

enum class ColumnDialogMode { NewTable, AddColumn, EditColumn };
enum class ColumnBase { Domain, StandardType, ComputedBy };

// Type-list codes of the types the list offers beyond the classic ones.
inline constexpr int BigintTypeCode = 14;
inline constexpr int BooleanTypeCode = 15;

using model::ArrayBounds;

struct ColumnEdits {
    ColumnDialogMode mode = ColumnDialogMode::AddColumn;
    QString table;
    QString column;
    ColumnBase base = ColumnBase::Domain;
    // The chosen domain; empty for the list's empty entry.
    QString domain;
    // The domain collation choice, when that list is shown.
    QString domainCollation;
    int typeCode = 0; // 0: no type chosen
    // Length, precision or segment size (by type).
    int length = 1;
    // Scale or BLOB sub type.
    int scale = 2;
    QString charset;
    QString collation;
    QList<ArrayBounds> dimensions;
    QString defaultValue;
    QString check;
    QString computedBy;
    bool notNull = false;
    bool primaryKey = false;
    QString description;
    // Only while the Autoincrement page is offered.
    bool autoIncrementOffered = false;
    bool createGenerator = false;
    QString generator;
    qint64 initialValue = 0;
    bool createTrigger = false;
    QString triggerText;
    bool createProcedure = false;
    QString procedureText;
};

} // namespace editors
