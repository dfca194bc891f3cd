#include "core/DBFCTable.h"

#include "core/ConversionContext.h"
#include "core/ConversionHost.h"
#include "core/DBFDatabase.h"
#include "core/DBFDataset.h"
#include "core/DBFField.h"
#include "core/DBFFieldRules.h"
#include "core/IBTargetWriter.h"
#include "core/RecordSet.h"
#include "core/ConverterError.h"

#include "fb/TextCodec.h"

#include "kito/Numeric.h"

#include <cmath>
#include <limits>


namespace converter {

TDBFCTable::TDBFCTable(ConversionContext& context, TDBFDatabase& database, const QString& fileName)
    : TConvertTable(context), m_dataset(std::make_unique<TDBFDataset>())
{
    m_dataset->setDatabase(&database);
    m_dataset->setTableName(fileName);
    m_dataset->setDefaultCharset(database.defaultCharset());
    m_dataset->open();
    for (int i = 0; i < m_dataset->fieldCount(); ++i)
        AddField(std::make_unique<TDBFField>(context, m_dataset->field(i)));
}

TDBFCTable::~TDBFCTable()
{
    if (m_dataset && m_dataset->isActive())
        m_dataset->close();
}

QString TDBFCTable::GetSrcName() const { return m_dataset->tableName().trimmed(); }

QString TDBFCTable::SourceCharset() const { return m_dataset->charset(); }

QString TDBFCTable::SourceProblem() const
{
    const QString problem = m_dataset->charsetProblem();
    if (problem.isEmpty())
        return {};
    bool holdsText = false;
    for (int i = 0; i < m_dataset->fieldCount(); ++i) {
        const DBFDescriptor& field = m_dataset->field(i);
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

// Plain decimal text ("-0012.500") in its shortest form ("-12.5"); zero has no sign.
QString CanonicalDecimal(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    QString digits = negative || text.startsWith(u'+') ? text.mid(1) : text;
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole)
           + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

int DecimalsOf(const QString& canonical)
{
    const qsizetype point = canonical.indexOf(u'.');
    return point < 0 ? 0 : int(canonical.size() - point - 1);
}

int SignificantDigits(const QString& canonical)
{
    QString digits = canonical;
    digits.remove(u'-').remove(u'.');
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return int(digits.size());
}

// Whether a floating column keeps the decimal: no more significant digits than every reader
// shows back (15 for a double, 6 for a float), and the nearest floating number reads back as
// the same decimal (not so for a number beyond the range or lost among the subnormals).
bool SurvivesFloatingPoint(const QString& canonical, bool singlePrecision, double& nearest)
{
    if (SignificantDigits(canonical) > (singlePrecision ? std::numeric_limits<float>::digits10
                                                         : std::numeric_limits<double>::digits10))
        return false;
    const std::optional<double> value = ReadDBFNumber(canonical.toLatin1());
    if (!value || (singlePrecision && std::abs(*value) > double(std::numeric_limits<float>::max())))
        return false;
    nearest = singlePrecision ? double(float(*value)) : *value;
    const QString shortest = singlePrecision ? kito::ShortestFloatText(float(*value)) : kito::ShortestDoubleText(*value);
    const std::optional<QString> back = ReadDBFDecimalText(shortest.toLatin1());
    return back && CanonicalDecimal(*back) == canonical;
}

// A dBase number as the value its target column keeps exactly, or a refusal naming the value,
// the field and the column.
fb::ParameterValue NumberValue(const QString& text, const TDBFField& field)
{
    const QString canonical = CanonicalDecimal(text);
    const QString refused = QStringLiteral("The value %1 of the field %2 ").arg(fb::TextCodec::shownValue(text), field.GetSrcName());
    const std::optional<fb::Numeric> exact = fb::Numeric::fromString(canonical);
    const TIBTargetField::NumberStorage storage = field.StorageOfNumbers();
    // The column's scale: a scaled number's (also one dialect 1 keeps in a double, which readers
    // show at its scale), none for SMALLINT, INTEGER and BIGINT.
    const int scale = field.DstHasPrec() ? field.GetDstPrec() : 0;
    if ((storage == TIBTargetField::NumberStorage::Exact || scale > 0) && DecimalsOf(canonical) > scale)
        throw ConverterError(refused + QStringLiteral("has more decimals than the %1 the column %2 keeps.")
                                           .arg(scale)
                                           .arg(field.ShownDstName()));
    switch (storage) {
    case TIBTargetField::NumberStorage::Exact: {
        if (const std::optional<fb::Numeric> scaled = exact ? exact->rescaled(-scale) : std::nullopt)
            return *scaled;
        throw ConverterError(refused + QStringLiteral("has more digits than the column %1 holds.").arg(field.ShownDstName()));
    }
    case TIBTargetField::NumberStorage::Double:
    case TIBTargetField::NumberStorage::Float: {
        const bool single = storage == TIBTargetField::NumberStorage::Float;
        double nearest = 0;
        if (SurvivesFloatingPoint(canonical, single, nearest))
            return nearest;
        throw ConverterError(refused + QStringLiteral("has more digits than the column %1 keeps in a %2 number.")
                                           .arg(field.ShownDstName(), single ? QStringLiteral("single-precision")
                                                                             : QStringLiteral("double-precision")));
    }
    case TIBTargetField::NumberStorage::NotANumber: break;
    }
    if (exact)
        return *exact;
    return canonical;
}

fb::ParameterValue ValueOf(const QVariant& value, const TDBFField& field)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.TypeLetter().toLatin1()) {
    case 'L': return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case 'N':
    case 'F': return NumberValue(value.toString(), field);
    default: return fb::ParameterValue::fromVariant(value);
    }
}

} // namespace

// A record whose value the target cannot take exactly is refused whole, named by its record
// number and the field's message, and counted: the run then does not report success.
std::optional<IBRow> TDBFCTable::ReadRow()
{
    try {
        IBRow row;
        for (int i = 0; i < FieldCount(); ++i)
            row << ValueOf(m_dataset->value(i), static_cast<const TDBFField&>(*GetField(i)));
        return row;
    } catch (const ConverterError& error) {
        ++context().failures;
        if (ConversionHost* host = context().host)
            host->addLog(QStringLiteral("Record %1 of %2 was refused: %3")
                             .arg(m_dataset->recNo())
                             .arg(GetSrcName(), error.message()),
                         5);
        return std::nullopt;
    }
}

// A file that ends before the records its header counts has lost the rest: the run says so and
// counts it, so that it does not report success.
void TDBFCTable::ReportShortFile()
{
    const TRecordSet& records = *m_dataset->recordSet();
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
    const auto nextRow = [&]() -> std::optional<IBRow> {
        for (;;) {
            const bool current = started ? m_dataset->next() : m_dataset->first();
            started = true;
            if (!current || m_dataset->eof())
                return std::nullopt;
            if (m_dataset->isDeleted())
                ++m_deletedSkipped;
            else if (std::optional<IBRow> row = ReadRow())
                return row;
        }
    };
    if (CopyIBRows(*this, context(), nextRow, [this] { return qint64(m_dataset->recNo()); }).stopped)
        return;
    ReportShortFile();
    if (host && m_deletedSkipped > 0)
        host->addLog(QStringLiteral("Deleted records skipped: %1").arg(m_deletedSkipped), 4);
    if (host)
        host->addLog(QStringLiteral("Importing table's data done"), 4);
}

} // namespace converter
