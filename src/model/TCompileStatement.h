#pragma once
// One step of a compile sequence: the statement text sent to the server, what it concerns,
// and what became of it when the compile dialog ran it. Plain data; the sequence owns it.
#include "TCompileStatementKind.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace model {

// Where a step stands in the current transaction; a rollback puts every step back to NotRun.
enum class StepState { NotRun, Succeeded, Failed };

struct TCompileStatement {
    TCompileStatementKind Kind = TCompileStatementKind::Query;
    // Sent to the server; the dialog's editor may replace it before a recompile.
    QString SQLText;
    // Copy of SQLText taken when the step last ran.
    QString ExecutedText;
    // The object as the caller names it (not quoted).
    QString ObjectName;
    // An object type code: 0 domain, 1 table, 2 view, 3 procedure, 4 trigger, 5 generator,
    // 6 exception, 7 UDF, 8 role, 9 index, 10 column or constraint.
    quint8 ObjectType = 0;
    // The description of kinds Description and ColumnDescription; absent for every other kind.
    std::optional<QStringList> Lines;
    QString ErrorMessage;
    int ErrorLine = -1;
    int ErrorColumn = -1;
    int SQLCode = 0;
    // The table of a column step (column description, column rename).
    QString TableName;
    // The new name of a rename step (domain rename, column rename).
    QString NewName;
    // For a step that alters an object whole: the statement and kind that create it, run instead
    // when another connection dropped the object and the user chose to write over that.
    QString CreateText;
    TCompileStatementKind CreateKind = TCompileStatementKind::Query;

    // Run state, kept by the runner.
    StepState State = StepState::NotRun;
    // The dialog's tick: an unticked step is skipped by a recompile.
    bool Checked = true;
    // The step has been attempted at least once, so the dialog lists it.
    bool Attempted = false;

    bool hasError() const { return !ErrorMessage.trimmed().isEmpty(); }
};

} // namespace model
