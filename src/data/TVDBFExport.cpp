/*
 * Writes a dataset as a dBase table, with a FoxPro-style memo file beside it when a column needs
 * one. TVDBFExport::Write first has TDBF::Descriptor turn the exported fields into column
 * descriptors, and the TDBF constructor lays them out and checks the sizes before an output is
 * opened. Each dataset record then becomes a blank-filled buffer that writeValue fills column by
 * column. A memo's bytes go to TDBFMemo at that moment, and the buffer receives only its block
 * number. Both file headers go out first with provisional numbers, so UpdateCount and
 * TDBFMemo::Finish must run after the last record to write the real ones in place.
 */
#include "TVDBFExport.h"

#include "ExportError.h"
#include "TVExportStream.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace data {

namespace {

using kito::TFieldType;

// The name slot of a descriptor is 11 bytes, so a name of 10 leaves a zero byte to end it.
constexpr int MaxNameBytes = 10;
constexpr int MaxCharacterLength = 254;
// The header keeps the record count in 32 bits.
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
    // The blanks already in the target stay as padding: "42" in a field of 6 becomes four blanks
    // and 42. On false the target is untouched, and the caller decides what that means.
    if (text.size() > length)
        return false;
    std::memcpy(target + length - text.size(), text.constData(), size_t(text.size()));
    return true;
}

void put32BigEndian(QByteArray& data, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    data.append(reinterpret_cast<const char*>(&big), 4);
}

} // namespace

TDBF::TDBF(QList<TDBFField> fields, int languageDriver)
    : m_fields(std::move(fields)), m_languageDriver(languageDriver)
{
    // The record length starts at 1 for the deletion flag, while offsets leave the flag out:
    // fields of 10 and 6 bytes get the offsets 0 and 10, and the record length becomes 17.
    // recordBytes adds the flag's byte back.
    for (TDBFField& field : m_fields) {
        field.offset = m_recordLength - 1;
        m_recordLength += field.length;
    }
    // Both lengths are 16-bit numbers in the header. The header takes 32 bytes a field plus 33, so
    // 2046 fields need 65505 bytes and fit, while 2047 would need 65537.
    if (m_recordLength > 0xffff || HeaderLength() > 0xffff)
        throw ExportError(QStringLiteral("A dBase table holds records of at most 65535 bytes and at most 2046 fields; "
                                         "these %1 fields need %2 bytes").arg(m_fields.size()).arg(m_recordLength));
}

// Must be the first write to the attached output, since UpdateCount later writes at a fixed
// position in these bytes. The record count at bytes 4 to 7 stays zero until then.
void TDBF::WriteHeader(const QDate& date)
{
    QByteArray header(32, 0);
    // 0xF5: with a FoxPro memo file; 3: a plain table.
    header[0] = char(HasMemo() ? 0xF5 : 0x03);
    // The year is one byte counted from 1900, so 2024 is stored as 124. Years outside 1900 to 2155
    // are clamped to the nearest end.
    header[1] = char(std::clamp(date.year() - 1900, 0, 255));
    header[2] = char(date.month());
    header[3] = char(date.day());
    put16(header.data() + 8, quint16(HeaderLength()));
    put16(header.data() + 10, quint16(m_recordLength));
    header[29] = char(m_languageDriver);
    for (const TDBFField& field : std::as_const(m_fields)) {
        QByteArray descriptor(32, 0);
        // Descriptor keeps names to 10 bytes, so this copy cannot reach the type at byte 11.
        std::memcpy(descriptor.data(), field.name.constData(), size_t(field.name.size()));
        descriptor[11] = field.type;
        put32(descriptor.data() + 12, quint32(field.offset));
        // One byte holds the length, which is enough because the widest field Descriptor makes is
        // 254.
        descriptor[16] = char(field.length);
        descriptor[17] = char(field.decimals);
        header += descriptor;
    }
    // Ends the list of descriptors. With the first 32 bytes it makes up the 33 that HeaderLength
    // adds to the descriptors.
    header += char(0x0D);
    m_output->WriteBytes(header);
}

// Decides both the signature byte of the header and whether Write makes a memo file, so the two
// always agree.
bool TDBF::HasMemo() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](const TDBFField& field) { return field.type == 'M'; });
}

void TDBF::WriteRecord(const QByteArray& record)
{
    // Checked before the bytes go out, so the count UpdateCount later narrows to 32 bits always
    // fits.
    if (m_records >= MaxRecordCount)
        throw ExportError(QStringLiteral("A dBase table holds at most %1 records").arg(MaxRecordCount));
    m_output->WriteBytes(record);
    ++m_records;
}

// Overwrites the four count bytes inside the header already written. Write calls it for a stopped
// export too, so the count matches the records written.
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

// Picks the dBase type and width from the column's data type, then a name not yet in the taken
// list. The caller passes the same list for all fields of a table, and each call adds its name to
// it.
TDBFField TDBF::Descriptor(kito::TkitoField& field, const SingleByteCodePage& codePage, QList<QByteArray>& taken)
{
    TDBFField descriptor;
    descriptor.field = &field;
    const auto set = [&descriptor](char type, int length, int decimals = 0) {
        descriptor.type = type;
        descriptor.length = length;
        descriptor.decimals = decimals;
    };
    switch (field.DataType()) {
    case TFieldType::ftString:
        // A text longer than a character field goes into the memo file whole.
        if (field.Size() > 0 && field.Size() <= MaxCharacterLength)
            set('C', field.Size());
        else
            set('M', 10);
        break;
    // The integer widths fit the longest value with its sign: -32768 has 6 characters, -2147483648
    // has 11, and the unsigned 65535 has 5.
    case TFieldType::ftSmallint: set('N', 6); break;
    case TFieldType::ftInteger: set('N', 11); break;
    case TFieldType::ftWord: set('N', 5); break;
    // Nineteen digits and a sign.
    case TFieldType::ftLargeint: set('N', MaxNumberLength); break;
    case TFieldType::ftBoolean: set('L', 1); break;
    case TFieldType::ftBCD: {
        // Every digit of the column's precision, its point and a sign.
        const int precision = field.Precision() > 0 ? field.Precision() : 18;
        // A scale above 0 adds room for the point and the sign, otherwise for the sign alone:
        // precision 9 with scale 2 gives 11, enough for -1234567.89. The width stops at 20, and
        // writeValue refuses a number that needs more.
        const int scale = std::max(0, field.Scale());
        set('N', std::min(MaxNumberLength, precision + (scale > 0 ? 2 : 1)), scale);
        break;
    }
    // A dialect-1 NUMERIC or DECIMAL is a double of its column's scale; another double has ten
    // decimals where they hold it.
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: set('N', MaxNumberLength, field.Scale() > 0 ? std::min(field.Scale(), 15) : 10); break;
    case TFieldType::ftDate: set('D', 8); break;
    // A date field has no time of day: times and timestamps are text with every digit.
    case TFieldType::ftTime: set('C', 13); break;
    // A time such as 23:59:59.9999 fills 13 characters. A ten-character date and a blank before it
    // make 24.
    case TFieldType::ftDateTime: set('C', 24); break;
    // The field holds the memo's block number as text. Ten digits are enough for the highest block
    // TDBFMemo can number, 4294967295.
    case TFieldType::ftMemo:
    case TFieldType::ftBlob: set('M', 10); break;
    default: set('C', MaxCharacterLength); break;
    }
    const QByteArray full = codePage.Encode(field.FieldName().toUpper());
    QByteArray name = full.left(MaxNameBytes);
    // Cut names can collide. CUSTOMER_NAME becomes CUSTOMER_N, and CUSTOMER_NUMBER would become
    // the same, so its stem is shortened to make room for a tail: CUSTOMER_2. A longer tail such
    // as _10 takes one more byte from the stem, so the name never passes 10 bytes.
    for (int number = 2; taken.contains(name); ++number) {
        const QByteArray tail = '_' + QByteArray::number(number);
        name = full.left(MaxNameBytes - tail.size()) + tail;
    }
    taken << name;
    descriptor.name = name;
    return descriptor;
}

TVDBFExport::TVDBFExport()
{
    // A file for other programs: every value whole.
    Formats().SetStyle(TFormatStyle::Exact);
}

TVDBFExport::~TVDBFExport() = default;

QString TVDBFExport::MemoFileName(const QString& tableFileName)
{
    const QFileInfo info(tableFileName);
    const QString suffix = info.suffix();
    // Removes the suffix with its dot. A name without a suffix keeps its whole text, and the memo
    // extension is added to it.
    const QString stem = suffix.isEmpty() ? tableFileName : tableFileName.left(tableFileName.size() - suffix.size() - 1);
    // The memo file's extension follows the table's case, as readers look for either.
    const bool upper = !suffix.isEmpty() && suffix == suffix.toUpper() && suffix != suffix.toLower();
    // Only a suffix with letters, all of them capitals, gives the capital form: ROWS.DBF gives
    // ROWS.FPT, while rows.Dbf and rows.123 give .fpt.
    return stem + (upper ? QStringLiteral(".FPT") : QStringLiteral(".fpt"));
}

// Throws and so never returns, which callers rely on. It is reached while a record is still being
// built, before that record is passed to WriteRecord.
void TVDBFExport::refuse(const TDBFField& descriptor, qint64 recordNumber, const QString& why) const
{
    throw ExportError(QStringLiteral("Record %1, field \"%2\": %3. Nothing was written.")
                          .arg(recordNumber)
                          .arg(descriptor.field->FieldName(), why));
}

// Turns text into code page bytes, or refuses the record when a character has no place in the
// page. The message shows the character and its code point with at least four hexadecimal digits,
// such as U+20AC.
QByteArray TVDBFExport::encoded(const TDBFField& descriptor, const QString& text, qint64 recordNumber) const
{
    QString missing;
    const auto bytes = m_codePage.EncodeExactly(text, &missing);
    if (!bytes) {
        refuse(descriptor, recordNumber,
               QStringLiteral("the value holds \"%1\" (U+%2), which the code page %3 cannot write; choose a code page "
                              "that has it")
                   .arg(missing)
                   .arg(missing.toUcs4().value(0), 4, 16, QLatin1Char('0'))
                   .arg(m_codePage.name));
    }
    return *bytes;
}

namespace {

// A double as an N field holds it: plain digits with the field's decimals. A dialect-1 NUMERIC's
// double is its value in its column's scale; another double keeps the declared decimals where
// they give the same double back, else its shortest plain digits (never an exponent a dBase
// reader cannot read).
QByteArray numberField(double value, int decimals, bool scaled)
{
    // The largest double has 309 digits before the point. With a sign, the point and 15 decimals
    // that is 326 characters, so the buffer holds it.
    char buffer[400];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc() || !std::isfinite(value))
        return TVExport::PlainDoubleText(value).toLatin1();
    double back = 0;
    // The text is read back to see whether the decimals were enough. 0.1 as 0.1000000000 gives the
    // same double and is kept; 1e-12 would become zero and takes the shortest form instead. The
    // sign is compared separately because 0.0 and -0.0 count as equal.
    if (!scaled && (std::from_chars(buffer, written.ptr, back).ec != std::errc() || back != value
                    || std::signbit(back) != std::signbit(value)))
        return TVExport::PlainDoubleText(value).toLatin1();
    return QByteArray(buffer, written.ptr - buffer);
}

} // namespace

void TVDBFExport::writeValue(const TDBFField& descriptor, char* target, qint64 recordNumber)
{
    const kito::TkitoField& field = *descriptor.field;
    const QVariant value = field.Value();
    // The target is already blank, so NULL leaves an empty field. For a memo column this also
    // means no block is written.
    if (value.isNull())
        return;
    switch (descriptor.type) {
    case 'N': {
        // A value that arrives as a double goes through numberField with the declared decimals.
        // Other numbers take their exact text, without passing through a double.
        const fb::ParameterValue number = ExactValueOf(field);
        const double* real = std::get_if<double>(&number.storage());
        const QByteArray text = real ? numberField(*real, descriptor.decimals, field.Scale() > 0)
                                     : ExactNumberText(number).toLatin1();
        if (!putRight(target, descriptor.length, text))
            refuse(descriptor, recordNumber, QStringLiteral("the value %1 is wider than the %2 characters of a dBase number field")
                                                 .arg(QString::fromLatin1(text)).arg(descriptor.length));
        return;
    }
    case 'L':
        *target = value.toBool() ? 'T' : 'F';
        return;
    case 'D': {
        const QDate date = field.DataType() == TFieldType::ftDate ? value.toDate() : value.toDateTime().date();
        // Exactly 8 bytes are copied, so the date must be valid and its year must fit four digits.
        if (date.isValid() && date.year() >= 1 && date.year() <= 9999)
            std::memcpy(target, date.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData(), 8);
        return;
    }
    case 'M': {
        // Only a BLOB whose value arrives as bytes goes into the memo unchanged. Other values are
        // text and must pass the code page first.
        const bool binary = field.DataType() == TFieldType::ftBlob && value.typeId() == QMetaType::QByteArray;
        const QByteArray bytes = binary ? value.toByteArray() : encoded(descriptor, value.toString(), recordNumber);
        const qint64 block = m_memo->Write(binary ? TDBFMemo::Kind::Bytes : TDBFMemo::Kind::Text, bytes);
        // The result needs no check: a block number has at most ten digits, the width of the memo
        // field.
        putRight(target, descriptor.length, QByteArray::number(block));
        return;
    }
    default: {
        QString text;
        FormatFieldText(field, text);
        const QByteArray bytes = encoded(descriptor, text, recordNumber);
        // Length counts encoded bytes, the unit of the field. A shorter text stays left-aligned
        // with blanks behind it.
        if (bytes.size() > descriptor.length)
            refuse(descriptor, recordNumber, QStringLiteral("the value is %1 characters long, its dBase field %2")
                                                 .arg(bytes.size()).arg(descriptor.length));
        std::memcpy(target, bytes.constData(), size_t(bytes.size()));
        return;
    }
    }
}

QByteArray TVDBFExport::recordBytes(const TDBF& table, qint64 recordNumber)
{
    // The blank in the first byte marks the record as not deleted. The blanks in the rest are the
    // padding that putRight and the NULL case depend on.
    QByteArray record(table.RecordLength(), ' ');
    for (const TDBFField& descriptor : table.Fields())
        writeValue(descriptor, record.data() + 1 + descriptor.offset, recordNumber);
    return record;
}

bool TVDBFExport::Write()
{
    // Resolved first, because the field names are encoded in this code page and the header names
    // it.
    m_codePage = SingleByteCodePage::FromName(CodePage());
    QList<TDBFField> descriptors;
    QList<QByteArray> taken;
    const QList<kito::TkitoField*> fields = ExportedFieldList();
    for (kito::TkitoField* field : fields)
        descriptors << TDBF::Descriptor(*field, m_codePage, taken);
    // Throws here when the layout does not fit, while no output has been opened yet.
    TDBF table(std::move(descriptors), TDBF::LanguageDriver(m_codePage.number));
    if (OnBeginExport)
        OnBeginExport();
    std::unique_ptr<TVExportStream> output = OpenOutput();
    // The memo writer holds a reference to its output, so it goes before the output left from an
    // earlier export.
    m_memo.reset();
    m_memoOutput.reset();
    if (table.HasMemo()) {
        m_memoOutput = CreateOutput(MemoFileName(FileName()));
        m_memo = std::make_unique<TDBFMemo>(*m_memoOutput);
    }
    table.Attach(*output);
    table.WriteHeader(m_exportDate.isValid() ? m_exportDate : QDate::currentDate());
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    bool stopped = false;
    while (!dataset->Eof()) {
        // Building the record also appends its memos to the memo file, so a record's memos are
        // written before the record that points to them.
        table.WriteRecord(recordBytes(table, record + 1));
        dataset->Next();
        RaiseRecordExported(++record);
        if (StopRequested()) {
            stopped = true;
            break;
        }
    }
    // Needed for complete and stopped exports alike, as both numbers were provisional until now.
    table.UpdateCount();
    if (m_memo)
        m_memo->Finish();
    if (stopped) {
        output->Close();
        AbortExport();
        ClearStop();
        return false;
    }
    table.WriteEnd();
    output->Close();
    if (m_memoOutput)
        m_memoOutput->Close();
    return true;
}

// The header takes 512 bytes, eight blocks of 64, so the first memo gets block 8.
TDBFMemo::TDBFMemo(TVExportStream& output) : m_output(output), m_nextBlock(512 / BlockSize)
{
    QByteArray header;
    put32BigEndian(header, quint32(m_nextBlock));
    header += char(0);
    header += char(0);
    header += char(BlockSize >> 8);
    header += char(BlockSize & 0xff);
    header.resize(512, '\0');
    m_output.WriteBytes(header);
}

qint64 TDBFMemo::Write(Kind kind, const QByteArray& bytes)
{
    const qint64 block = m_nextBlock;
    QByteArray data;
    data.reserve(8 + bytes.size() + BlockSize);
    put32BigEndian(data, quint32(kind));
    put32BigEndian(data, quint32(bytes.size()));
    data += bytes;
    // Rounds up to whole blocks, counting the 8 bytes of kind and length: 100 bytes of text make
    // 108 and take two blocks, 128 bytes. An empty memo still takes one block, so it has a number
    // of its own.
    const qsizetype blocks = (data.size() + BlockSize - 1) / BlockSize;
    data.resize(blocks * BlockSize, '\0');
    if (block + blocks > 0xffffffffLL)
        throw ExportError(QStringLiteral("The memo file would pass the 4,294,967,295 blocks a memo file can number"));
    m_output.WriteBytes(data);
    m_nextBlock += blocks;
    return block;
}

// Replaces the first four bytes of the header, which held 8 since the constructor, with the block
// after the last memo.
void TDBFMemo::Finish()
{
    QByteArray next;
    put32BigEndian(next, quint32(m_nextBlock));
    m_output.WriteAt(0, next);
}

} // namespace data
