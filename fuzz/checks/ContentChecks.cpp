// The checks of the readers of outside text and files (ReaderChecks.h): rich text, imported
// text, dBase tables with their memo files, SELECT text, scripts, PSQL bodies, the server's
// message file, report templates and BLOB pictures. Where the program also writes the format,
// what was read is written and read again and must come back the same.
#include "ReaderChecks.h"

#include "core/DBFDatabase.h"
#include "core/DBFDataset.h"
#include "data/BlobContent.h"
#include "data/BlobMetafile.h"
#include "data/BlobPicture.h"
#include "data/RtfDocument.h"
#include "data/TVASCIIExport.h"
#include "data/TextImportRules.h"
#include "kito/Error.h"
#include "kito/TkitoMemoryDataSet.h"
#include "model/PsqlParser.h"
#include "querybuilder/Diagram.h"
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/QueryModel.h"
#include "sql/ScriptScanner.h"
#include "tools/ReportTemplate.h"
#include "tools/ServerMessageFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>

namespace fuzzchecks {

namespace {

QString problem(const char* what)
{
    return QString::fromLatin1(what);
}

// A failure with what was compared, shortened, for the finding's report.
QString problem(const char* what, const QString& expected, const QString& actual)
{
    // Both from a little before the first difference.
    qsizetype from = 0;
    while (from < expected.size() && from < actual.size() && expected.at(from) == actual.at(from))
        ++from;
    from = std::max<qsizetype>(0, from - 60);
    auto shown = [from](const QString& text) {
        QString escaped = (from > 0 ? QStringLiteral("...") : QString()) + text.mid(from, 300);
        escaped.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return escaped;
    };
    return QString::fromLatin1(what) + QStringLiteral(": expected [") + shown(expected) + QStringLiteral("], got [")
           + shown(actual) + QLatin1Char(']');
}

QString joined(const std::vector<QStringList>& records)
{
    QStringList lines;
    for (const QStringList& record : records)
        lines << record.join(QLatin1Char('|'));
    return lines.join(QStringLiteral(" / "));
}

// A fresh private folder for each check that reads files; removed with everything in it.
class ScratchFolder {
public:
    QString file(const QString& name) const { return m_folder->filePath(name); }
    QString path() const { return m_folder->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_folder = MakeScratchFolder();
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The first byte chooses among the variants a check tries; the rest is the input.
quint8 choice(const QByteArray& bytes)
{
    return bytes.isEmpty() ? 0 : quint8(bytes.at(0));
}

// --- text import ------------------------------------------------------------------------

struct ImportedText {
    std::vector<QStringList> records;
    bool whole = true; // false when the read stopped at the cap
};

ImportedText importText(QIODevice* device, const QString& encoding, const data::TBisASCIIFormats& formats,
                        QString* failure)
{
    constexpr int MaxRecords = 2000;
    ImportedText result;
    data::TextRecordReader reader(device, encoding, data::TTextKind::tkDelimited, formats);
    qint64 line = 0;
    while (reader.next()) {
        if (reader.lineNumber() <= line) {
            *failure = QStringLiteral("the line numbers of the records do not increase");
            return result;
        }
        line = reader.lineNumber();
        // The import refuses a record with bytes that are not text in the encoding.
        if (reader.undecodable())
            continue;
        QStringList fields;
        for (const data::TextField& field : reader.fields().fields)
            fields << field.text;
        result.records.push_back(fields);
        if (int(result.records.size()) == MaxRecords) {
            result.whole = false;
            break;
        }
    }
    return result;
}

// The records written as the CSV export writes them (every field a text column, separator ";").
QByteArray exportAsCsv(const std::vector<QStringList>& records)
{
    qsizetype columns = 0;
    for (const QStringList& record : records)
        columns = std::max(columns, record.size());
    QList<kito::TkitoFieldDef> definitions;
    for (qsizetype i = 0; i < columns; ++i)
        definitions.push_back({QStringLiteral("F%1").arg(i), kito::TFieldType::ftString});
    kito::TkitoMemoryDataSet dataset(definitions);
    for (const QStringList& record : records) {
        QList<QVariant> values;
        for (qsizetype i = 0; i < columns; ++i)
            values << QVariant(record.value(i));
        dataset.AppendRecord(values);
    }
    dataset.Open();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    data::TVASCIIExport writer;
    writer.SetExportType(data::TASCIIExportType::etCSV);
    writer.SetCSVComma(QLatin1Char(';'));
    writer.SetColHeaders(false);
    writer.SetDataset(&dataset);
    writer.SetOutputDevice(&buffer);
    writer.Execute();
    return bytes;
}

// --- dBase ------------------------------------------------------------------------------

using DbaseRecord = QList<QVariant>;

std::vector<DbaseRecord> readDbase(converter::TDBFDataset& table, int limit)
{
    std::vector<DbaseRecord> records;
    if (!table.first())
        return records;
    do {
        DbaseRecord record;
        for (int field = 0; field < table.fieldCount(); ++field)
            record << table.value(field);
        records.push_back(record);
    } while (int(records.size()) < limit && table.next());
    return records;
}

// Values the engine stores as it reads them: text as text, numbers whose text form holds them.
bool sameValue(const QVariant& read, const QVariant& again)
{
    if (read.isNull() || again.isNull())
        return read.isNull() == again.isNull();
    return read == again;
}

} // namespace

QString CheckRtf(const QByteArray& bytes)
{
    QTextDocument document;
    const bool rtf = data::RtfDocument::isRtf(bytes);
    if (data::RtfDocument::read(bytes, &document) != rtf)
        return problem("the RTF reader took bytes that are no RTF, or refused RTF");
    if (!rtf)
        return {};
    const QByteArray written = data::RtfDocument::write(&document);
    QTextDocument again;
    if (!data::RtfDocument::read(written, &again))
        return problem("written RTF does not read back");
    if (again.toPlainText() != document.toPlainText())
        return problem("written RTF reads back another text", document.toPlainText(), again.toPlainText());
    const QByteArray rewritten = data::RtfDocument::write(&again);
    if (rewritten != written)
        return problem("written RTF read back writes other RTF", QString::fromLatin1(written),
                       QString::fromLatin1(rewritten));
    return {};
}

QString CheckTextImport(const QByteArray& bytes)
{
    static const char* const separators[] = {";", ",", "\t", "|", "::"};
    static const char* const delimiters[] = {"\"", "'"};
    static const char* const encodings[] = {"UTF-8", "Windows-1252", "UTF-16LE", "KOI8-R"};
    const quint8 pick = choice(bytes);
    data::TBisASCIIFormats formats;
    formats.FieldSeparator = QString::fromLatin1(separators[pick % 5]);
    formats.StringDelimiter = QString::fromLatin1(delimiters[(pick / 5) % 2]);
    const QString encoding = QString::fromLatin1(encodings[(pick / 10) % 4]);
    QByteArray input = bytes.mid(1);
    QBuffer device(&input);
    device.open(QIODevice::ReadOnly);
    QString failure;
    const ImportedText read = importText(&device, encoding, formats, &failure);
    if (!failure.isEmpty())
        return failure;
    // Every value through the typed conversions: refusals are fine, a crash is not.
    auto column = [](int type, int scale, int length) {
        fb::ColumnInfo info;
        info.sqlType = type;
        info.scale = scale;
        info.length = length;
        return info;
    };
    const fb::ColumnInfo columns[] = {column(SQL_LONG, 0, 4),       column(SQL_INT64, -4, 8),
                                      column(SQL_DOUBLE, 0, 8),     column(SQL_TYPE_DATE, 0, 4),
                                      column(SQL_TIMESTAMP, 0, 8),  column(SQL_BOOLEAN, 0, 1),
                                      column(SQL_VARYING, 0, 40)};
    for (const QStringList& record : read.records) {
        for (const QString& text : record) {
            QString reason;
            for (const fb::ColumnInfo& column : columns)
                data::StoreValue({text, false}, column, formats, &reason);
        }
    }
    if (!read.whole || read.records.empty())
        return {};
    // Written by the CSV export and imported again: the same records, field for field.
    QByteArray written = exportAsCsv(read.records);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    data::TBisASCIIFormats csv;
    csv.FieldSeparator = QStringLiteral(";");
    csv.StringDelimiter = QStringLiteral("\"");
    const ImportedText reread = importText(&again, QStringLiteral("UTF-8"), csv, &failure);
    if (!failure.isEmpty())
        return failure;
    // Blank records are skipped by the import, as are the trailing empty fields of a record
    // that the export pads: compare what holds text.
    auto meaningful = [](std::vector<QStringList> records) {
        std::vector<QStringList> kept;
        for (QStringList& record : records) {
            while (!record.isEmpty() && record.last().isEmpty())
                record.removeLast();
            if (!record.isEmpty())
                kept.push_back(record);
        }
        return kept;
    };
    if (meaningful(read.records) != meaningful(reread.records))
        return problem("records exported as CSV import back different", joined(meaningful(read.records)),
                       joined(meaningful(reread.records)));
    return {};
}

QString CheckDbase(const QByteArray& bytes)
{
    // Input: a 16-bit length, that many bytes of table, the rest its memo file (".fpt" for a
    // FoxPro table, ".dbt" otherwise).
    if (bytes.size() < 3)
        return {};
    const int tableSize = qFromLittleEndian<quint16>(bytes.constData());
    const QByteArray table = bytes.mid(2, tableSize);
    const QByteArray memo = bytes.mid(2 + tableSize);
    ScratchFolder folder;
    const bool foxPro = (choice(table) & 0x30) == 0x30;
    if (!writeFile(folder.file(QStringLiteral("t.dbf")), table)
        || (!memo.isEmpty() && !writeFile(folder.file(foxPro ? QStringLiteral("t.fpt") : QStringLiteral("t.dbt")), memo)))
        return problem("the scratch files cannot be written");
    converter::TDBFDatabase database;
    database.setDatabaseName(folder.path());
    constexpr int Limit = 200;
    // Reads the table, then writes every record back as it was read, through the engine's own edits.
    QList<char> types;
    auto readAndWriteBack = [&database, &types](std::vector<DbaseRecord>& records) {
        converter::TDBFDataset dataset;
        dataset.setDatabase(&database);
        dataset.setTableName(QStringLiteral("t.dbf"));
        dataset.open();
        types.clear();
        for (int field = 0; field < dataset.fieldCount(); ++field)
            types << dataset.field(field).type;
        records = readDbase(dataset, Limit);
        if (!dataset.first())
            return;
        for (const DbaseRecord& record : records) {
            dataset.edit();
            for (int field = 0; field < dataset.fieldCount(); ++field)
                dataset.setValue(field, record.at(field));
            dataset.post();
            if (!dataset.next())
                break;
        }
    };
    std::vector<DbaseRecord> read;
    try {
        database.setConnected(true);
        readAndWriteBack(read);
    } catch (const kito::Error&) {
        // A damaged table is refused with a message.
        return {};
    }
    // What was written reads back, and written again gives the same: a value the file held
    // against its field's declaration (more decimals than declared) is stored as the field
    // says once, then kept.
    std::vector<DbaseRecord> written;
    std::vector<DbaseRecord> again;
    try {
        readAndWriteBack(written);
        readAndWriteBack(again);
    } catch (const kito::Error& error) {
        return problem("a table written back cannot be read again", QString(), error.message());
    }
    if (written.size() != read.size() || again.size() != read.size())
        return problem("a table written back holds another number of records");
    // Text (but for the blanks that pad a character field, where the file may have held NULs),
    // dates, logical values and bytes come back as they were read, at once.
    auto unpadded = [](const QVariant& value, char type) {
        if (type != 'C' || value.isNull())
            return value;
        QString text = value.toString();
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return QVariant(text);
    };
    for (std::size_t record = 0; record < read.size(); ++record)
        for (qsizetype field = 0; field < read[record].size() && field < types.size(); ++field)
            if (types.at(field) != 'N' && types.at(field) != 'F'
                && !sameValue(unpadded(read[record].at(field), types.at(field)),
                              unpadded(written[record].value(field), types.at(field))))
                return problem("a value written back reads back different", read[record].at(field).toString(),
                               written[record].value(field).toString());
    for (std::size_t record = 0; record < written.size(); ++record)
        for (qsizetype field = 0; field < written[record].size(); ++field)
            if (!sameValue(written[record].at(field), again[record].value(field)))
                return problem("a record written back reads back different", written[record].at(field).toString(),
                               again[record].value(field).toString());
    return {};
}

QString CheckSelect(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // Every name is a table with two columns, one of them named like the table.
    querybuilder::TableFieldsProvider provider = [](const QString& name) -> std::optional<querybuilder::TableFields> {
        if (name.isEmpty() || name.size() > 64)
            return std::nullopt;
        querybuilder::TableFields fields;
        fields.fields = {querybuilder::FieldDefinition{QStringLiteral("ID"), querybuilder::FieldType::Integer, {}, false},
                         querybuilder::FieldDefinition{name, querybuilder::FieldType::String, {}, false}};
        return fields;
    };
    querybuilder::Diagram diagram;
    querybuilder::QueryModel model(diagram);
    model.provider = provider;
    try {
        model.LoadSQL(text);
    } catch (const querybuilder::QueryBuilderError&) {
        return {};
    }
    QString generated;
    try {
        // A loaded query the builder cannot write (a grouping it refuses) says why.
        generated = model.GenerateSQL();
    } catch (const querybuilder::QueryBuilderError& error) {
        return error.message().isEmpty() ? problem("a refused query says nothing") : QString();
    }
    // The builder's own text loads back into a builder that writes it again unchanged. Text the
    // builder took from outside may be set right once (a dangling operator before AS); its own
    // text after that must stay as it is.
    auto reload = [&provider](const QString& text, QString* again) -> QString {
        querybuilder::Diagram diagram;
        querybuilder::QueryModel reloaded(diagram);
        reloaded.provider = provider;
        try {
            reloaded.LoadSQL(text);
        } catch (const querybuilder::QueryBuilderError& error) {
            return problem("the builder's own SELECT text does not load", text, error.message());
        }
        try {
            *again = reloaded.GenerateSQL();
        } catch (const querybuilder::QueryBuilderError&) {
            return problem("the builder's own SELECT text loads into a query it cannot write");
        }
        return {};
    };
    QString second;
    QString third;
    if (QString failure = reload(generated, &second); !failure.isEmpty())
        return failure;
    if (second == generated)
        return {};
    if (QString failure = reload(second, &third); !failure.isEmpty())
        return failure;
    if (third != second)
        return problem("the builder's own SELECT text changes on every load", second, third);
    return {};
}

QString CheckScript(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // The statements found must not depend on where the scanner's chunks end.
    auto scan = [&text](qint64 chunk) {
        std::vector<sql::ScannedStatement> statements;
        QStringList warnings;
        sql::ScriptScanner scanner(std::make_unique<sql::TextScriptSource>(text), chunk);
        scanner.setWarningSink([&warnings](const sql::ScriptWarning& warning) {
            warnings << warning.message + QLatin1Char('@') + QString::number(warning.position);
        });
        sql::ScannedStatement statement;
        while (scanner.next(statement))
            statements.push_back(statement);
        return std::make_pair(statements, warnings);
    };
    const auto [whole, wholeWarnings] = scan(sql::ScriptScanner::DefaultChunkSize);
    const auto [pieces, pieceWarnings] = scan(7);
    if (whole.size() != pieces.size() || wholeWarnings != pieceWarnings)
        return problem("the statements of a script depend on the scanner's chunks");
    qint64 previousEnd = 1;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const sql::ScannedStatement& statement = whole[i];
        if (statement.startPos != pieces[i].startPos || statement.endPos != pieces[i].endPos
            || statement.text != pieces[i].text)
            return problem("a statement of a script depends on the scanner's chunks");
        if (statement.startPos < previousEnd || statement.endPos < statement.startPos
            || statement.endPos > text.size() + 1)
            return problem("a statement lies outside the script or before the one before it");
        if (statement.text != text.mid(statement.startPos - 1, statement.endPos - statement.startPos))
            return problem("a statement's text is not the script's text at its place");
        previousEnd = statement.endPos;
        sql::classifyStatement(statement.head);
    }
    return {};
}

QString CheckPsql(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const model::PsqlParseResult result = model::ParsePsql(text, choice(bytes) % 2 ? 3 : 1);
    
    const int statements = int(result.statements.size());
    const int variables = int(result.variables.size());
    auto index = [statements](int value) { return value >= -1 && value < statements; };
    if (!result.ok())
        return result.errorOffset >= 0 && result.errorOffset + result.errorLength <= text.size() + 1
                   ? QString()
                   : problem("an error's place lies outside the text");
    if (!index(result.first))
        return problem("the first statement is no statement");
    for (const model::PsqlStatement& statement : result.statements) {
        if (statement.start < 0 || statement.length < 0 || statement.start + statement.length > text.size())
            return problem("a statement lies outside the text");
        if (!index(statement.parent) || !index(statement.next) || !index(statement.firstBranch)
            || !index(statement.secondBranch) || !index(statement.target))
            return problem("a statement links to no statement", QString::number(statements),
                           QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(statement.parent)
                               .arg(statement.next)
                               .arg(statement.firstBranch)
                               .arg(statement.secondBranch)
                               .arg(statement.target));
        for (int handler : statement.handlers)
            if (handler < 0 || handler >= statements)
                return problem("a handler is no statement");
        if (statement.placeholders.size() != statement.inputs.size())
            return problem("placeholders and their variables differ in number");
        for (int at : statement.placeholders)
            if (at < 0 || at >= statement.sql.size() || statement.sql.at(at) != QLatin1Char('?'))
                return problem("a placeholder is not a \"?\" of the statement's SQL");
        for (int variable : statement.inputs + statement.outputs)
            if (variable < 0 || variable >= variables)
                return problem("a statement uses no variable");
    }
    return {};
}

QString CheckServerMessages(const QByteArray& bytes)
{
    tools::ServerMessageContents contents;
    try {
        contents = tools::ServerMessageFile::read(bytes);
    } catch (const kito::Error&) {
        return bytes.size() < tools::ServerMessageFile::HeaderSize
                   ? QString()
                   : problem("a file with a whole header was refused");
    }
    if (contents.header.size() != tools::ServerMessageFile::HeaderSize)
        return problem("the header read is not 16 bytes");
    // Rows that can be saved are saved, and read back as they were, byte for byte.
    if (tools::ServerMessageFile::checkRows(contents.rows).row >= 0)
        return {};
    QByteArray written;
    try {
        written = tools::ServerMessageFile::write(contents.header, contents.rows);
    } catch (const kito::Error&) {
        // Too much text for a 16-bit bucket size is refused with a message.
        return {};
    }
    const tools::ServerMessageContents again = tools::ServerMessageFile::read(written);
    if (!again.warning.isEmpty())
        return problem("a written message file reads back as damaged", QString::number(contents.rows.size()), again.warning);
    if (again.rows.size() != contents.rows.size())
        return problem("a written message file reads back with another count");
    for (std::size_t i = 0; i < again.rows.size(); ++i) {
        if (again.rows[i].number != contents.rows[i].number
            || tools::ServerMessageFile::rowBytes(again.rows[i]) != tools::ServerMessageFile::rowBytes(contents.rows[i]))
            return problem("a written message reads back different");
    }
    return {};
}

QString CheckReportTemplate(const QByteArray& bytes)
{
    const auto parsed = tools::ParseReportTemplate(QString::fromUtf8(bytes));
    if (!parsed)
        return parsed.errorMessage().isEmpty() ? problem("a refused template says nothing") : QString();
    const QString written = tools::WriteReportTemplate(parsed.value());
    const auto again = tools::ParseReportTemplate(written);
    if (!again)
        return problem("a written template does not read back");
    if (!(again.value() == parsed.value()))
        return problem("a written template reads back different");
    if (tools::WriteReportTemplate(again.value()) != written)
        return problem("a written template writes back other text");
    return {};
}

QString CheckBlobImage(const QByteArray& bytes)
{
    // The picture as the image page decodes it: never larger than the bytes allow, and a
    // metafile never drawn on more than its canvas.
    const data::BlobPicture decoded = data::BlobPicture::decode(bytes);
    const QImage& picture = decoded.image;
    const qint64 pixels = qint64(picture.width()) * picture.height();
    if (decoded.kind == data::BlobImageKind::Metafile) {
        if (picture.width() > data::BlobMetafile::MaxSide || picture.height() > data::BlobMetafile::MaxSide
            || pixels > data::BlobMetafile::MaxPixels)
            return problem("a metafile was drawn larger than the largest picture");
    } else if (pixels > data::BlobImage::allowedPixels(bytes.size())) {
        return problem("a picture was decoded with more pixels than its bytes allow");
    }
    // The picture saved in a format of its own reads back with the same pixels: a check of the
    // picture the reader made, through Qt's PNG writer and reader, as the program itself never
    // writes a picture (only the BLOB's own bytes). It runs up to a million pixels: above that
    // libpng's writing alone took seconds (a metafile of 48 bytes is drawn 2048 pixels wide),
    // and libpng writes no side of more than a million pixels at all.
    constexpr qint64 RoundTripMaxPixels = 1024 * 1024;
    if (!picture.isNull() && qint64(picture.width()) * picture.height() <= RoundTripMaxPixels) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG", 100)) // stored unpacked: packing is not the point
            return problem("a picture that was read cannot be saved");
        QImage again;
        if (!again.loadFromData(png, "PNG"))
            return problem("a saved picture does not read back");
        if (again.convertToFormat(QImage::Format_ARGB32) != picture.convertToFormat(QImage::Format_ARGB32))
            return problem("a saved picture reads back other pixels");
    }
    // The same bytes as text in a character set: exact text encodes back to the bytes.
    static const char* const charsets[] = {"UTF8", "WIN1252", "WIN1251", "NONE", "OCTETS", "UNICODE_FSS"};
    const QString charset = QString::fromLatin1(charsets[choice(bytes) % 6]);
    const data::BlobText text = data::BlobText::decode(bytes, charset);
    if (text.exact && data::BlobText::encode(text.text, charset) != bytes)
        return problem("text said to be exact encodes back to other bytes");
    return {};
}

} // namespace fuzzchecks
