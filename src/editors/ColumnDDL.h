#pragma once
// The DDL text of a column as the column dialog defines it, and the compile steps that create
// a new table or add a column with its primary key, description and auto-increment objects.
// Names are written through the caller's quoter (the database's FormatName); outside texts
// that become literals go through QuoteString inside the sequence's adders.
#include "ColumnEdits.h"

#include "model/SqlTypeText.h"
#include "model/TCompileSequence.h"

#include <QStringList>

namespace editors {

// How the editors write a type: "VARCHAR(20)", "NUMERIC(18,4)", "BLOB SUB_TYPE 1 SEGMENT SIZE
// 80", with the character set. Timestamps are "DATE" where names are not case-sensitive (dialect 1).
model::SqlTypeOptions TypeTextOptions(bool caseSensitiveNames);
// The editors' collation clause on a line of its own, followed by a blank; the name quoted where
// the server needs it.
QString CollationLine(const QString& collation, bool caseSensitiveNames);
// The type written for a type-list code; empty for a code the list does not offer.
QString TypeTextOfCode(int code, int length, int scale, bool caseSensitiveNames);
// A character set or collation choice that writes nothing: empty or "NONE".
bool IsNoneChosen(const QString& name);
// Codes whose value reads as text in SQL (date, time, character and timestamp types).
bool TypeCodeTakesQuotedValue(int code);
// Which spin edits and lists a type uses.
bool TypeCodeHasLength(int code);
bool TypeCodeHasScale(int code);
bool TypeCodeHasCharset(int code);
bool TypeCodeHasCollation(int code);
bool TypeCodeAllowsAutoIncrement(int code);
// Why a NUMERIC or DECIMAL (codes 11 and 12) of that precision and scale cannot be written;
// empty when it can, and for every other code. The dialogs keep the scale while the precision
// is typed digit by digit, so the pair is checked as a whole before anything is compiled.
QString NumericSizeError(int code, int precision, int scale);
// The same for the standard type the dialog chose; empty for a domain or COMPUTED BY.
QString ColumnTypeError(const ColumnEdits& edits);

// " INTEGER[1:10] CHARACTER SET UTF8 " CR LF "DEFAULT 0 " CR LF "NOT NULL " ...: everything after
// the column name. COMPUTED BY writes only its expression.
QString BuildColumnTypeText(const ColumnEdits& edits, const model::NameQuoter& formatName, bool caseSensitiveNames);
// The statement that creates the table with the column (new table) or adds the column; empty
// when the column has no type yet (no domain, no type or an empty expression).
QString BuildColumnDDL(const ColumnEdits& edits, const model::NameQuoter& formatName, bool caseSensitiveNames);

// A NOT NULL column without a default cannot be added to a table that holds rows: it is then
// added nullable and made NOT NULL after its rows are filled.
bool NotNullWaitsForFill(const ColumnEdits& edits, bool tableHasRows);

// The steps of a new table or added column, in order: the table or column, primary key,
// description, generator, generator value, trigger, procedure wrapper. With
// `notNullAfterFill` the column is added nullable. Answers the caption of the run.
QString AddNewColumnSteps(const ColumnEdits& edits, model::TCompileSequence& sequence, bool caseSensitiveNames,
                          bool notNullAfterFill = false);
// The auto-increment steps alone (also after an edited column).
void AddAutoIncrementSteps(const ColumnEdits& edits, model::TCompileSequence& sequence);
// Fills the column of every row with the value (a literal) and then makes it NOT NULL.
void AddFillNotNullSteps(const QString& table, const QString& column, const QString& value,
                         model::TCompileSequence& sequence);

// The procedure name a CREATE PROCEDURE text creates, quoted names with blanks included.
QString WrapperProcedureName(const QString& procedureText);

} // namespace editors

namespace model {
class CatalogueSession;
}

namespace editors {

// Whether the table holds at least one row; false also when the read fails.
bool TableHasRows(model::CatalogueSession& session, const QString& table, const model::NameQuoter& formatName);
// Whether the column holds a value (not NULL) in at least one row; false also when the read fails.
bool ColumnHoldsValues(model::CatalogueSession& session, const QString& table, const QString& column,
                       const model::NameQuoter& formatName);

} // namespace editors
