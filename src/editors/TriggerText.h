#pragma once
// The text rules of the trigger and view editors, free of windows and connections: the name of a
// new table trigger, the type codes of table triggers with one to three actions, the two header
// lines written in front of a trigger's body for CREATE and ALTER (database and DDL triggers keep
// their event, which the server cannot change), and the CREATE VIEW text made from a query.
// Names are written by the caller's formatter.
#include "editors/ProcedureText.h"
#include "editors/RenameKeeping.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace model {
class TCompileSequence;
}

namespace editors {

// A type the trigger texts cannot write (none chosen, or a stored value that decodes to nothing).
class TriggerTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The DDL words of the classic type codes 1-6 ("Before Insert" ... "After Delete"); throws
// TriggerTypeError for any other code.
QString TriggerTypeToStr(int type);

// A new table trigger's name: the template with its first "[TableName]" (any case) replaced by the
// table; an empty result takes the fixed pattern of the type ("ORDERS_BI"); without a table or a
// type "new_trigger". Not yet made unique.
QString MakeTriggerName(int type, const QString& nameTemplate, const QString& table);

// The first of name, name1, name2, ... that `taken` does not hold (ignoring case).
QString UniqueTriggerName(const QString& name, const QStringList& taken);

// A table trigger's action, in the server's numbering.
enum class TriggerAction { Insert = 1, Update = 2, Delete = 3 };
// The stored type of a table trigger firing before or after the actions in that order (one to
// three, none twice); 0 for an empty or repeated list.
qint64 TableTriggerType(bool before, const QList<TriggerAction>& actions);
// The table trigger types a type box offers: the six single actions, then every combination of
// two and three actions in the order insert, update, delete, each before and after.
QList<qint64> OfferedTableTriggerTypes();

// What the boxes above a trigger's body say.
struct TriggerHeader {
    QString name;
    QString table;    // empty for database and DDL triggers
    qint64 type = 0;  // as stored
    int position = 0;
    bool active = true;
};

// The lines in front of the body: always two, so that a server error on line n of the statement
// lies on editor line n - 2.
constexpr int TriggerHeaderLineCount = 2;

// "CREATE TRIGGER name FOR table" / "ACTIVE BEFORE INSERT OR UPDATE POSITION 5", then the body; a
// database or DDL trigger names no table and its event stands in place of the table words.
// Throws TriggerTypeError when the type decodes to nothing.
QString TriggerCreateText(const TriggerHeader& header, const QString& body, const NameFormatter& format);
// "ALTER TRIGGER name" / "ACTIVE BEFORE UPDATE POSITION 0", then the body. A database or DDL
// trigger's event cannot change, so its second line carries only the flag and the position.
QString TriggerAlterText(const TriggerHeader& header, const QString& body, const NameFormatter& format);

// How the boxes compile: CREATE for a trigger not yet created, ALTER for the trigger the window
// holds under the same name (compared exactly), DROP and CREATE when its name was changed.
enum class TriggerCompile { Create, Alter, Rename };
TriggerCompile TriggerCompileKind(bool exists, const QString& openedName, const QString& name);
// Adds that compile's steps; a rename gives the new trigger what `kept` read from the old one
// (its activity is the header's). Throws TriggerTypeError before adding anything when the type
// decodes to nothing.
void AddTriggerCompileSteps(model::TCompileSequence& sequence, TriggerCompile kind, const QString& openedName,
                            const TriggerHeader& header, const QString& body, const NameFormatter& format,
                            const RenameKeeping& kept = {});

// A CREATE VIEW statement named "new_view" over a query's result columns:
// "CREATE VIEW name(\n    A,\n    B)\nAS\n<select text trimmed>;".
QString ViewFromQueryText(const QStringList& columns, const QString& selectText, const NameFormatter& format);

// The view a CREATE, ALTER, RECREATE or CREATE OR ALTER VIEW text names (a quoted name as written
// inside its quotes, another upper-cased); empty when the text is no such statement.
QString ViewNameOf(const QString& text);

// The statement that compiles an edited view text: for the view the window holds, an ALTER VIEW
// (the first CREATE becomes ALTER; CREATE OR ALTER stays), which keeps the view's triggers, the
// grants on it and those it holds, and the objects that use it; any other name is created.
struct ViewStatement {
    QString name;
    QString text;
    bool alter = false;
};
// `existingName` is empty for a view not yet created. Nothing when the text names no view.
std::optional<ViewStatement> ViewCompileStatement(const QString& text, const QString& existingName);

} // namespace editors
