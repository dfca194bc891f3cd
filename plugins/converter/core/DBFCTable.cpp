/*
 * Reads one dBase file through a dataset that is opened in the constructor and stays open for the
 * table's life. CreateTable and AlterTable hand over to the shared Firebird writer, while CopyData
 * gives that writer a callback that steps through the records and turns each into a row. Refused
 * records and a file cut short raise the context's failure count, which the run's final message
 * depends on.
 */
#include "core/DBFCTable.h"

#include "core/ConversionContext.h"
#include "core/ConversionHost.h"
#include "core/DBFDatabase.h"
#include "core/DBFDataset.h"
#include "core/DBFField.h"
#include "core/DBFFieldRules.h"
#include "core/HeldNumbers.h"
#include "core/IBTargetWriter.h"
#include "core/RecordSet.h"
#include "core/ConverterError.h"

#include "fb/TextCodec.h"



namespace converter {

TDBFCTable::TDBFCTable(ConversionContext& context, TDBFDatabase& database, const QString& fileName)
    : TConvertTable(context), m_dataset(std::make_unique<TDBFDataset>())
{
    m_dataset->setDatabase(&database);
    m_dataset->setTableName(fileName);
    m_dataset->setDefaultCharset(database.defaultCharset());
    m_dataset->open();
    // Fields are added in descriptor order, so that GetField(i) describes the column
    // m_dataset->value(i) returns. ReadRow relies on this, and on every field being a TDBFField,
    // for its static_cast.
    for (int i = 0; i < m_dataset->fieldCount(); ++i)
        AddField(std::make_unique<TDBFField>(context, m_dataset->field(i)));
}

TDBFCTable::~TDBFCTable()
{
    if (m_dataset && m_dataset->isActive())
        m_dataset->close();
}

QString TDBFCTable::GetSrcName() const { return m_dataset->tableName().trimmed(); }

QString TDBFCTable::WantedDstName() const
{
    const QString name = GetSrcName();
    // A file named only ".dbf" has no name in front of the extension, so the size test keeps it
    // whole instead of leaving nothing.
    const bool extension = name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) && name.size() > 4;
    return (extension ? name.left(name.size() - 4) : name).toUpper();
}

QString TDBFCTable::SourceCharset() const { return m_dataset->charset(); }

QString TDBFCTable::SourceProblem() const
{
    const QString problem = m_dataset->charsetProblem();
    if (problem.isEmpty())
        return {};
    // An unreadable code page matters only where there is text to decode: a file of numeric and
    // date fields with ASCII names still passes.
    bool holdsText = false;
    for (int i = 0; i < m_dataset->fieldCount(); ++i) {
        const DBFDescriptor& field = m_dataset->field(i);
        // The cast is needed where char is signed: a byte of 0x80 or more would be negative there
        // and pass as ASCII.
        const bool ascii = std::all_of(field.storedName.begin(), field.storedName.end(), [](char c) { return uchar(c) < 0x80; });
        holdsText = holdsText || field.type == 'C' || field.type == 'M' || !ascii;
    }
    if (!holdsText)
        return {};
    return QStringLiteral("The file %1 %2: its text cannot be read. Leave the table out of the conversion.")
        .arg(GetSrcName(), problem);
}

void TDBFCTable::CreateTable() { CreateIBTable(*this, context(), false); }

void TDBFCTable::AlterTable() { AlterIBTable(*this, context()); }

namespace {

fb::ParameterValue ValueOf(const QVariant& value, const TDBFField& field)
{
    // Tested before the type, since toBool on a null logical value would turn it into F.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.TypeLetter().toLatin1()) {
    case 'L': return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case 'N':
    case 'F': return NumberForColumn(value.toString(), field);
    default: return fb::ParameterValue::fromVariant(value);
    }
}

} // namespace

// A record whose value the target cannot take exactly is refused whole, named by its record
// number and the field's message, and counted: the run then does not report success.
bool TDBFCTable::ReadRow(IBRow& row)
{
    // Only ConverterError refuses a record; other errors propagate to the caller. After a refusal
    // the row may already hold the values of earlier columns.
    try {
        for (int i = 0; i < FieldCount(); ++i)
            row << ValueOf(m_dataset->value(i), static_cast<const TDBFField&>(*GetField(i)));
        return true;
    } catch (const ConverterError& error) {
        ++context().failures;
        if (ConversionHost* host = context().host)
            host->addLog(QStringLiteral("Record %1 of %2 was refused: %3")
                             .arg(m_dataset->recNo())
                             .arg(GetSrcName(), error.message()),
                         5);
        return false;
    }
}

// A file that ends before the records its header counts has lost the rest: the run says so and
// counts it, so that it does not report success.
void TDBFCTable::ReportShortFile()
{
    const TRecordSet& records = *m_dataset->recordSet();
    // With 100 records in the header and 97 read, the file adds one failure, not three.
    if (records.headerRecordCount() <= quint32(records.recordCount()))
        return;
    ++context().failures;
    if (ConversionHost* host = context().host)
        host->addLog(QStringLiteral("The file %1 is shorter than its header: the header counts %2 records, "
                                    "%3 were read")
                         .arg(GetSrcName())
                         .arg(records.headerRecordCount())
                         .arg(records.recordCount()),
                     5);
}

void TDBFCTable::CopyData()
{
    if (!StartIBCopy(*this, context()))
        return;
    ConversionHost* host = context().host;
    m_deletedSkipped = 0;
    bool started = false;
    // For five live records except a deleted second and an unfit fourth, the calls return Row,
    // Skipped, Row, Refused, Row, End.
    const auto nextRow = [&](IBRow& row) {
        const bool current = started ? m_dataset->next() : m_dataset->first();
        started = true;
        if (!current || m_dataset->eof())
            return IBRead::End;
        // Checked before the values are read, so a bad value in a deleted record is not counted as
        // a failure.
        if (m_dataset->isDeleted()) {
            ++m_deletedSkipped;
            return IBRead::Skipped;
        }
        return ReadRow(row) ? IBRead::Row : IBRead::Refused;
    };
    // After a stop the closing checks and the "done" line are left out, as the copy did not reach
    // the end.
    if (CopyIBRows(*this, context(), nextRow, [this] { return qint64(m_dataset->recNo()); }).stopped)
        return;
    ReportShortFile();
    if (host && m_deletedSkipped > 0)
        host->addLog(QStringLiteral("Deleted records skipped: %1").arg(m_deletedSkipped), 4);
    if (host)
        host->addLog(QStringLiteral("Importing table's data done"), 4);
}

} // namespace converter
