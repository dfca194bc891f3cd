/*
 * Builds and runs the SQL that creates a table in a Firebird target, fills it and finishes it with
 * descriptions and number generators. The statement texts come from functions that only read the
 * table object, while the running functions send them through the context's attachment and shared
 * transaction, starting that transaction when needed. Field order ties the parts together: the
 * INSERT, the reader's row and the table's field list use the same index. The work after the copy
 * depends on the copied rows, because generators start from the largest value found and their
 * triggers overwrite the column on insert. Nothing here commits. Refused indexes and rows are
 * logged and passed over, whereas a refused statement elsewhere throws to the caller.
 */
#include "core/IBTargetWriter.h"

#include "core/ConvIndex.h"
#include "core/ConversionHost.h"
#include "core/ConvertTable.h"
#include "core/ConverterError.h"
#include "core/HeldNumbers.h"
#include "core/IBTargetField.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "model/Quoting.h"

#include <QElapsedTimer>
#include <QStringList>

namespace converter {

namespace {

fb::Attachment& AttachmentOf(ConversionContext& context)
{
    if (!context.attachment || !context.transaction)
        throw ConverterError(QStringLiteral("No InterBase database is connected"));
    return *context.attachment;
}

// The host is optional: without one the line is dropped and the work goes on.
void Log(ConversionContext& context, const QString& text, int level)
{
    if (context.host)
        context.host->addLog(text, level);
}

// A refused statement that does not end the run: logged at level 5 and counted.
void LogFailure(ConversionContext& context, const QString& what, const std::exception& error)
{
    ++context.failures;
    Log(context, what + QStringLiteral(": ") + QString::fromUtf8(error.what()), 5);
}

// Looks the name up as the system table stores it. It is sent as a parameter, so it goes in
// unquoted, unlike the names written into SQL text.
bool TableExists(ConversionContext& context, const model::Identifier& name)
{
    fb::Statement query(AttachmentOf(context));
    context.transaction->ensureStarted();
    query.prepare(*context.transaction,
                  QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME = ?"));
    query.setParameter(0, name.name());
    query.execute(*context.transaction);
    const bool found = query.fetch();
    query.close();
    return found;
}

QString FieldNames(const QList<TConvField*>& fields, const model::IdentifierOptions& options)
{
    QStringList names;
    for (const TConvField* field : fields)
        names << field->GetDstName().sql(options);
    return names.join(QStringLiteral(", "));
}

// Creates the indexes one by one, each with its own error handling, so that a refused one (a
// unique index over duplicate values, say) does not keep the next from being made. Only database
// errors are held back; another kind of exception leaves the function.
void CreateIBIndexes(TConvertTable& table, ConversionContext& context)
{
    const model::IdentifierOptions options = context.nameOptions();
    const QString tableName = table.DstName.sql(options);
    for (int i = 0; i < table.IndexCount(); ++i) {
        const TConvIndex* index = table.GetIndex(i);
        // An index without fields would give an empty column list, which is no valid statement.
        if (index->FieldCount() == 0)
            continue;
        QString sql;
        // IsIndex 0 marks the primary key. It is added as an unnamed constraint, so the index's
        // own name, uniqueness and direction play no part in the statement, though the name still
        // appears in the log if it fails.
        if (index->IsIndex == 0) {
            sql = QStringLiteral("alter table ") + tableName + QStringLiteral(" add primary key (");
        } else {
            sql = QStringLiteral("create ") + (index->Unique ? QStringLiteral("unique ") : QString())
                  + (index->Ascending ? QStringLiteral("asc index ") : QStringLiteral("desc index "))
                  + index->DstName.sql(options) + QStringLiteral(" on ") + tableName + u'(';
        }
        sql += FieldNames(index->Fields, options) + u')';
        try {
            RunIBStatement(context, sql);
        } catch (const fb::FbError& error) {
            LogFailure(context, QStringLiteral("Could not create index ") + ShownName(table.Target, context, index->DstName),
                       error);
        }
    }
    Log(context, QStringLiteral("Creating indexes and primary key for ") + table.ShownDstName() + QStringLiteral(" ... done"),
        4);
}

QString AskCollision(const QString& name)
{
    return QStringLiteral("The table ") + name + QStringLiteral(" is already exist. Possible ways:\r\n")
           + QStringLiteral("Delete - drops existing table with whole data and create new table\r\n")
           + QStringLiteral("Ignore - remains exsiting table and try to add data to it\r\n")
           + QStringLiteral("Cancel - abort execution");
}

// Gives the field as one that can be written to Firebird. A field of another kind has no column
// text to offer and raises the invalid target error instead of returning null.
TIBTargetField* TargetField(const TConvertTable& table, int index)
{
    auto* field = dynamic_cast<TIBTargetField*>(table.GetField(index));
    if (!field)
        ThrowInvalidTarget();
    return field;
}

} // namespace

void RunIBStatement(ConversionContext& context, const QString& sql)
{
    fb::Attachment& attachment = AttachmentOf(context);
    context.transaction->ensureStarted();
    attachment.executeImmediate(*context.transaction, sql);
}

QString IBCreateTableStatement(const TConvertTable& table)
{
    QString sql = QStringLiteral("create table ") + table.DstName.sql(table.NameOptions()) + QStringLiteral(" (");
    // The separator is chosen per field: a comma after each but the last, which brings the closing
    // parenthesis. Fields A and B give "A ...," and "B ...)" on lines of their own, so the
    // statement is closed only through its last field.
    for (int i = 0; i < table.FieldCount(); ++i)
        sql += u'\n' + TargetField(table, i)->ColumnText() + (i + 1 < table.FieldCount() ? u',' : u')');
    return sql;
}

// Creates the table in a fixed order: look for an existing one, drop it if the user says so,
// create, then index. The opening log line is written for a selected table of any target, before
// targets other than Firebird are turned away.
void CreateIBTable(TConvertTable& table, ConversionContext& context, bool withIndexes)
{
    if (!table.Convert)
        return;
    const QString shown = table.ShownDstName();
    Log(context, QStringLiteral("Create table ") + shown, 1);
    if (table.Target != DatabaseKind::InterBase)
        return;
    if (TableExists(context, table.DstName)) {
        // Without a host there is nobody to ask, and the answer counts as Cancel: an existing
        // table is then not dropped but ends in the exception below.
        const CollisionAnswer answer = context.host ? context.host->askCollision(AskCollision(shown))
                                                    : CollisionAnswer::Cancel;
        // Keeping the table also leaves its indexes and primary key as they are, since the return
        // comes before both creation steps.
        if (answer == CollisionAnswer::Ignore)
            return;
        if (answer != CollisionAnswer::Delete)
            throw ConverterError(QStringLiteral("Table %1 already exist").arg(shown));
        RunIBStatement(context, QStringLiteral("drop table ") + table.DstName.sql(context.nameOptions()));
        Log(context, QStringLiteral("Deleting old table ") + shown + QStringLiteral(" ... done"), 4);
    }
    RunIBStatement(context, IBCreateTableStatement(table));
    Log(context, QStringLiteral("Creating table ") + shown + QStringLiteral(" ... done"), 4);
    if (withIndexes)
        CreateIBIndexes(table, context);
}

// Names and question marks are added in the same pass, so parameter i stands for field i.
// CopyIBRows relies on this when it binds a row's values by position.
QString IBInsertStatement(const TConvertTable& table)
{
    const model::IdentifierOptions options = table.NameOptions();
    QStringList names;
    QStringList marks;
    for (int i = 0; i < table.FieldCount(); ++i) {
        names << table.GetField(i)->GetDstName().sql(options);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into ") + table.DstName.sql(options) + QStringLiteral(" (")
           + names.join(QStringLiteral(", "))
           + QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + u')';
}

// Returns true only for a selected table with a Firebird target. An unselected table is not logged
// at all; a selected one with another target is logged and still returns false.
bool StartIBCopy(const TConvertTable& table, ConversionContext& context)
{
    if (!table.Convert)
        return false;
    Log(context, QStringLiteral("Start import data for table ") + table.ShownDstName(), 3);
    return table.Target == DatabaseKind::InterBase;
}

namespace {

// A NONE target stores the bytes it is sent as they come: text goes in the code page the source
// keeps it in, so that a CHAR(n) takes n characters of a one-byte code page. A character the code
// page has no place for refuses the row.
fb::ParameterValue SourceBytes(const fb::ParameterValue& value, const fb::TextCodec& sourceCodec)
{
    // Only text is encoded. Numbers, dates, nulls and values that are already bytes pass through
    // unchanged.
    const auto* text = std::get_if<QString>(&value.storage());
    return text ? fb::ParameterValue(sourceCodec.encode(*text)) : value;
}

// A value the row cannot be sent with (text the connection's character set cannot hold) refuses
// the row with the field named. Bytes of a source that names no code page go to text as they are:
// a connection with a character set takes them only when they are text of that set, and otherwise
// would store other characters than the file holds.
void SetFieldParameter(fb::Statement& insert, int index, const fb::ParameterValue& value, const TConvField& field,
                       const fb::TextCodec& connection)
{
    try {
        // The encoded result is dropped: the call is made for the exception it raises on a
        // character the set lacks, so the row is refused before it is sent. A connection that does
        // not convert skips the test.
        if (const auto* text = std::get_if<QString>(&value.storage()); text && connection.converts())
            connection.encode(*text);
        const fb::ColumnInfo& column = insert.parameter(index);
        // The byte test applies to text columns and text BLOBs only. Columns of binary text and
        // other BLOBs may hold any bytes, so they are exempt. The message shows at most the first
        // 30 bytes in hexadecimal, which keeps the log line short for a long value.
        if (const auto* bytes = std::get_if<QByteArray>(&value.storage());
            bytes && connection.converts() && (column.isText() || column.isTextBlob()) && !column.isBinaryText()
            && !connection.readsBack(*bytes))
            throw fb::FbError(QStringLiteral("The bytes %1 are no %2 text, and the file names no code page they are in")
                                  .arg(QString::fromLatin1(bytes->left(30).toHex(' ').toUpper()), connection.charsetName()));
        // HeldValue needs the target column's number storage, which only a TIBTargetField knows. A
        // field of another kind has its value bound as it came.
        const auto* target = dynamic_cast<const TIBTargetField*>(&field);
        insert.setParameter(index, target ? HeldValue(value, *target) : value);
    } catch (const fb::FbError& error) {
        // Raised again as the same error type with the source field's name in front, so the log
        // line of the refused record tells which column was at fault.
        throw fb::FbError(QStringLiteral("Field %1: %2").arg(field.GetSrcName(), error.message()));
    }
}

// " 7 records were refused." after a STOP line; nothing without refusals.
QString RefusedCount(qint64 refused)
{
    if (refused == 0)
        return {};
    // The text starts with a space because it is appended to a finished sentence. One refusal
    // gives " 1 record was refused."
    return QStringLiteral(" %1 %2 refused.").arg(refused).arg(refused == 1 ? QStringLiteral("record was") : QStringLiteral("records were"));
}

} // namespace

// Prepares the INSERT once and executes it for each record the reader delivers, until the reader
// reports the end or the user stops. A refused record ends neither the loop nor the transaction:
// it is counted, logged, and the next one is read.
IBCopyResult CopyIBRows(TConvertTable& table, ConversionContext& context, const IBRowReader& nextRow,
                        const IBRowNumber& rowNumber)
{
    const fb::TextCodec connection = AttachmentOf(context).codec();
    // With a NONE connection text is sent as bytes in the source's code page; with another
    // character set it stays text and the connection converts it.
    const bool sendsBytes = connection.isNone();
    const fb::TextCodec sourceCodec(table.SourceCharset());
    fb::Statement insert(AttachmentOf(context));
    context.transaction->ensureStarted();
    insert.prepare(*context.transaction, IBInsertStatement(table));
    IBCopyResult result;
    // Counts the records the reader reported, whether copied, refused or skipped. It serves as the
    // record number when the caller passes no rowNumber, and as the total in the closing log line.
    qint64 given = 0;
    IBRow row;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (;;) {
        // The same list is reused for each record, so it is emptied first; values left from the
        // record before would otherwise shift the new ones to wrong fields.
        row.clear();
        const IBRead read = nextRow(row);
        if (read == IBRead::End)
            break;
        ++given;
        // The reader has already logged this refusal and added it to the context's failures. Only
        // the local tally is raised here, since calling LogFailure would count the record twice.
        if (read == IBRead::Refused)
            ++result.refused;
        if (read == IBRead::Row) {
            try {
                // Stops at the shorter of the row and the parameter list, so neither is read
                // beyond its end.
                for (int i = 0; i < row.size() && i < insert.parameterCount(); ++i)
                    SetFieldParameter(insert, i, sendsBytes ? SourceBytes(row.at(i), sourceCodec) : row.at(i),
                                      *table.GetField(i), connection);
                insert.execute(*context.transaction);
                insert.close();
                // Reached only when binding, executing and closing all went through, so a record
                // is counted either as copied or as refused, not both.
                ++result.copied;
            } catch (const kito::Error& error) {
                // The server's refusal, or a number the column would not keep as it is.
                insert.closeQuietly();
                ++result.refused;
                LogFailure(context,
                           QStringLiteral("Record %1 of %2 was refused").arg(rowNumber ? rowNumber() : given).arg(table.GetSrcName()),
                           error);
            }
        }
        // Stands outside the branch for rows, so that a long run of skipped or refused records
        // still lets the window react. The time limit covers slow records that would take long to
        // reach the row count. Without a host there are no events and no way to stop.
        if (context.host
            && (given % ConversionHost::RowsBetweenEvents == 0
                || sinceEvents.elapsed() >= ConversionHost::MillisecondsBetweenEvents)) {
            // Events run before the question, so a STOP pressed while they are handled takes
            // effect at once and not one interval later.
            context.host->letEventsThrough();
            sinceEvents.restart();
            if (context.host->stopRequested()) {
                result.stopped = true;
                Log(context,
                    QStringLiteral("STOP: the copy of %1 ended after record %2; the %3 rows copied until then are kept.")
                            .arg(table.GetSrcName())
                            .arg(rowNumber ? rowNumber() : given)
                            .arg(result.copied)
                        + RefusedCount(result.refused),
                    5);
                return result;
            }
        }
    }
    // Written only after a full pass with refusals. Ten records of which two were refused and one
    // skipped give "2 of 10", with seven copied.
    if (result.refused > 0)
        Log(context, QStringLiteral("Records of %1 refused: %2 of %3.").arg(table.GetSrcName()).arg(result.refused).arg(given), 4);
    return result;
}

// Tries the plain name first, then counts up from 1 until a name is not in the list. For field ID
// with ID_GEN and ID_GEN1 already used the result is ID_GEN2. The caller has to add the name to
// the list itself.
model::Identifier IBGeneratorName(const model::Identifier& fieldName, const QStringList& used)
{
    const QString base = fieldName.name() + QStringLiteral("_GEN");
    QString name = base;
    for (int n = 1; used.contains(name); ++n)
        name = base + QString::number(n);
    return model::Identifier(name);
}

// Position serves twice: as the trigger's firing position and, above 0, as the suffix that keeps
// trigger names of one table apart. For table T the first auto-increment field gets
// BEFORE_INSERT_T, the second BEFORE_INSERT_T1. The body assigns the column without looking at the
// value supplied, so rows that must keep their source numbers have to be inserted before the
// trigger exists.
QString IBTriggerStatement(const model::Identifier& tableName, const model::Identifier& fieldName,
                           const model::Identifier& generator, int position, const model::IdentifierOptions& options)
{
    QString trigger = QStringLiteral("BEFORE_INSERT_") + tableName.name();
    if (position > 0)
        trigger += QString::number(position);
    return QStringLiteral("CREATE TRIGGER ") + model::Identifier(trigger).sql(options) + QStringLiteral(" FOR ")
           + tableName.sql(options) + QStringLiteral("\nACTIVE BEFORE INSERT POSITION ") + QString::number(position)
           + QStringLiteral(" AS BEGIN\n") + QStringLiteral("new.") + fieldName.sql(options)
           + QStringLiteral("= gen_id(") + generator.sql(options) + QStringLiteral(", 1);\nEND");
}

namespace {

// Makes the sequence, sets it from the numbers already in the column, and adds the trigger last.
// It has to run after the rows are copied, or MAX would not see them.
void CreateGenerator(TConvertTable& table, ConversionContext& context, const TConvField& field, int position)
{
    const model::IdentifierOptions options = context.nameOptions();
    const model::Identifier generator = IBGeneratorName(field.GetDstName(), context.generatorNames);
    const QString quoted = generator.sql(options);
    RunIBStatement(context, QStringLiteral("CREATE SEQUENCE ") + quoted);
    // Recorded only once the sequence exists: a refused CREATE throws before this line and leaves
    // the name free. Later fields and tables of the run then get another name.
    context.generatorNames << generator.name();
    fb::Statement query(AttachmentOf(context));
    query.prepare(*context.transaction, QStringLiteral("SELECT MAX( ") + field.GetDstName().sql(options)
                                            + QStringLiteral(" ) FROM ") + table.DstName.sql(options));
    query.execute(*context.transaction);
    qint64 start = 1;
    // MAX over an empty table still returns one row, but with a null in it, so the null test is
    // what keeps start at 1. A largest value of 41 gives start 42 and RESTART WITH 41; an empty
    // table gives RESTART WITH 0.
    if (query.fetch() && !query.isNull(0))
        start = query.getInt64(0).value_or(0) + 1;
    query.close();
    RunIBStatement(context, QStringLiteral("ALTER SEQUENCE ") + quoted + QStringLiteral(" RESTART WITH ")
                                + QString::number(start - 1));
    RunIBStatement(context, IBTriggerStatement(table.DstName, field.GetDstName(), generator, position, options));
    Log(context,
        QStringLiteral("Create generator and trigger for ") + table.ShownDstName() + u'(' + field.ShownDstName() + u')', 4);
}

} // namespace

// Adds what can only follow the copy, table description first, then field by field. Refusals are
// not caught here, so the first one ends the work on this table and reaches the caller.
void AlterIBTable(TConvertTable& table, ConversionContext& context)
{
    if (!table.Convert || table.Target != DatabaseKind::InterBase)
        return;
    const model::IdentifierOptions options = context.nameOptions();
    if (!table.Description.isEmpty()) {
        RunIBStatement(context, QStringLiteral("COMMENT ON TABLE ") + table.DstName.sql(options) + QStringLiteral(" IS ")
                                    + model::QuoteString(table.Description));
        Log(context, QStringLiteral("Create description for ") + table.ShownDstName(), 4);
    }
    // Counts auto-increment fields, not columns: if only the third and fifth fields are such, they
    // get positions 0 and 1.
    int position = 0;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TConvField& field = *table.GetField(i);
        if (field.AutoInc)
            CreateGenerator(table, context, field, position++);
        if (!field.GetDescription().isEmpty()) {
            RunIBStatement(context, QStringLiteral("COMMENT ON COLUMN ") + table.DstName.sql(options) + u'.'
                                        + field.GetDstName().sql(options) + QStringLiteral(" IS ")
                                        + model::QuoteString(field.GetDescription()));
            Log(context, QStringLiteral("Create description for ") + table.ShownDstName() + u'.' + field.ShownDstName(),
                4);
        }
    }
}

} // namespace converter
