#pragma once
// What a non-Firebird source table does in a Firebird target: create the table (asking what to do
// when it exists), its indexes and primary key; copy rows through one prepared INSERT that names
// its columns; add descriptions (COMMENT ON) and generators with their triggers for
// auto-increment columns. All statements run in the conversion's shared transaction; the phases
// commit it. Index, key and row statements the target refuses are logged at level 5 and counted.
#include "core/ConversionContext.h"

#include "fb/ParameterValue.h"

#include <QList>

#include <functional>
#include <optional>

namespace converter {

class TConvertTable;

using IBRow = QList<fb::ParameterValue>;
// What a reader made of the next source record.
enum class IBRead {
    // The row holds the record's values, one per field in field order.
    Row,
    // The reader refused the record itself (a value the target cannot take), logged and counted it.
    Refused,
    // A record the source leaves out (marked deleted).
    Skipped,
    // There is no record after the last.
    End
};
// Reads one source record a call, so that the copy takes STOP between any records, whatever
// they hold.
using IBRowReader = std::function<IBRead(IBRow& row)>;

// Runs one statement in the shared transaction, starting it when needed.
void RunIBStatement(ConversionContext& context, const QString& sql);

// Creates the target table, then (withIndexes) its indexes and primary key. An existing table is
// deleted, kept (nothing is created) or "Table %s already exist" is thrown, by the host's answer.
void CreateIBTable(TConvertTable& table, ConversionContext& context, bool withIndexes);
// The CREATE TABLE statement of the table's fields.
QString IBCreateTableStatement(const TConvertTable& table);
// "insert into T (A, B) values (?, ?)".
QString IBInsertStatement(const TConvertTable& table);
// Logs the start of a selected table's copy; whether its rows go to a Firebird target.
bool StartIBCopy(const TConvertTable& table, ConversionContext& context);
// The source's own number of the row the reader gave last (a dBase record number counts the
// records it skipped); without one, rows are numbered as they come.
using IBRowNumber = std::function<qint64()>;
struct IBCopyResult {
    qint64 copied = 0;
    // Records refused by the reader or by the target.
    qint64 refused = 0;
    // STOP ended the copy inside the table; the rows copied until then stay and the log says so.
    bool stopped = false;
};
// Inserts every row the reader gives; a row the target refuses is logged by its source number
// with the server's whole message, counted, and the copy goes on. STOP is taken between records,
// every RowsBetweenEvents records whether they were copied, refused or skipped, or sooner when
// they take long; its log line counts the records refused until then.
IBCopyResult CopyIBRows(TConvertTable& table, ConversionContext& context, const IBRowReader& nextRow,
                        const IBRowNumber& rowNumber = {});
// Descriptions of the table and its fields, generators and triggers for auto-increment fields.
void AlterIBTable(TConvertTable& table, ConversionContext& context);
// The trigger that fills the auto-increment field from its generator; position counts the
// table's auto-increment fields handled before it.
QString IBTriggerStatement(const model::Identifier& tableName, const model::Identifier& fieldName,
                           const model::Identifier& generator, int position, const model::IdentifierOptions& options);
// The generator name for a field, numbered when the run already made that name.
model::Identifier IBGeneratorName(const model::Identifier& fieldName, const QStringList& used);

} // namespace converter
