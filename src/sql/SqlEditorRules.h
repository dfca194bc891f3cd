#pragma once
// The SQL editor's rules that need no window and no database: statement kinds and the explorer
// groups a DDL statement touches, the query tabs' captions after a deletion, where an error
// message puts the caret, and the text of the copied performance analysis. Pure functions.
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "kito/NumberForm.h"
#include "model/PerformanceCounters.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sql {

// The kinds of the last statement (the window's LastStatementKind).
namespace StatementKind {
inline constexpr quint8 CreateProcedure = 0, AlterProcedure = 1, DropProcedure = 2, CreateTrigger = 3,
                        AlterTrigger = 4, DropTrigger = 5, CreateTable = 6, DropTable = 7, CreateDomain = 8,
                        DropDomain = 9, CreateException = 10, DropException = 11, CreateGenerator = 12,
                        CreateView = 13, DropView = 14, DeclareExternal = 15, DropExternal = 16, Select = 17,
                        Update = 18, Delete = 19, Insert = 20, Other = 21, None = 22;
}

// The kind by the statement's leading keywords (comments skipped).
quint8 GetStatementKind(const QString& text);
// 0, 1, 3 or 4 when the text holds a procedure or trigger head, else 17.
quint8 IsProcedureOrTriggerText(const QString& text);
// Whether a text creates or alters a procedure or trigger, which a dialect-1 database has
// checked by the procedure precompiler instead of prepared on the server.
bool NeedsPrecompile(const QString& text);
// The kind the run goes by: the server's statement type decides whether rows come back (a
// SELECT after a comment, WITH, EXECUTE BLOCK with RETURNS, INSERT ... RETURNING).
quint8 KindOfPreparedStatement(quint8 textKind, fb::StatementType type, int columnCount);
// The explorer image (1 domain, 2 table, 3 view, 4 procedure, 5 trigger, 6 generator,
// 7 exception, 8 external function) of the object group a DDL statement changes, 0 for none.
// Covers CREATE, ALTER, DROP, RECREATE, CREATE OR ALTER and DECLARE, SEQUENCE as generator.
int TouchedObjectImage(const QString& text);

// Removes the system tables (RDB$, MON$, SEC$) the statement text does not name: the reads a
// result page makes for its column descriptions are not the statement's.
void DropCatalogueCounters(model::TjxFetchList& counters, const QString& statement);

// "&1" ... "&9", then "10", "11" ...
QString NewTabCaption(int number);
// The captions after deleting tab `index`; a plain number becomes its new 1-based position.
// Deleting the only tab leaves "&1". `selected` receives the tab to select.
QStringList CaptionsAfterDelete(const QStringList& captions, int index, int* selected);

// Where an error puts the caret (1-based line and column).
struct ErrorCaret {
    int line = 0;
    int column = 0;
    bool found = false;
};
// By the error's line and column, shifted by where the run text starts in the editor (a
// selection); without a position, by the name after "Column unknown" or "Table unknown".
ErrorCaret LocateErrorPosition(const QString& message, const fb::ErrorPosition& position,
                               const QStringList& editorLines, int startLine = 1, int startColumn = 1);

// The copied performance analysis; texts as shown on the summary page.
struct PerformanceReportRow {
    QString table;
    QStringList counts; // indexed reads, non-indexed reads, updates, deletes, inserts
};
struct PerformanceReport {
    QString prepareTime, executeTime, avgFetchTime;
    QString currentMemory, maxMemory, buffers;
    QString reads, writes, fetches;
    bool showPlan = false;
    QString plan;
    QList<PerformanceReportRow> rows;
};
QString PerformanceReportText(const PerformanceReport& report);
// Right-aligns in `width` characters, cutting to the first `width` (the report's "%n.ns").
QString FitField(const QString& text, int width);

// The input dialog's editor for a parameter's field type (RDB$FIELD_TYPE): whole numbers and
// NUMERIC/DECIMAL (7, 8, 16) as exact text, floating types (10, 11, 27) as numbers, DATE, TIME
// and TIMESTAMP (12, 13, 35) as date and time, CHAR and VARCHAR (14, 37) as text, BOOLEAN (23);
// other types (BLOB, CSTRING...) get none.
enum class ParameterEditor { ExactNumber, FloatNumber, DateTime, Text, Boolean, None };
ParameterEditor ParameterEditorFor(int fieldType);
// Whether a typed text is a number the exact editor accepts with `scale` decimals at most
// (scale as stored: 0 or negative); an empty or partly typed text ("-", "1.") is acceptable
// while typing, and `complete` asks for a whole number.
bool IsExactNumberText(const QString& text, int scale, bool complete);
// The number a floating editor's text holds, read in the C locale; nothing for a text that is
// not a whole finite number ("1e", "-", ".", "").
std::optional<double> FloatParameterValue(const QString& text);
// Why a parameter cannot take an editor's text ("" when it can): an exact editor needs a
// complete number with `scale` decimals at most, a floating one a finite number, each written in
// the number form (the editor's: its decimal and grouping marks).
QString ParameterTextProblem(ParameterEditor editor, const QString& text, int scale,
                             const kito::NumberForm& form = kito::NumberForm::c());

// The input dialog's caption column: the widest name or "(type)" text, plus 10.
int ParameterCaptionWidth(const QStringList& names, const QStringList& typeTexts,
                          const std::function<int(const QString&)>& textWidth);

} // namespace sql
