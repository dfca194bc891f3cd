#include "TVDBFExport.h"

#include "ExportError.h"
#include "TVExportStream.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace data {

namespace {

using kito::TFieldType;

constexpr int MaxNameBytes = 10;
constexpr int MaxCharacterLength = 254;
constexpr qint64 MaxRecordCount = 0xffffffffLL;

void put32(char* target, quint32 value)
{
    qToLittleEndian(value, target);
}

void put16(char* target, quint16 value)
{
    qToLittleEndian(value, target);
}

// The text right-aligned in the field; nothing when it does not fit.
bool putRight(char* target, int length, const QByteArray& text)
{
    if (text.size() > length)
        return false;
    std::memcpy(target + length - text.size(), text.constData(), size_t(text.size()));
    return true;
}

// Four decimals, exact for decimal text; the C locale's full stop whatever the system's.
QByteArray fixedFour(kito::TFieldType type, const QVariant& value)
{
    if (type == TFieldType::ftBCD) {
        if (const auto exact = fb::Numeric::fromString(value.toString())) {
            if (const auto four = exact->rescaled(-4))
                return four->toString().toLatin1();
        }
    }
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return {};
    return QString::asprintf("%.4f", number).toLatin1();
}

} // namespace

TDBF::TDBF(QList<TDBFField> fields, int languageDriver)
    : m_fields(std::move(fields)), m_languageDriver(languageDriver)
{
    for (TDBFField& field : m_fields) {
        field.offset = m_recordLength - 1;
        m_recordLength += field.length;
    }
    if (m_recordLength > 0xffff || HeaderLength() > 0xffff)
        throw ExportError(QStringLiteral("A dBase table holds records of at most 65535 bytes and at most 2046 fields; "
                                         "these %1 fields need %2 bytes").arg(m_fields.size()).arg(m_recordLength));
}

void TDBF::WriteHeader(const QDate& date)
{
    QByteArray header(32, 0);
    header[0] = 3;
    header[1] = char(std::clamp(date.year() - 1900, 0, 255));
    header[2] = char(date.month());
    header[3] = char(date.day());
    put16(header.data() + 8, quint16(HeaderLength()));
    put16(header.data() + 10, quint16(m_recordLength));
    header[29] = char(m_languageDriver);
    for (const TDBFField& field : std::as_const(m_fields)) {
        QByteArray descriptor(32, 0);
        std::memcpy(descriptor.data(), field.name.constData(), size_t(field.name.size()));
        descriptor[11] = field.type;
        put32(descriptor.data() + 12, quint32(field.offset));
        descriptor[16] = char(field.length);
        descriptor[17] = char(field.decimals);
        header += descriptor;
    }
    header += char(0x0D);
    m_output->WriteBytes(header);
}

void TDBF::WriteRecord(const QByteArray& record)
{
    if (m_records >= MaxRecordCount)
        throw ExportError(QStringLiteral("A dBase table holds at most %1 records").arg(MaxRecordCount));
    m_output->WriteBytes(record);
    ++m_records;
}

void TDBF::UpdateCount()
{
    char count[4];
    put32(count, quint32(m_records));
    m_output->WriteAt(4, QByteArray(count, 4));
}

void TDBF::WriteEnd()
{
    m_output->WriteBytes(QByteArray(1, char(0x1A)));
}

int TDBF::LanguageDriver(int codePageNumber)
{
    static const QHash<int, int> Drivers{{437, 0x01}, {850, 0x02}, {1252, 0x03}, {852, 0x64}, {866, 0x65},
                                         {865, 0x66}, {861, 0x67}, {737, 0x6A}, {857, 0x6B}, {874, 0x7C},
                                         {1255, 0x7D}, {1256, 0x7E}, {1250, 0xC8}, {1251, 0xC9}, {1254, 0xCA},
                                         {1253, 0xCB}, {1257, 0xCC}};
    return Drivers.value(codePageNumber, 0);
}

TDBFField TDBF::Descriptor(kito::TkitoField& field, const SingleByteCodePage& codePage, QList<QByteArray>& taken)
{
    TDBFField descriptor;
    descriptor.field = &field;
    switch (field.DataType()) {
    case TFieldType::ftString:
        descriptor.length = field.Size() > 0 ? std::min(field.Size(), MaxCharacterLength) : MaxCharacterLength;
        break;
    case TFieldType::ftSmallint: descriptor = {{}, 'N', 6, 0, 0, &field}; break;
    case TFieldType::ftInteger: descriptor = {{}, 'N', 11, 0, 0, &field}; break;
    case TFieldType::ftWord: descriptor = {{}, 'N', 5, 0, 0, &field}; break;
    // Nineteen digits and a sign.
    case TFieldType::ftLargeint: descriptor = {{}, 'N', 20, 0, 0, &field}; break;
    case TFieldType::ftBoolean: descriptor = {{}, 'L', 1, 0, 0, &field}; break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: descriptor = {{}, 'N', 15, 4, 0, &field}; break;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: descriptor = {{}, 'D', 8, 0, 0, &field}; break;
    // A date field has no time of day: the time is kept as text.
    case TFieldType::ftTime: descriptor.length = 12; break;
    default: descriptor.length = 10; break;
    }
    const QByteArray full = codePage.Encode(field.FieldName().toUpper());
    QByteArray name = full.left(MaxNameBytes);
    for (int number = 2; taken.contains(name); ++number) {
        const QByteArray tail = '_' + QByteArray::number(number);
        name = full.left(MaxNameBytes - tail.size()) + tail;
    }
    taken << name;
    descriptor.name = name;
    return descriptor;
}

TVDBFExport::TVDBFExport() = default;
TVDBFExport::~TVDBFExport() = default;

void TVDBFExport::writeValue(const TDBFField& descriptor, char* target, qint64 recordNumber) const
{
    const kito::TkitoField& field = *descriptor.field;
    const QVariant value = field.Value();
    if (value.isNull())
        return;
    switch (descriptor.type) {
    case 'N': {
        const QByteArray text = descriptor.decimals > 0 ? fixedFour(field.DataType(), value)
                                                        : QByteArray::number(value.toLongLong());
        if (!putRight(target, descriptor.length, text))
            throw ExportError(QStringLiteral("The value %1 of the field \"%2\" in record %3 is wider than the "
                                             "%4 characters of its dBase field")
                                  .arg(QString::fromLatin1(text), field.FieldName()).arg(recordNumber).arg(descriptor.length));
        return;
    }
    case 'L':
        *target = value.toBool() ? 'T' : 'F';
        return;
    case 'D': {
        const QDate date = field.DataType() == TFieldType::ftDate ? value.toDate() : value.toDateTime().date();
        if (date.isValid() && date.year() >= 1 && date.year() <= 9999)
            std::memcpy(target, date.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData(), 8);
        return;
    }
    default: {
        QString text;
        if (field.DataType() == TFieldType::ftTime)
            text = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        else if (field.DataType() == TFieldType::ftBlob)
            return; // binary data has no text
        else
            text = kito::TkitoField::FormatValue(field.DataType(), value);
        const QByteArray bytes = m_codePage.Encode(text, descriptor.length);
        std::memcpy(target, bytes.constData(), size_t(bytes.size()));
        return;
    }
    }
}

QByteArray TVDBFExport::recordBytes(const TDBF& table, qint64 recordNumber) const
{
    QByteArray record(table.RecordLength(), ' ');
    for (const TDBFField& descriptor : table.Fields())
        writeValue(descriptor, record.data() + 1 + descriptor.offset, recordNumber);
    return record;
}

bool TVDBFExport::Execute()
{
    TVExport::Execute();
    m_codePage = SingleByteCodePage::FromName(CodePage());
    QList<TDBFField> descriptors;
    QList<QByteArray> taken;
    const QList<kito::TkitoField*> fields = ExportedFieldList();
    for (kito::TkitoField* field : fields)
        descriptors << TDBF::Descriptor(*field, m_codePage, taken);
    TDBF table(std::move(descriptors), TDBF::LanguageDriver(m_codePage.number));
    if (OnBeginExport)
        OnBeginExport();
    std::unique_ptr<TVExportStream> output = OpenOutput();
    table.Attach(*output);
    table.WriteHeader(m_exportDate.isValid() ? m_exportDate : QDate::currentDate());
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    bool stopped = false;
    try {
        while (!dataset->Eof()) {
            table.WriteRecord(recordBytes(table, record + 1));
            dataset->Next();
            RaiseRecordExported(++record);
            if (StopRequested()) {
                stopped = true;
                break;
            }
        }
    } catch (...) {
        // The records written stay readable: the header counts them.
        table.UpdateCount();
        throw;
    }
    table.UpdateCount();
    if (stopped) {
        output->Close();
        AbortExport();
        ClearStop();
        return true;
    }
    table.WriteEnd();
    output->Close();
    if (OnEndExport)
        OnEndExport();
    ShowResult();
    return true;
}

} // namespace data
