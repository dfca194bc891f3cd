#pragma once
// Writes the rows of a dataset as an SQL script of INSERT statements that recreates the very
// same values: integers whole, exact numbers as their decimal text, doubles in the shortest
// form that reads back exactly, booleans TRUE/FALSE, dates 'mm/dd/yyyy', times 'hh:mm:ss' with
// their fraction, strings and bytes through the literal rule of the extractor. A value longer
// than one literal may be goes in through an EXECUTE BLOCK that appends pieces to a BLOB
// variable; one beyond the statement limit is written NULL with a comment and counted. A text
// whose control characters the options turn into blanks is counted too.
// Formatting never depends on the locale. Names pass the dialect's name rule; a later column of a
// name already taken is named apart ("ID_2") and listed in the result. The output is
// UTF-8 (or the named code page). One thread; the dataset is walked from its first record.
#include "fb/ColumnInfo.h"
#include "kito/TkitoDataSet.h"

#include <QSet>
#include <QStringList>
#include <memory>

class QIODevice;

namespace model {
class BackgroundJob;
}

namespace data {

class ExportFiles;
class TVExportStream;

struct InsertScriptOptions {
    QString tableName;           // as typed; dialects 1 and 2 write it upper case
    int dialect = 3;
    QStringList fields;          // chosen field names; empty: every field that is no BLOB
    int commitEvery = 500;       // COMMIT WORK after every so many records; 0 never
    // Characters 1 to 31 (line breaks, tabs) of CHAR and VARCHAR values become blanks, and each
    // value so changed is counted; off, they are written as they stand.
    bool replaceNonPrint = true;
    // Written first (followed by CR LF) when not empty; it must name the table and the columns as
    // the INSERT statements do, or the writer refuses it (ExportError).
    QString createTable;
    // Per dataset field, its CREATE TABLE definition as the catalogue has it (domain, NOT NULL,
    // character set); an empty or missing entry takes the type the result column describes.
    QStringList columnDefinitions;
    QString codePage;            // of the output; empty is UTF-8
};

struct InsertScriptResult {
    qint64 records = 0;
    int nulledValues = 0;          // values beyond the statement limit, written NULL
    int inexactValues = 0;         // dialect 1: BIGINT values a double cannot hold exactly
    int replacedValues = 0;        // CHAR and VARCHAR values whose control characters became blanks
    bool stopped = false;
    QStringList renamedColumns;    // "ID as ID_2": a later column of a name the script already has
};

class InsertScriptWriter {
public:
    // `columns` describe the dataset's fields (same order) when they come from a statement;
    // the CREATE TABLE types are then the columns' own.
    InsertScriptWriter(kito::TkitoDataSet& dataset, InsertScriptOptions options, QList<fb::ColumnInfo> columns = {});
    ~InsertScriptWriter();
    InsertScriptWriter(const InsertScriptWriter&) = delete;
    InsertScriptWriter& operator=(const InsertScriptWriter&) = delete;

    // Creates (truncates) the file, or writes to an open device; writes the CREATE TABLE text
    // and moves the dataset to its first record.
    void Begin(const QString& fileName);
    void Begin(QIODevice& device, const QString& name);
    // Writes up to `maxRecords` more; false once the dataset is at its end or Stop was asked.
    bool WriteRecords(int maxRecords);
    // Ends the script with COMMIT WORK (unless its last statement was one). A file Begin made is
    // put in place, or, when the export was stopped, removed (the old file stays).
    InsertScriptResult Finish();
    // Begin, every record, Finish.
    InsertScriptResult WriteAll(const QString& fileName);
    // Ends the export after the statement being written.
    void Stop() { m_stopRequested = true; }
    qint64 RecordCount() const { return m_result.records; }

    // The CREATE TABLE statement for the chosen fields, with an empty line, COMMIT WORK and an
    // empty line after it.
    QString CreateTableText() const;
    // The SQL type of a result column, or of a dataset field when no column describes it.
    static QString ColumnType(const fb::ColumnInfo& column, int dialect);
    static QString FieldType(const kito::TkitoFieldDef& field, int dialect);
    // The literal of a value of that field kind; replaceNonPrint applies to strings.
    static QString ValueLiteral(kito::TFieldType type, const QVariant& value, bool replaceNonPrint);
    // The Firebird name of a character set id; "NONE" for 0, empty for unknown ids.
    static QString CharacterSetName(int id);
    // The CREATE TABLE definitions of result columns that come from table columns, read from the
    // catalogue in the job's transaction: the domain (with NOT NULL) or the stored type with its
    // character set (NONE too) and collation, and NOT NULL; a computed column or an expression
    // gets an empty entry.
    static QStringList ReadColumnDefinitions(model::BackgroundJob& job, const QList<fb::ColumnInfo>& columns, int dialect);

    // One statement (with its pieces) may be 10 MB; one literal 65,535 bytes.
    static constexpr qsizetype StatementLimit = 10 * 1024 * 1024;
    static constexpr qsizetype LiteralLimit = 65535;
    static constexpr qsizetype PieceCharacters = 8000;
    // A Firebird 3 name holds up to 31 bytes.
    static constexpr qsizetype MaxNameBytes = 31;

private:
    struct Column {
        int fieldIndex;
        QString name; // formatted
    };
    void start();
    void checkCreateTable() const;
    // The field's name with "_2", "_3"... that no column of the script has, within MaxNameBytes;
    // as stored (upper case in dialect 1), not yet formatted.
    QString nameApart(const QString& fieldName, const QSet<QString>& taken) const;
    void writeRecord();
    QString tableName() const;
    QString columnTypeOf(int fieldIndex) const;

    kito::TkitoDataSet& m_dataset;
    InsertScriptOptions m_options;
    QList<fb::ColumnInfo> m_columnInfos;
    QList<Column> m_columns;
    QString m_table;
    std::unique_ptr<ExportFiles> m_files;
    std::unique_ptr<TVExportStream> m_stream;
    InsertScriptResult m_result;
    bool m_stopRequested = false;
};

} // namespace data
