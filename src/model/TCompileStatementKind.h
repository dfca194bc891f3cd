#pragma once
// The numbered kinds of compile steps. The numbers are stable: callers, the dialog's
// captions and images, the DDL log and the model update after a commit all key on them.
#include <QtGlobal>

namespace model {

enum class TCompileStatementKind : quint8 {
    DeleteGenerator = 0,
    DropObject = 1,
    DropColumn = 2,
    DropConstraint = 3,
    DropDomainDefault = 4,
    DropDomainCheck = 5,
    DropIndex = 6,
    DropException = 7,
    DropView = 8,
    CreateDomain = 9,
    RenameDomain = 10,
    Description = 11,
    DomainChange = 12,
    DomainDefault = 13,
    DomainCheck = 14,
    CreateTable = 15,
    FieldStatement = 16,
    CreateGenerator = 17,
    SetGenerator = 18,
    CreateTrigger = 19,
    AlterTrigger = 20,
    RenameColumn = 21,
    Unused22 = 22,
    ColumnDescription = 23,
    ColumnChange = 24,
    AlterException = 25,
    CreateProcedure = 26,
    AlterProcedure = 27,
    CreateView = 28,
    PrimaryKey = 29,
    UniqueConstraint = 30,
    ForeignKey = 31,
    CheckConstraint = 32,
    CreateException = 33,
    CreateIndex = 34,
    IndexActivity = 35,
    CreateUDF = 36,
    DropUDF = 37,
    CreateRole = 38,
    DropRole = 39,
    Query = 40,
    Grant = 41,
    SetStatistics = 42,
    TriggerActivity = 43,
    Duplicate = 44,
    UpdateColumn = 45,
    AlterView = 46,
};

} // namespace model
