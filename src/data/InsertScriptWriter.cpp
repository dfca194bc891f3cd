/*
 * Writes the rows of a dataset as an SQL script of INSERT statements, with an optional CREATE
 * TABLE in front and COMMIT lines between. The constructor fixes the table name and the columns;
 * Begin opens a file or takes a device, WriteRecords writes a batch of rows and Finish closes the
 * script, in that order, and WriteAll runs all three for a file. Values pass through exactValue,
 * which converts by field type or throws, and then become literals. The static type functions
 * serve the CREATE TABLE text, which a caller gets from CreateTableText and hands back in the
 * options.
 */
#include "InsertScriptWriter.h"

#include <QSet>

#include "CodePointText.h"
#include "ExportError.h"
#include "ExportFiles.h"
#include "TVExportStream.h"
#include "fb/Numeric.h"
#include "fb/TextCodec.h"
#include "fb/Timestamp.h"
#include "model/BackgroundJob.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/SqlLiteral.h"
#include "model/SqlTypeText.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace data {

namespace {

using kito::TFieldType;

const QString LineEnd = QStringLiteral("\r\n");
const QString CommitLine = QStringLiteral("COMMIT WORK;\r\n");

// Answers nothing when the text is no time; exactValue turns that into a refusal.
std::optional<fb::TimeOfDay> timeOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QTime)
        return fb::TimeOfDay::fromQTime(value.toTime());
    if (value.metaType().id() == QMetaType::QDateTime)
        return fb::TimeOfDay::fromQTime(value.toDateTime().time());
    return fb::TimeOfDay::fromString(value.toString().trimmed());
}

// The date and time of a timestamp value as the dataset gives it (no zone is applied).
std::optional<fb::Timestamp> timestampOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime stamp = value.toDateTime();
        return fb::Timestamp{stamp.date(), fb::TimeOfDay::fromQTime(stamp.time())};
    }
    if (value.metaType().id() == QMetaType::QDate)
        return fb::Timestamp{value.toDate(), {}};
    const QString text = value.toString().trimmed();
    // The first blank parts the date from the time. Text without a blank is taken as a date alone,
    // but a blank followed by something that is no time makes the whole value fail.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QDate date = QDate::fromString(blank < 0 ? text : text.left(blank), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    if (blank < 0)
        return fb::Timestamp{date, {}};
    const auto time = fb::TimeOfDay::fromString(text.mid(blank + 1));
    if (!time)
        return std::nullopt;
    return fb::Timestamp{date, *time};
}

// Covers 1 to 31, so tab, CR and LF count as well; the character 0 does not.
bool isNonPrint(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 31;
}

QString replaceNonPrint(QString text)
{
    for (QChar& c : text) {
        if (isNonPrint(c))
            c = QLatin1Char(' ');
    }
    return text;
}

// Whether ValueLiteral, replacing, writes the value otherwise than it stands.
bool changedByReplace(TFieldType type, const QVariant& value)
{
    // Must agree with the ftString case of exactValue, the one place that replaces. If the two
    // drift apart, the count of replaced values reported at the end is wrong.
    if (type != TFieldType::ftString || value.isNull() || value.metaType().id() == QMetaType::QByteArray)
        return false;
    const QString text = value.toString();
    return std::any_of(text.cbegin(), text.cend(), isNonPrint);
}

QByteArray bytesOf(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
}

// Both conditions are needed: a BLOB field whose value comes as text is written as text, not as
// hex digits.
bool isBinary(TFieldType type, const QVariant& value)
{
    return type == TFieldType::ftBlob && value.metaType().id() == QMetaType::QByteArray;
}

// Does not return, and the callers rely on it: they dereference their optional right after the
// check. The value is cut to 40 characters to keep the message short.
[[noreturn]] void refuseValue(const QVariant& value)
{
    throw ExportError(QStringLiteral("The value \"%1\" cannot be written as an SQL literal").arg(value.toString().left(40)));
}

// Bytes the value takes as SQL text: the UTF-8 text, or two hex digits a byte.
qsizetype literalSize(TFieldType type, const QVariant& value)
{
    // A binary value of 1000 bytes takes 2000 characters in the script, and the limits in
    // writeRecord are set against that size.
    if (isBinary(type, value))
        return value.toByteArray().size() * 2;
    return value.toString().toUtf8().size();
}

qint64 integerOf(const QVariant& value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        refuseValue(value);
    return number;
}

// A caller's exact number, or decimal text; nothing else may stand bare in the script.
fb::Numeric numericOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<fb::Numeric>())
        return value.value<fb::Numeric>();
    // Takes "-12.50" but not "1e5", "+3" or ".5". The text must also pass Numeric::fromString, so
    // a number that fits the pattern and cannot be held is refused too.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString text = value.toString().trimmed();
    const auto number = decimal.match(text).hasMatch() ? fb::Numeric::fromString(text) : std::nullopt;
    if (!number)
        refuseValue(value);
    return *number;
}

double doubleOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        refuseValue(value);
    return number;
}

QDate dateOf(const QVariant& value)
{
    // A date with a time is cut to its date explicitly. An invalid date would have no literal, so
    // it is refused and not written as something else.
    const QDate date = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    if (!date.isValid())
        refuseValue(value);
    return date;
}

// The exact value a cell of that field kind holds; replacing applies to strings.
fb::ParameterValue exactValue(TFieldType type, const QVariant& value, bool replace)
{
    // Comes before the conversions, which would refuse a null or turn it into a value such as 0 or
    // an empty text.
    if (value.isNull())
        return {};
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint: return integerOf(value);
    case TFieldType::ftBCD: return numericOf(value);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return doubleOf(value);
    case TFieldType::ftBoolean: return value.toBool();
    case TFieldType::ftDate: return dateOf(value);
    case TFieldType::ftTime: {
        const auto time = timeOf(value);
        if (!time)
            refuseValue(value);
        return *time;
    }
    case TFieldType::ftDateTime: {
        const auto stamp = timestampOf(value);
        // The date is tested as well, because timestampOf passes on the date of a QDateTime or
        // QDate without looking at it.
        if (!stamp || !stamp->date.isValid())
            refuseValue(value);
        return *stamp;
    }
    case TFieldType::ftString:
        // Bytes in a string field stay bytes and are not touched by the replacing.
        if (value.metaType().id() == QMetaType::QByteArray)
            return value.toByteArray();
        return replace ? replaceNonPrint(value.toString()) : value.toString();
    case TFieldType::ftBlob:
        if (isBinary(type, value))
            return value.toByteArray();
        return value.toString();
    case TFieldType::ftMemo:
        // A memo is text by definition here, so bytes are decoded as UTF-8 instead of being
        // written as binary.
        return value.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    case TFieldType::ftUnknown: break;
    }
    return {};
}

} // namespace

// Settles the names once, so that the CREATE TABLE text, the INSERT column lists and the TYPE OF
// COLUMN declarations agree. Everything that can be refused without reading a row is refused here,
// before a file is created.
InsertScriptWriter::InsertScriptWriter(kito::TkitoDataSet& dataset, InsertScriptOptions options, QList<fb::ColumnInfo> columns)
    : m_dataset(dataset), m_options(std::move(options)), m_columnInfos(std::move(columns))
{
    if (m_options.tableName.trimmed().isEmpty())
        throw ExportError(QStringLiteral("The table name is empty"));
    m_table = tableName();
    // With no fields named, BLOB and memo columns are left out; they are exported only when
    // listed. The listed names match in either case.
    const auto chosen = [this](const kito::TkitoField& field) {
        if (m_options.fields.isEmpty())
            return field.DataType() != TFieldType::ftBlob && field.DataType() != TFieldType::ftMemo;
        return m_options.fields.contains(field.FieldName(), Qt::CaseInsensitive);
    };
    // Gathers the names of the chosen fields before any is changed, so that a made-up name cannot
    // take that of a later column. For ID, ID, ID_2 the second column becomes ID_3, and ID_2 keeps
    // its name.
    QSet<QString> taken;
    for (int index = 0; index < m_dataset.FieldCount(); ++index) {
        const kito::TkitoField& field = *m_dataset.Field(index);
        if (chosen(field))
            taken.insert(model::FormatName(field.FieldName(), m_options.dialect, true));
    }
    QSet<QString> named;
    for (int index = 0; index < m_dataset.FieldCount(); ++index) {
        const kito::TkitoField& field = *m_dataset.Field(index);
        if (!chosen(field))
            continue;
        QString name = model::FormatName(field.FieldName(), m_options.dialect, true);
        // A table holds one column of a name: a result's later column of the same name (SELECT
        // ID, ID) is named apart, as the XML packet names it, and the end of the export says so.
        if (named.contains(name)) {
            const QString stored = nameApart(field.FieldName(), taken);
            m_result.renamedColumns << QStringLiteral("%1 as %2").arg(field.FieldName(), stored);
            name = model::FormatName(stored, m_options.dialect, true);
        }
        named.insert(name);
        // The new name is taken too, so a third column of the same name gets another number.
        taken.insert(name);
        // Keeps the dataset's field index with the name, because columns left out make the
        // position in this list differ from it.
        m_columns.append({index, name});
    }
    // Runs after the loop because it looks for the final column names.
    checkCreateTable();
    if (m_columns.isEmpty())
        throw ExportError(QStringLiteral("No field is chosen for the export"));
}

InsertScriptWriter::~InsertScriptWriter() = default;

QString InsertScriptWriter::nameApart(const QString& fieldName, const QSet<QString>& taken) const
{
    // Names below dialect 3 are stored in upper case, so the name is raised before the tail is
    // added and the result compared.
    const QString stored = m_options.dialect < 3 ? fieldName.toUpper() : fieldName;
    for (int number = 2;; ++number) {
        // The number's tail stays within the 31 bytes of a Firebird 3 name.
        const QString tail = QLatin1Char('_') + QString::number(number);
        QString base = stored;
        // The length counts in UTF-8 bytes while chop counts UTF-16 units, so it shortens step by
        // step. A surrogate pair goes as a whole, since half of one is no character. A name of 31
        // ASCII letters loses two to make room for "_2".
        while (!base.isEmpty() && (base + tail).toUtf8().size() > MaxNameBytes)
            base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
        if (!taken.contains(model::FormatName(base + tail, m_options.dialect, true)))
            return base + tail;
    }
}

QString InsertScriptWriter::tableName() const
{
    const QString name = m_options.tableName.trimmed();
    return model::FormatName(m_options.dialect < 3 ? name.toUpper() : name, m_options.dialect, true);
}

// An id that is not in the table gives an empty name. The gaps are ids the table has no name for.
QString InsertScriptWriter::CharacterSetName(int id)
{
    static const QHash<int, QString> names{
        {0, "NONE"},       {1, "OCTETS"},     {2, "ASCII"},      {3, "UNICODE_FSS"}, {4, "UTF8"},       {5, "SJIS_0208"},
        {6, "EUCJ_0208"},  {9, "DOS737"},     {10, "DOS437"},     {11, "DOS850"},    {12, "DOS865"},
        {13, "DOS860"},    {14, "DOS863"},    {15, "DOS775"},     {16, "DOS858"},    {17, "DOS862"},
        {18, "DOS864"},    {19, "NEXT"},      {21, "ISO8859_1"},  {22, "ISO8859_2"}, {23, "ISO8859_3"},
        {34, "ISO8859_4"}, {35, "ISO8859_5"}, {36, "ISO8859_6"},  {37, "ISO8859_7"}, {38, "ISO8859_8"},
        {39, "ISO8859_9"}, {40, "ISO8859_13"}, {44, "KSC_5601"},  {45, "DOS852"},    {46, "DOS857"},
        {47, "DOS861"},    {48, "DOS866"},    {49, "DOS869"},     {50, "CYRL"},      {51, "WIN1250"},
        {52, "WIN1251"},   {53, "WIN1252"},   {54, "WIN1253"},    {55, "WIN1254"},   {56, "BIG_5"},
        {57, "GB_2312"},   {58, "WIN1255"},   {59, "WIN1256"},    {60, "WIN1257"},   {63, "KOI8R"},
        {64, "KOI8U"},     {65, "WIN1258"},   {66, "TIS620"},     {67, "GBK"},       {68, "CP943C"},
        {69, "GB18030"}};
    return names.value(id);
}

QString InsertScriptWriter::ColumnType(const fb::ColumnInfo& column, int dialect)
{
    using model::ServerType;
    model::ColumnType type;
    // OCTETS text is binary; NONE keeps its bytes as they are: both say so.
    switch (column.sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: {
        // The low byte is the character set and the byte above it the collation: 260 is 0x0104,
        // which gives 4 and so UTF8.
        const QString characterSet = CharacterSetName(column.subType & 0xFF);
        // At least 1, since the length is divided by it below. A length of 80 bytes at 4 bytes a
        // character declares 20 characters.
        const int perCharacter = std::max(1, fb::TextCodec(characterSet).maxBytesPerCharacter());
        type = {.type = column.sqlType == SQL_TEXT ? ServerType::Char : ServerType::VarChar,
                .byteLength = column.length,
                .characterLength = std::max(1, column.length / perCharacter),
                .characterSet = characterSet};
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const ServerType storage = column.sqlType == SQL_SHORT  ? ServerType::SmallInt
                                   : column.sqlType == SQL_LONG ? ServerType::Integer
                                                                : ServerType::BigInt;
        // Dialect 1 has no BIGINT: the same values fit NUMERIC(18, 0).
        const bool numeric = column.scale < 0 || (storage == ServerType::BigInt && dialect < 3);
        type = {.type = storage, .subType = numeric ? 1 : 0, .scale = column.scale};
        break;
    }
    case SQL_FLOAT: type = {.type = ServerType::Float}; break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: type = {.type = ServerType::Double, .subType = 1, .scale = column.scale}; break;
    case SQL_BOOLEAN: type = {.type = ServerType::Boolean}; break;
    case SQL_TYPE_DATE: type = {.type = ServerType::Date}; break;
    // Dialect 1 has no TIME: its DATE holds the time of day.
    case SQL_TYPE_TIME: type = {.type = dialect == 3 ? ServerType::Time : ServerType::Date}; break;
    case SQL_TIMESTAMP: type = {.type = ServerType::Timestamp}; break;
    case SQL_BLOB:
        // A text BLOB's character set travels in the scale.
        type = {.type = ServerType::Blob, .subType = column.subType};
        // Subtypes 1 and 0 are spelled by name; another subtype keeps the number set above.
        if (column.subType == 1)
            type = {.type = ServerType::Blob, .subTypeName = QStringLiteral("TEXT"),
                    .characterSet = CharacterSetName(column.scale & 0xFF)};
        else if (column.subType == 0)
            type.subTypeName = QStringLiteral("BINARY");
        break;
    // A kind without a case of its own is declared as a text BLOB.
    default: type = {.type = ServerType::Blob, .subTypeName = QStringLiteral("TEXT")}; break;
    }
    const auto spelling = type.type == ServerType::Blob ? model::SqlTypeSpelling::Compact
                                                         : model::SqlTypeSpelling::Catalogue;
    return model::SqlTypeText(type, {.spelling = spelling, .dialect = dialect, .withCharacterSet = true});
}

// The fallback for a dataset that brings no server column information: it works from the field's
// own type. It starts from a text BLOB, so memo fields, unknown fields and strings without a size
// keep that type.
QString InsertScriptWriter::FieldType(const kito::TkitoFieldDef& field, int dialect)
{
    using model::ServerType;
    const model::ColumnType text{.type = ServerType::Blob, .subTypeName = QStringLiteral("TEXT")};
    model::ColumnType type = text;
    auto spelling = model::SqlTypeSpelling::Compact;
    switch (field.type) {
    case TFieldType::ftString:
        if (field.size > 0)
            type = {.type = ServerType::VarChar, .byteLength = field.size};
        break;
    case TFieldType::ftSmallint: type = {.type = ServerType::SmallInt}; break;
    case TFieldType::ftInteger:
    case TFieldType::ftWord: type = {.type = ServerType::Integer}; break;
    case TFieldType::ftLargeint:
        type = {.type = ServerType::BigInt, .subType = dialect == 3 ? 0 : 1};
        spelling = model::SqlTypeSpelling::Catalogue;
        break;
    case TFieldType::ftBoolean: type = {.type = ServerType::Boolean}; break;
    case TFieldType::ftFloat: type = {.type = ServerType::Double}; break;
    case TFieldType::ftCurrency:
        // Currency is declared with 18 digits, four of them decimals.
        type = {.type = ServerType::BigInt, .subType = 1, .precision = 18, .scale = -4};
        spelling = model::SqlTypeSpelling::Catalogue;
        break;
    case TFieldType::ftBCD:
        // The field counts its decimals as a positive number, the server's scale is negative: 2
        // becomes -2.
        type = {.type = ServerType::BigInt, .subType = 1, .precision = field.precision, .scale = -field.scale};
        spelling = model::SqlTypeSpelling::Catalogue;
        break;
    case TFieldType::ftDate: type = {.type = ServerType::Date}; break;
    case TFieldType::ftTime: type = {.type = dialect == 3 ? ServerType::Time : ServerType::Date}; break;
    case TFieldType::ftDateTime: type = {.type = ServerType::Timestamp}; break;
    case TFieldType::ftBlob: type = {.type = ServerType::Blob, .subTypeName = QStringLiteral("BINARY")}; break;
    case TFieldType::ftMemo:
    case TFieldType::ftUnknown: break;
    }
    return model::SqlTypeText(type, {.spelling = spelling, .dialect = dialect});
}

// Finds, for result columns that come straight from a table, the definition the catalogue holds
// for them. The list has one entry for each column given, empty where nothing was found, so that
// it can be indexed like the fields; columnTypeOf goes on to the next source at an empty entry.
QStringList InsertScriptWriter::ReadColumnDefinitions(model::BackgroundJob& job, const QList<fb::ColumnInfo>& columns,
                                                      int dialect)
{
    model::CatalogueSession session(job.attachment(), job.transaction());
    model::ColumnReader reader(session);
    QHash<QString, model::TjxFieldsList> tables;
    const model::ClauseOptions clauseOptions{.names = model::ServerNameOptions(dialect)};
    QStringList definitions;
    for (const fb::ColumnInfo& column : columns) {
        QString definition;
        // An expression in the SELECT has no table behind it and keeps an empty definition.
        if (!column.relation.isEmpty() && !column.name.isEmpty()) {
            auto found = tables.find(column.relation);
            // A table's fields are loaded once and kept, so ten columns of one table cost one
            // reading of the catalogue.
            if (found == tables.end()) {
                model::TjxFieldsList list;
                reader.LoadFields(list, column.relation);
                found = tables.insert(column.relation, list);
            }
            const int index = found->indexOf(column.name);
            if (index >= 0) {
                const model::TjxFieldInfo& field = found->record(index);
                // The server makes its own RDB$ domain for a column declared with a plain type;
                // such a name means nothing in another database, so the type is written out. A
                // domain with another name is written by name, and the script then needs it to
                // exist where it runs.
                const bool domain = !field.domainName.startsWith(QLatin1String("RDB$"));
                if (domain) {
                    definition = model::FormatName(field.domainName, dialect, true);
                } else if (field.computedSource.isEmpty()) {
                    // Reached only for columns that are not computed. A computed one keeps an
                    // empty definition, so it is created as a plain column, which an INSERT can
                    // fill.
                    definition = field.typeText + field.dimensionsText;
                    const auto type = model::ServerType(field.fieldType);
                    const bool text = type == model::ServerType::Char || type == model::ServerType::VarChar
                                   || (type == model::ServerType::Blob && field.subType == 1);
                    if (text && !field.characterSetName.isEmpty() && !definition.contains(QLatin1String("CHARACTER SET"), Qt::CaseInsensitive))
                        definition += model::CharacterSetClause(model::Identifier(field.characterSetName), clauseOptions);
                    // A collation named like its character set is the default one and is not
                    // written.
                    if (text && !field.collationName.isEmpty() && field.collationName != field.characterSetName
                        && field.collationName.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0)
                        definition += model::CollationClause(model::Identifier(field.collationName), clauseOptions);
                }
                // Goes last, behind the character set and collation clauses. An empty definition
                // must stay empty: "NOT NULL" alone would have no type, yet columnTypeOf would
                // take it for a definition.
                if (!definition.isEmpty() && field.notNull)
                    definition += QStringLiteral(" NOT NULL");
            }
        }
        definitions << definition;
    }
    return definitions;
}

// Takes the most faithful source there is: the definition from the options, then the server's
// description of the result column, then the dataset's field type. All three go by the field's
// index in the dataset, not by its place among the chosen columns.
QString InsertScriptWriter::columnTypeOf(int fieldIndex) const
{
    if (!m_options.columnDefinitions.value(fieldIndex).isEmpty())
        return m_options.columnDefinitions.value(fieldIndex);
    if (fieldIndex < m_columnInfos.size())
        return ColumnType(m_columnInfos.at(fieldIndex), m_options.dialect);
    const kito::TkitoField& field = *m_dataset.Field(fieldIndex);
    return FieldType({field.FieldName(), field.DataType(), field.Size(), field.Precision(), field.Scale()}, m_options.dialect);
}

void InsertScriptWriter::checkCreateTable() const
{
    // A CREATE TABLE text someone edited must still name the table and every column with the
    // bytes the INSERT statements use (a name's lone CR is easily made a line break): otherwise
    // the script cannot run, and it is not written.
    if (m_options.createTable.isEmpty())
        return;
    QStringList missing;
    // The search is case-sensitive and uses the names as formatted, quotes included, since the
    // INSERT statements carry them in that form.
    if (!m_options.createTable.contains(m_table))
        missing << m_table;
    for (const Column& column : m_columns) {
        if (!m_options.createTable.contains(column.name))
            missing << column.name;
    }
    if (missing.isEmpty())
        return;
    QString shown = missing.join(QStringLiteral(", "));
    // Runs from the end to the start because a replacement may be longer than the character it
    // stands for, which would shift the places still to be visited. Control characters are shown
    // as code points, so the reader can see what differs.
    for (qsizetype at = shown.size() - 1; at >= 0; --at) {
        if (IsControlCharacter(shown.at(at).unicode()) || shown.at(at) == QLatin1Char('\r') || shown.at(at) == QLatin1Char('\n'))
            shown.replace(at, 1, CodePointText(shown.at(at).unicode()));
    }
    throw ExportError(QStringLiteral("The CREATE TABLE statement does not name %1 as the INSERT statements do: the script "
                                     "could not run. Let the statement be made again, or write those names as they stand.")
                          .arg(shown));
}

QString InsertScriptWriter::CreateTableText() const
{
    QStringList lines;
    for (const Column& column : m_columns)
        lines << QStringLiteral("  ") + column.name + QLatin1Char(' ') + columnTypeOf(column.fieldIndex);
    // The COMMIT follows the CREATE TABLE because Firebird lets statements use a new table only
    // once its creation is committed.
    return QStringLiteral("CREATE TABLE %1 (\r\n%2);\r\n").arg(m_table, lines.join(QStringLiteral(",\r\n")))
         + LineEnd + CommitLine + LineEnd;
}

// Gives NULL, a number or a quoted text ready to stand in a statement, and throws an ExportError
// for a value its field type cannot hold. The exact conversion comes first, so the literal is made
// from a typed value and not from loose text.
QString InsertScriptWriter::ValueLiteral(TFieldType type, const QVariant& value, bool replace)
{
    return model::SqlLiteral(exactValue(type, value, replace),
                             {.dates = model::LiteralDates::MonthFirst, .doubles = model::LiteralDoubles::Exact,
                              .text = model::LiteralText::Script});
}

void InsertScriptWriter::Begin(const QString& fileName)
{
    m_files = std::make_unique<ExportFiles>();
    m_stream = std::make_unique<TVExportStream>(m_files->Create(fileName), fileName, m_options.codePage);
    start();
}

void InsertScriptWriter::Begin(QIODevice& device, const QString& name)
{
    // Without m_files, Finish neither puts a file in place nor discards one; the device stays the
    // caller's.
    m_files.reset();
    m_stream = std::make_unique<TVExportStream>(device, name, m_options.codePage);
    start();
}

void InsertScriptWriter::start()
{
    // Clears the counts of an earlier run but keeps the renamed columns, which the constructor
    // found and no later step would find again.
    m_result = {.renamedColumns = m_result.renamedColumns};
    m_stopRequested = false;
    // Written as given, followed by a line break; CreateTableText already ends with its own
    // COMMIT.
    if (!m_options.createTable.isEmpty())
        m_stream->WriteText(m_options.createTable + LineEnd);
    m_dataset.First();
}

// Writes at most the given number of rows and answers whether more are left, so that a caller can
// do other work between batches and call again. A stop request is looked at before each row, so a
// statement is never left half written.
bool InsertScriptWriter::WriteRecords(int maxRecords)
{
    if (!m_stream)
        throw ExportError(QStringLiteral("The export has not begun"));
    for (int written = 0; written < maxRecords && !m_stopRequested && !m_dataset.Eof(); ++written) {
        writeRecord();
        ++m_result.records;
        // With 500, a COMMIT follows rows 500, 1000 and so on; with 0 the only one for the rows is
        // written by Finish.
        if (m_options.commitEvery > 0 && m_result.records % m_options.commitEvery == 0)
            m_stream->WriteText(CommitLine);
        m_dataset.Next();
    }
    return !m_stopRequested && !m_dataset.Eof();
}

// Ends the script and may be called once for each Begin, since it drops the stream. The closing
// COMMIT is left out when the last row already got one: 1000 rows with a commit every 500 end with
// the one written after row 1000.
InsertScriptResult InsertScriptWriter::Finish()
{
    if (!m_stream)
        throw ExportError(QStringLiteral("The export has not begun"));
    // A stop asked for after the last row was written does not count, as the script is complete.
    m_result.stopped = m_stopRequested && !m_dataset.Eof();
    // The rows are committed at the end of the script too: a tool that does not commit at the
    // end of its input would lose them. A stopped script ends the same way on a device; a
    // stopped file is not put in place.
    if (m_result.records > 0 && !(m_options.commitEvery > 0 && m_result.records % m_options.commitEvery == 0))
        m_stream->WriteText(CommitLine);
    // The stream writes through what m_files created, so it is closed and dropped before the file
    // is put in place or discarded.
    m_stream->Close();
    m_stream.reset();
    if (m_files) {
        if (m_result.stopped)
            m_files->Discard();
        else
            m_files->Commit();
        m_files.reset();
    }
    return m_result;
}

InsertScriptResult InsertScriptWriter::WriteAll(const QString& fileName)
{
    Begin(fileName);
    // For 2500 rows the calls write 1000, 1000 and 500, and the third answers false.
    while (WriteRecords(1000)) {
    }
    return Finish();
}

// Builds one row's statement. Short values stand in the VALUES list as literals. A BLOB or memo
// beyond LiteralLimit goes into a variable filled in pieces, and the INSERT is then wrapped in an
// EXECUTE BLOCK that declares it. The names and values lists grow together, one entry for each
// column, whichever way a value takes.
void InsertScriptWriter::writeRecord()
{
    QStringList names;
    QStringList values;
    QStringList declarations;
    QStringList assignments;
    QStringList comments;
    qsizetype statementSize = 0;
    // The count is raised only after the row is written, so this row's number is one more.
    const qint64 recordNumber = m_result.records + 1;
    for (const Column& column : m_columns) {
        names << column.name;
        const kito::TkitoField& field = *m_dataset.Field(column.fieldIndex);
        const QVariant value = m_dataset.ExactValue(column.fieldIndex);
        const TFieldType type = field.DataType();
        // Beyond 2 to the power of 53 a double no longer holds each integer: 9007199254740993
        // would become 9007199254740992. The value is still written in full; it is only counted
        // for the report.
        if (m_options.dialect < 3 && type == TFieldType::ftLargeint && !value.isNull()
            && std::llabs(value.toLongLong()) > (qint64(1) << 53))
            ++m_result.inexactValues;
        const bool blob = type == TFieldType::ftBlob || type == TFieldType::ftMemo;
        // Only BLOB and memo values are measured. Nulls and the other types count as 0 and so are
        // written as plain literals.
        const qsizetype size = blob && !value.isNull() ? literalSize(type, value) : 0;
        if (size <= LiteralLimit) {
            if (m_options.replaceNonPrint && changedByReplace(type, value))
                ++m_result.replacedValues;
            values << ValueLiteral(type, value, m_options.replaceNonPrint);
            continue;
        }
        statementSize += size;
        // One LiteralLimit is held in reserve for the rest of the statement. With a statement
        // limit of 100 and a reserve of 10, values of 60, 50 and 20 go like this: 60 fits, 50
        // would need 120 and is turned down, and 20 fits with 90.
        if (statementSize + LiteralLimit > StatementLimit) {
            // Taken back, so that a smaller value in a later column can still find room.
            statementSize -= size;
            ++m_result.nulledValues;
            values << QStringLiteral("NULL");
            // Stands in front of the statement, so whoever reads the script sees which value is
            // lacking. CommentText prepares the name to stand inside a comment.
            comments << QStringLiteral("/* Record %1, column %2: a value of %3 bytes is beyond the statement limit and is written NULL */\r\n")
                            .arg(QString::number(recordNumber), model::CommentText(column.name), QString::number(size));
            continue;
        }
        // Longer than one literal: appended piece by piece to a variable of the column's type.
        const QString variable = QStringLiteral("V%1").arg(declarations.size() + 1);
        // TYPE OF COLUMN gives the variable the column's own type, so the table must exist by the
        // time the block is run.
        declarations << QStringLiteral("DECLARE %1 TYPE OF COLUMN %2.%3;\r\n").arg(variable, m_table, column.name);
        const QStringList pieces = isBinary(type, value)
                                       ? model::SqlBytesPieces(value.toByteArray(), PieceCharacters)
                                       : model::SqlTextPieces(type == TFieldType::ftMemo ? QString::fromUtf8(bytesOf(value)) : value.toString(),
                                                              PieceCharacters);
        // The first piece is assigned, not appended: a declared variable starts as NULL, and NULL
        // || text stays NULL.
        assignments << QStringLiteral("  %1 = %2;\r\n").arg(variable, pieces.first());
        // A piece's literal may be a chain of concatenations (a CR or a control character goes as
        // ASCII_CHAR): joined first, it is one short text, appended to the BLOB once. Appended
        // link by link, every link would make the server copy the whole BLOB so far: a text of CR
        // LF lines would fill the database with gigabytes of copies.
        for (qsizetype piece = 1; piece < pieces.size(); ++piece)
            assignments << QStringLiteral("  %1 = %1 || (%2);\r\n").arg(variable, pieces.at(piece));
        // Inside the block the INSERT is an SQL statement, where a variable needs the colon to be
        // told from a column.
        values << QLatin1Char(':') + variable;
    }
    // The three texts go in by one call of arg, which does not look for markers in what it has put
    // in. With one call after another, a value holding "%3" would be taken for a place to fill.
    QString statement = QStringLiteral("INSERT INTO %1\r\n  (%2)\r\nVALUES\r\n  (%3);\r\n")
                            .arg(m_table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    if (!declarations.isEmpty()) {
        // The block's body holds semicolons, at which a script tool would cut it apart, so the
        // terminator is ^ for its length. The last line sets the semicolon again and must itself
        // end with ^.
        statement = QStringLiteral("SET TERM ^ ;\r\nEXECUTE BLOCK AS\r\n") + declarations.join(QString())
                  + QStringLiteral("BEGIN\r\n") + assignments.join(QString()) + statement
                  + QStringLiteral("END^\r\nSET TERM ; ^\r\n");
    }
    m_stream->WriteText(comments.join(QString()) + statement);
}

} // namespace data
