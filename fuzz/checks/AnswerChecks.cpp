// The checks of the readers of a server's answers (information buffers, the services' lines,
// limbo lists and user lists) and of the other outside input that had no harness: the script
// comparison's scanner, the text import's detection, the language archive, the data generator's
// list lines, the plug-in list and whole Access files through libmdb (ReaderChecks.h). A reader
// never reads outside its input and always comes to an end: a length says no more than what is
// left, whatever a broken server or a damaged file holds.
#include "ReaderChecks.h"

#include "core/ConverterError.h"
#include "core/MdbCatalog.h"
#include "data/TextImportDetection.h"
#include "datagen/core/ListLine.h"
#include "editors/ServiceUsers.h"
#include "fb/InfoReader.h"
#include "fb/Service.h"
#include "model/PerformanceCounters.h"
#include "shell/TjxPluginManager.h"
#include "tools/DatabaseProperties.h"
#include "tools/ResourcesEditorRules.h"
#include "tools/ScriptCompareScan.h"

#include <QFile>

#include <cmath>

namespace fuzzchecks {

namespace {

// Makes the text of a failed check. Every check returns an empty string when its promises hold,
// and the fuzzer's entry point aborts on any other.
QString problem(const char* what)
{
    return QString::fromLatin1(what);
}

// The byte by which a check picks its variant; the rest of the input, mid(1), is the data. Empty
// input counts as 0 and leaves empty data, so it is still put through a reader.
quint8 choice(const QByteArray& bytes)
{
    return bytes.isEmpty() ? 0 : quint8(bytes.at(0));
}

// A short write counts as failure. The file is closed on return, so a reader that opens the path
// next sees all the bytes.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every cluster of an information buffer, and of each value read as a buffer of its own (as the
// statement's counts are), each taking at least its three bytes.
QString readClusters(const QByteArray& buffer, int depth)
{
    fb::InfoReader reader(buffer);
    qsizetype clusters = 0;
    while (reader.next()) {
        // Also stops a reader that no longer moves forward, which would loop for ever. In a
        // 10-byte buffer three clusters pass (9), and a fourth fails (12 > 10).
        if (++clusters * 3 > buffer.size())
            return problem("an information buffer gave more clusters than it has room for");
        // The check above has passed for at least one cluster, so the buffer holds three bytes or
        // more and the difference is not negative.
        if (reader.value().size() > buffer.size() - 3)
            return problem("a cluster's value is longer than its buffer");
        (void)reader.integer();
        // The depth falls by one with each nested buffer, so the recursion ends whatever the
        // values hold.
        if (depth > 0)
            if (const QString failure = readClusters(reader.value(), depth - 1); !failure.isEmpty())
                return failure;
    }
    return {};
}

} // namespace

QString CheckInfoBuffer(const QByteArray& bytes)
{
    // Depth 1 reads the buffer's clusters and, within each value, one further level.
    if (const QString failure = readClusters(bytes, 1); !failure.isEmpty())
        return failure;
    const tools::DatabaseProperties properties = tools::ParseDatabaseProperties(bytes);
    for (const QString& user : properties.activeUsers)
        if (user.size() > bytes.size())
            return problem("an active user's name is longer than the answer");
    // Counts six bytes as the least a table count takes: a 20-byte answer may give three (18) but
    // not four (24).
    if (model::ParseTableCounts(bytes).size() * 6 > size_t(bytes.size()))
        return problem("more table counts than the answer holds");
    return {};
}

QString CheckServiceAnswers(const QByteArray& bytes)
{
    const QByteArray answer = bytes.mid(1);
    // The first byte modulo 4 picks the parser: 6 gives 2, the limbo list.
    switch (choice(bytes) % 4) {
    case 0: {
        const fb::Service::OutputLine line = fb::Service::parseLineAnswer(answer);
        // The line must be a run of bytes found in the answer itself. An empty line is contained
        // in anything, so it passes.
        if (!answer.contains(line.bytes))
            return problem("a service line holds bytes the answer does not");
        if (line.finished && line.timedOut)
            return problem("a service answer both ended and asked to wait");
        return {};
    }
    case 1: {
        const fb::Service::LimboChunk chunk = fb::Service::parseLimboAnswer(answer);
        if (chunk.items.size() > answer.size())
            return problem("a limbo answer gave more items than it holds");
        return {};
    }
    case 2: {
        const fb::LimboList list = fb::Service::decodeLimboItems(answer);
        // Each transaction has to take at least one byte, so a count made up from a damaged length
        // shows here.
        if (list.transactions.size() > answer.size())
            return problem("a limbo list gave more transactions than it has bytes");
        return {};
    }
    default: {
        // A refusal is a proper outcome for damaged input; only a list that was accepted is
        // measured.
        const kito::Result<model::TjxUsersList> users = editors::ServiceUsers::parseUsers(answer);
        if (users && users.value().count() > answer.size())
            return problem("a user list gave more users than it has bytes");
        return {};
    }
    }
}

QString CheckScriptCompare(const QByteArray& bytes)
{
    // The catalogue is built from the whole input, and the offsets it gives are held against that
    // input's size.
    const tools::ScriptCatalogue catalogue(bytes);
    const qint64 size = bytes.size();
    for (int kind = 0; kind < tools::ScriptKindCount; ++kind) {
        for (const tools::ScriptObject& object : catalogue.objects(tools::ScriptKind(kind))) {
            // The offsets must keep their order, start <= afterName <= end <= size. The end is
            // exclusive: in a 100-byte script 10, 30, 100 passes, and 101 as end fails.
            if (object.start < 0 || object.start > object.afterName || object.afterName > object.end || object.end > size)
                return problem("a listed object lies outside its script");
            // Both body offsets are set or both are negative, which stands for an object without a
            // body. One without the other is a failure.
            if ((object.bodyAfterName >= 0) != (object.bodyEnd >= 0) || object.bodyEnd > size
                || object.bodyAfterName > object.bodyEnd)
                return problem("a procedure's body lies outside its script");
            (void)catalogue.rest(object, QLatin1Char(';'));
        }
        (void)catalogue.names(tools::ScriptKind(kind));
    }
    // Statements of both lists follow the same rule, and each span is checked before text() is
    // called with it.
    for (const QList<tools::ScriptStatementSpan>* spans : {&catalogue.otherStatements(), &catalogue.grants()}) {
        for (const tools::ScriptStatementSpan& span : *spans) {
            if (span.start < 0 || span.start > span.end || span.end > size)
                return problem("a statement lies outside its script");
            (void)catalogue.text(span.start, span.end);
        }
    }
    // The whole input is handed over as if it were a single statement, so the tokens' offsets are
    // bounded by its size.
    for (const tools::ScriptToken& token : tools::ScriptTokens(bytes))
        if (token.start < 0 || token.start > token.end || token.end > size)
            return problem("a token lies outside its statement");
    return {};
}

QString CheckTextDetection(const QByteArray& bytes)
{
    // The first byte picks the separator by its remainder and the delimiter by its top bit. 0x83
    // is 131: 131 % 5 = 1 gives the comma, and the set bit gives the apostrophe.
    static const char* const separators[] = {";", ",", "\t", "|", "::"};
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString file = folder->filePath(QStringLiteral("import.txt"));
    if (!writeFile(file, bytes.mid(1)))
        return problem("the scratch file cannot be written");
    data::TBisASCIIFormats formats;
    formats.FieldSeparator = QString::fromLatin1(separators[choice(bytes) % 5]);
    formats.StringDelimiter = choice(bytes) & 0x80 ? QStringLiteral("'") : QStringLiteral("\"");
    if (const std::optional<QString> separator = data::DetectSeparator(file, formats)) {
        // The separator proposed cuts every sample record into the same number of fields.
        formats.FieldSeparator = *separator;
        // Reads the file again with the proposed separator. At least two fields are required,
        // since a separator that cuts nothing would make all records alike too.
        const QList<QList<data::TextField>> records = data::ReadSampleRecords(file, formats, 20);
        for (const QList<data::TextField>& record : records)
            if (record.size() < 2 || record.size() != records.first().size())
                return problem("a separator was proposed that does not cut every record alike");
    }
    // Uses the proposed separator if there was one, otherwise the one the first byte picked, so
    // the detectors below also get badly cut records.
    const QList<QList<data::TextField>> records = data::ReadSampleRecords(file, formats, 20);
    (void)data::DetectNumberSymbols(records);
    (void)data::DetectDateOrder(records);
    // first() needs a record, and an empty file may give none.
    if (!records.isEmpty()) {
        const QStringList columns{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("PRICE")};
        if (data::IsCaptionLine(records.first(), columns)) {
            QList<data::TBisFieldItem> fields;
            for (const QString& column : columns)
                fields.append(data::TBisFieldItem{.Name = column});
            // Columns from 0 up to and including the number of fields are accepted: with three
            // captions 3 passes and 4 fails.
            for (const data::TBisFieldItem& field : data::MapByCaptions(records.first(), fields))
                if (field.Column < 0 || field.Column > records.first().size())
                    return problem("a caption was mapped to a column the line does not have");
        }
    }
    return {};
}

QString CheckLanguageArchive(const QByteArray& bytes)
{
    // The character set of the texts that are not UTF-8, as the editor's combo offers them.
    const std::vector<tools::FontCharset>& charsets = tools::ResourcesCharsets();
    const int charset = charsets.at(choice(bytes) % charsets.size()).value;
    const QByteArray archive = bytes.mid(1);
    // The error of this first read is not looked at, because damaged input may be refused;
    // whatever records it gives still have to keep the rules below.
    const tools::ArchiveContents contents = tools::ReadLanguageArchive(archive, charset);
    // Each record takes its twelve bytes and its text.
    if (contents.records.size() * 12 > size_t(archive.size()))
        return problem("a language archive gave more records than it has room for");
    // What the editor writes of them reads back the same.
    std::vector<shell::MessageFile::Message> messages;
    // Records with blank text are left out and the others trimmed, so the comparison below is made
    // with exactly the texts that were written.
    for (const tools::ArchiveRecord& record : contents.records)
        if (!record.message.text.trimmed().isEmpty())
            messages.push_back({record.message.id, record.message.text.trimmed()});
    // Input may be damaged, but an archive the writer made must read without error and give the
    // same number of records.
    const tools::ArchiveContents again = tools::ReadLanguageArchive(tools::WriteLanguageArchive(messages), charset);
    if (!again.error.isEmpty() || again.records.size() != messages.size())
        return problem("a language archive written from one read reads back other records");
    // Compared position by position, so the order of the records has to survive as well.
    for (size_t i = 0; i < messages.size(); ++i)
        if (again.records[i].message.text != messages[i].text)
            return problem("a language archive written from one read reads back another text");
    return {};
}

QString CheckGeneratorList(const QByteArray& bytes)
{
    // The first byte picks the column; the rest are the list's lines.
    struct Column {
        int type;
        // Minus the number of decimals: -2 stands for two digits after the point.
        int scale;
        // The most characters a text may have; 0 sets no limit.
        int charLength;
    };
    static const Column columns[] = {{datagen::FieldTypeCode::Smallint, 0, 0}, {datagen::FieldTypeCode::Integer, -2, 0},
                                     {datagen::FieldTypeCode::Int64, -4, 0},   {datagen::FieldTypeCode::Int64, 0, 0},
                                     {datagen::FieldTypeCode::Float, 0, 0},    {datagen::FieldTypeCode::Double, -3, 0},
                                     {datagen::FieldTypeCode::Date, 0, 0},     {datagen::FieldTypeCode::Timestamp, 0, 0},
                                     {datagen::FieldTypeCode::Time, 0, 0},     {datagen::FieldTypeCode::Varchar, 0, 5},
                                     {datagen::FieldTypeCode::Boolean, 0, 0}};
    // There are eleven columns, so a first byte of 12 picks index 1, the Integer with two
    // decimals.
    const Column& column = columns[choice(bytes) % std::size(columns)];
    datagen::TTestField rule;
    rule.typeCode = column.type;
    rule.scale = column.scale;
    rule.charLength = column.charLength;
    // Splitting an empty text still gives one empty line, so the reader is called at least once.
    for (const QString& line : QString::fromUtf8(bytes.mid(1)).split(QLatin1Char('\n'))) {
        // No value means that the line was refused, which is allowed for any text; the rules below
        // bind only accepted lines.
        const std::optional<datagen::GeneratedValue> value = datagen::readListLine(rule, line);
        if (!value)
            continue;
        // The limits come from the column's type: 40000 fits an Integer but must not be accepted
        // for a Smallint.
        if (const auto* number = std::get_if<qint64>(&*value);
            number && (*number < datagen::integerTypeMinimum(rule.typeCode) || *number > datagen::integerTypeMaximum(rule.typeCode)))
            return problem("a list line was taken as a number its column cannot hold");
        if (const auto* real = std::get_if<double>(&*value); real && !std::isfinite(*real))
            return problem("a list line was taken as a number that is not finite");
        // An exact number given as text must show precisely the column's decimals. At scale -2,
        // "12.50" has its point at 2 and 5 - 2 - 1 = 2 digits after it; a text without a point
        // fails.
        if (const auto* text = std::get_if<QString>(&*value); text && rule.isExactNumber()) {
            const qsizetype point = text->indexOf(QLatin1Char('.'));
            if (point < 0 || text->size() - point - 1 != -rule.scale)
                return problem("an exact number of a list has other decimals than its column");
        } else if (text && rule.charLength > 0 && text->toUcs4().size() > rule.charLength) {
            // The length is counted in code points, so a character that takes two QChars counts
            // once towards the limit.
            return problem("a list line longer than its column was taken");
        }
    }
    return {};
}

QString CheckPluginList(const QByteArray& bytes)
{
    // No library the list names is loaded: a check answers for each.
    shell::setPluginLoadCheck([](const QString&) { return QStringLiteral("not loaded by the check"); });
    // The result of this read is ignored, as damaged input may be reported. Whatever was taken
    // from it must then survive being written and read.
    shell::TjxPluginManager read;
    (void)read.LoadFromBytes(bytes);
    const QByteArray written = read.SaveToBytes();
    shell::TjxPluginManager again;
    if (const QString damage = again.LoadFromBytes(written); !damage.isEmpty())
        return problem("a plug-in list written from one read is damaged");
    // Compared with the first written list and not with the input, which may hold the same entries
    // in another form or be damaged.
    if (again.SaveToBytes() != written)
        return problem("a plug-in list written from one read writes another list");
    return {};
}

QString CheckAccessFile(const QByteArray& bytes)
{
    // The input is the file's beginning; zero pages follow up to eight pages of 4 KiB, so that
    // libmdb reads its catalogue and tables from pages that exist.
    QByteArray file = bytes;
    // Shorter input is filled up to 32768 bytes: 1000 bytes get 31768 zeros. Longer input is left
    // as it is.
    if (file.size() < 8 * 4096)
        file.append(QByteArray(8 * 4096 - file.size(), '\0'));
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("source.mdb"));
    if (!writeFile(path, file))
        return problem("the scratch file cannot be written");
    try {
        const std::unique_ptr<converter::AccessCatalog> catalog = converter::OpenMdbCatalog(path);
        for (const converter::AccessTableEntry& table : catalog->tables()) {
            // Each table has its own handler, so one that is refused does not keep the following
            // tables from being read.
            try {
                (void)catalog->columns(table.name);
                (void)catalog->indexes(table.name);
                (void)catalog->tableDescription(table.name);
                const std::unique_ptr<converter::AccessRowReader> rows = catalog->openRows(table.name);
                // The rows are only stepped through. The cap of 1000 bounds the work per table,
                // however many rows a damaged file seems to hold.
                for (int row = 0; row < 1000 && rows->next(); ++row) {
                }
            } catch (const converter::ConverterError&) {
            }
        }
        (void)catalog->relationships();
    } catch (const converter::ConverterError&) {
        // Refused as no Access file, or a table it cannot read: the promise kept.
    }
    // Nothing about the contents is judged. A crash, an endless read or an exception other than
    // ConverterError, which neither handler takes, is what ends the run as a finding.
    return {};
}

} // namespace fuzzchecks
