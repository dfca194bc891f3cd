#pragma once
// The commands of isql-fb that are not SQL, as scripts hold them: the SET options the server
// does not know and the frontend commands (SHOW, INPUT, QUIT...). A word may be shortened as
// far as isql-fb allows (SET AUTO, SET STAT, SET TRANS, IN, OUT). Pure functions: the script
// executor carries each command out, or passes over it with a line that says so.
#include "ScriptScanner.h"

#include <QString>
#include <optional>

namespace sql {

enum class IsqlCommandKind {
    None,
    // What is stored, or when the run stops, depends on these: carried out.
    Bail, BulkInsert, KeepTransactionParameters, MaxRows, PlanOnly, Transaction, Input, Quit, Exit,
    // isql-fb's display and its output: passed over.
    BlobDisplay, Count, Echo, Explain, Heading, List, Plan, SqldaDisplay, Stats, Time, Warnings, Width,
    ShowSettings, Show, Help, Output, BlobView,
    // Work outside the database: passed over.
    Shell, Edit, BlobDump,
    // Interactive commands, and a SET isql-fb does not know: refused.
    Add, Copy, UnknownSet,
};

struct IsqlCommand {
    IsqlCommandKind kind = IsqlCommandKind::None;
    // The command's words as written, in capitals ("SET STAT", "INPUT").
    QString name;
    // A switch: ON, OFF, or nothing for a toggle.
    std::optional<bool> on;
    // The file of INPUT, the INSERT of SET BULK_INSERT; comments taken out.
    QString argument;
    // The row limit of SET MAXROWS and SET ROWCOUNT (0: none).
    qint64 rows = 0;
    // isql-fb's "Command error": why the command cannot be read; empty when it can.
    QString error;
};

// Whether a word names a command of isql-fb, shortened no further than minimum characters.
bool MatchesIsqlWord(const QString& word, const QString& full, int minimum);
// The isql-fb command a statement's leading tokens name. None for SQL, and for the commands a
// script kind of its own stands for (CONNECT, SET AUTODDL, SET NAMES, SET SQL DIALECT, SET
// TERM) and the SET statements of the server (GENERATOR, STATISTICS, ROLE, TRUSTED ROLE).
IsqlCommandKind isqlCommandKind(const QList<ScriptToken>& head);
IsqlCommand ReadIsqlCommand(const QString& statement);
// Whether isql-fb shows or writes out what the command changes, or does work outside the
// database with it: the executor passes over these.
bool isPassedOver(IsqlCommandKind kind);

// One row of SET BULK_INSERT: the values between its brackets, separated by commas. A value in
// single quotes is text (a doubled quote stands for one), NULL is NULL, anything else is its
// text as written. A wrong count is refused with isql-fb's words.
struct BulkValues {
    QList<std::optional<QString>> values;
    QString error;
};
BulkValues ReadBulkValues(const QString& row, int count);

} // namespace sql
