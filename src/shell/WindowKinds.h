#pragma once
// The window-kind byte of child windows and the plug-in object kind of object windows, with
// the texts derived from a kind: the caption word, the SQL help keyword, the object-window
// caption and its close question. Pure functions; no window needed.
#include <QString>
#include <optional>

namespace shell {

// One byte; with the database and the object name it keys a window's saved state.
namespace TjxWindowKind {
constexpr int Domain = 0, Table = 1, View = 2, Procedure = 3, Trigger = 4, Generator = 5, Exception = 6,
              UDF = 7, Index = 9, Field = 10, Other = 15, GrantManager = 17, SQLEditor = 18,
              MessageFileEditor = 19, UserManager = 20, ReportManager = 22, Debugger = 23,
              MetadataSearch = 24, UITextEditor = 25, DomainUsage = 26, SQLScript = 27, NewObject = 29,
              ToDoList = 34, EventAlerts = 35;
} // namespace TjxWindowKind

enum class TjxPluginObjectKind : quint8 {
    None = 0, Domain, Table, View, Procedure, Trigger, Generator, Exception, Function, TableColumn,
    TableIndex, TableConstraint
};

// "Table", "View", ...; empty for a kind without a word.
QString WindowKindWord(int kind);
// The SQL reference keyword of a kind ("TABLE", "EXTERNAL FUNCTION", ...); empty for the others.
QString GetSQLHelpKeyword(int kind);
// "Table - [NAME] - [alias]", or "Table - [NAME]" without a database; nothing for a kind
// without a word (the caption then stays as it is).
std::optional<QString> ObjectWindowCaption(int kind, const QString& objectName,
                                           const std::optional<QString>& databaseAlias);
// The close question of a changed object window; nothing for a kind without a word.
std::optional<QString> CloseQuestionText(int kind, const QString& objectName, const QString& databaseAlias);

} // namespace shell
