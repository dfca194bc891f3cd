#pragma once
// The text rules of the procedure editor, free of windows and connections: the header that
// body-only mode writes in front of the body, where a server error of the full statement lies
// in the editor, the CREATE to ALTER turn, the name and input count read from a whole text,
// parameter texts typed into the object tree, the statement that runs the procedure and the
// selectable procedure written from a query's columns. Names are written by the caller's
// formatter, so that the database's dialect and reserved words decide the quotes.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace editors {

// One parameter as the editor lists it: the name as the server stores it, and the type text.
struct ProcedureParameter {
    QString name;
    QString type;
    bool operator==(const ProcedureParameter&) const = default;
};
using ProcedureParameters = QList<ProcedureParameter>;

// Writes a stored name into SQL (quotes where needed).
using NameFormatter = std::function<QString(const QString&)>;

// The lines the body-only mode generates in front of the body, ending with "as".
QStringList ProcedureHeaderLines(const QString& name, const ProcedureParameters& inputs,
                                 const ProcedureParameters& outputs, const NameFormatter& format);
int ProcedureHeaderLineCount(const ProcedureParameters& inputs, const ProcedureParameters& outputs);
// The whole CREATE PROCEDURE statement of body-only mode: header lines, then the body.
QString FullProcedureText(const QString& name, const ProcedureParameters& inputs, const ProcedureParameters& outputs,
                          const QString& body, const NameFormatter& format);

// A server error line of the full statement as an editor line; 0 when it lies in the header.
int EditorErrorLine(int serverLine, int headerLineCount);

// The header part that a server error line inside the generated header points at.
struct HeaderErrorPlace {
    enum class Group { Header, Input, Output };
    Group group = Group::Header;
    int index = -1; // in the group's list
    QString message;
};
// Nothing for a line outside the header, and for the "RETURNS (" and "as" lines, which name no
// parameter.
std::optional<HeaderErrorPlace> HeaderErrorOf(int serverLine, const QString& name, const ProcedureParameters& inputs,
                                              const ProcedureParameters& outputs);
// The error text with the place's banner in front.
QString HeaderErrorText(const HeaderErrorPlace& place, const QString& errorText);

// Turns the first token of the statement into ALTER when it is the keyword CREATE; comments and
// strings are skipped and CREATE OR ALTER stays as it is.
QString CreateToAlter(const QString& text);
// The procedure a CREATE, ALTER, RECREATE or CREATE OR ALTER PROCEDURE text names: a quoted name
// as written inside its quotes, another name upper-cased; empty when the text is no such statement.
QString ProcedureNameOf(const QString& text);
// The same for another object word ("VIEW", "TRIGGER").
QString StatementObjectNameOf(const QString& text, QLatin1String objectWord);
// The number of input parameters the text declares (between the name and RETURNS or AS); -1 when
// the text is no procedure statement.
int InputCountOf(const QString& text);
// The part of a whole text after its first AS keyword, blank leading lines removed; nothing when
// the text has no AS.
std::optional<QString> BodyAfterAs(const QString& text);
// The parameters a whole procedure text declares, each with its declaration as written after
// the name (domain, character set, NOT NULL and default kept; blanks made one), and its body.
struct ProcedureHeader {
    ProcedureParameters inputs;
    ProcedureParameters outputs;
    QString body;
};
std::optional<ProcedureHeader> ParseProcedureHeader(const QString& text);

// A parameter text typed into the object tree ("price numeric (15, 2)"): the first token must be
// a name (in dialect 3 also a quoted name); the type is the rest in upper case, blanks dropped
// around brackets and commas and other runs of blanks made one. Nothing when the text is refused.
std::optional<ProcedureParameter> ParseParameterText(const QString& text, int dialect);

// The statement that runs the procedure, the inputs as positional "?" markers: EXECUTE PROCEDURE
// without outputs, SELECT * FROM with them.
QString ExecuteStatementText(const QString& name, int inputCount, bool hasOutputs, const NameFormatter& format);

// A result column of a query, as the SQL editor describes it.
struct QueryColumn {
    QString name;
    int sqlType = 0; // with or without the null flag
    int length = 0;
    int scale = 0;
    int subType = 0;
};
// The type of a result column in a procedure's RETURNS list; empty for a type it cannot write.
QString ColumnTypeText(const QueryColumn& column, int dialect);
// A selectable procedure "New_Procedure" returning the query's columns from a FOR SELECT loop.
QString ProcedureFromQueryText(const QList<QueryColumn>& columns, const QString& selectText, int dialect,
                               const NameFormatter& format);

// A dependant's extracted CREATE text made an ALTER: the first "CREATE " of its first line for a
// procedure; a trigger keeps its table and firing clause through CREATE OR ALTER.
QString DependantAlterText(const QString& extracted, bool isTrigger);

} // namespace editors
