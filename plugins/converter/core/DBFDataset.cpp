/*
 * Moves a cursor over the records of one table and holds the current record's values in a buffer
 * with one slot per field. A read fills a slot from the file on first use, a write only marks the
 * slot as changed, and post() turns the changed slots into bytes and writes them over the stored
 * record image. Each move first settles a pending edit through checkBrowseMode() and then empties
 * the buffer, so slots do not outlive their record. open() must come first; after that the state
 * decides what a call does or whether it is refused.
 */
#include "core/DBFDataset.h"

#include "core/ConverterError.h"
#include "core/DBFCodePages.h"
#include "core/DBFDatabase.h"
#include "core/DBFFieldRules.h"
#include "core/RecordSet.h"
#include "core/TypeTables.h"

#include "fb/TextCodec.h"

#include <algorithm>

namespace converter {

namespace {

// Text is shown as it stands; bytes that are no printable text as their hexadecimal values.
QString NotA(const QString& kind, const QByteArray& text, const DBFDescriptor& field)
{
    const QByteArray shown = ReadDBFNumberText(text).trimmed();
    // The arguments go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside the shown text is not replaced.
    if (std::all_of(shown.begin(), shown.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; }))
        return QStringLiteral("The text \"%1\" of the field %2 is not %3.").arg(QString::fromLatin1(shown), field.name, kind);
    return QStringLiteral("The bytes %1 of the field %2 are not %3.")
        .arg(QString::fromLatin1(text.toHex(' ').toUpper()), field.name, kind);
}

// Expects the eight digits of the file format, such as "20240131". ReadDBFDate() clears the date
// first, so other text gives an invalid QDate.
QDate DateOfText(const QString& text)
{
    QDate date;
    ReadDBFDate(text.toLatin1(), date);
    return date;
}

// Words are judged by their first letter, in either case: "true", "T" and "yes" give true. Of the
// numbers just "1" does; "0", "10" and empty text give false.
bool TextMeansTrue(const QString& text)
{
    const QString trimmed = text.trimmed().toUpper();
    return trimmed.startsWith(u'T') || trimmed.startsWith(u'Y') || trimmed == QStringLiteral("1");
}

} // namespace

// Both are defined here because the header only declares TRecordSet, and unique_ptr needs the full
// type to delete it.
TDBFDataset::TDBFDataset() = default;
TDBFDataset::~TDBFDataset() = default;

void TDBFDataset::setDatabase(TDBFDatabase* database)
{
    if (isActive())
        throw ConverterError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_database = database;
}

void TDBFDataset::setTableName(const QString& name)
{
    close();
    m_tableName = name;
}

// The record set is built and checked in a local variable and moved into m_records only then, so
// an exception from these checks leaves the dataset closed. A dataset already open is left as it
// is.
void TDBFDataset::open()
{
    if (isActive())
        return;
    if (!m_database)
        throw ConverterError(QStringLiteral("Cannot perform this operation without Database property"));
    m_database->setConnected(true);
    auto records = std::make_unique<TRecordSet>(m_database->databaseName() + m_tableName);
    for (const DBFDescriptor& descriptor : records->descriptors()) {
        DBFTypeName(QChar::fromLatin1(descriptor.type));
        if (descriptor.binaryDouble && descriptor.length != int(sizeof(double)))
            throw ConverterError(QStringLiteral("Undefined data type B of %1 bytes: a Visual FoxPro double takes 8")
                                     .arg(descriptor.length));
    }
    m_charset = CharsetOfLanguageDriver(records->languageDriver(), m_defaultCharset, m_charsetProblem);
    // A code page that cannot be read keeps the bytes of the names as Latin-1 shows them; its
    // text is refused (see charsetProblem()).
    if (m_charset.isEmpty())
        m_charset = QStringLiteral("ISO8859_1");
    records->decodeFieldNames(fb::TextCodec(m_charset));
    m_records = std::move(records);
    // The cursor starts before the first record; first() or next() steps onto one.
    m_records->moveToStart();
    m_state = DatasetState::Browse;
    fetch();
}

// Drops changes not posted yet; a caller who wants them kept calls post() first.
void TDBFDataset::close()
{
    m_records.reset();
    m_buffer.clear();
    m_state = DatasetState::Inactive;
}

void TDBFDataset::requireActive() const
{
    if (!isActive())
        throw ConverterError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

int TDBFDataset::fieldCount() const { return m_records ? m_records->fieldCount() : 0; }

const DBFDescriptor& TDBFDataset::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw ConverterError(QStringLiteral("Index %1 out of bounds").arg(index));
    return m_records->descriptor(index);
}

int TDBFDataset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (m_records->descriptor(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDBFDataset::fetch() { m_buffer = QList<Slot>(fieldCount()); }

// Leaving a record keeps what was typed into it: pending changes are posted, an untouched edit
// is dropped.
void TDBFDataset::checkBrowseMode()
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    for (const Slot& slot : m_buffer)
        if (slot.changed) {
            post();
            return;
        }
    cancel();
}

// Puts the cursor before the first record and lets next() step onto it; in an empty table eof()
// holds at once and the result is false.
bool TDBFDataset::first()
{
    requireActive();
    checkBrowseMode();
    m_records->moveToStart();
    return next();
}

bool TDBFDataset::last()
{
    requireActive();
    checkBrowseMode();
    m_records->moveToEnd();
    return prior();
}

// A pending edit is posted before the cursor moves, so a value that cannot be stored throws before
// any step is taken.
bool TDBFDataset::next()
{
    requireActive();
    checkBrowseMode();
    m_records->moveNext();
    fetch();
    return !eof();
}

bool TDBFDataset::prior()
{
    requireActive();
    checkBrowseMode();
    m_records->movePrior();
    fetch();
    return !bof();
}

// An empty table stands at both ends at once.
bool TDBFDataset::eof() const { return !m_records || m_records->atEnd() || m_records->recordCount() == 0; }
bool TDBFDataset::bof() const { return !m_records || m_records->beforeStart(); }

int TDBFDataset::recNo() const
{
    if (!m_records || m_state == DatasetState::Insert || eof() || bof())
        return 0;
    return m_records->recordNumber();
}

void TDBFDataset::setRecNo(int number)
{
    requireActive();
    checkBrowseMode();
    // Numbers count from 1 and indexes from 0; -1 and recordCount() are the places outside the
    // records. With 10 records, 3 gives index 2, 0 gives -1 and 99 gives 10. The count is read
    // after checkBrowseMode(), so it includes a record just posted.
    m_records->setRecordIndex(std::clamp(number - 1, -1, m_records->recordCount()));
    fetch();
}

int TDBFDataset::recordCount() const { return m_records ? m_records->recordCount() : -1; }

bool TDBFDataset::isDeleted() const
{
    // During an insert the cursor may still stand on another record, whose mark must not be
    // reported for the new one.
    return m_records && m_state != DatasetState::Insert && m_records->isDeleted(m_records->recordIndex());
}

// Bytes that are no text in the table's code page would arrive as other characters: the read is
// refused instead. Text in a set this system has no conversion for (NONE, for a file that names
// no code page) is no known characters, and stays the file's bytes.
QVariant TDBFDataset::decode(const QByteArray& bytes, const DBFDescriptor& field) const
{
    // A table with an unreadable code page still opens, and its numbers and dates can be read;
    // only the text fields fail, here.
    if (!m_charsetProblem.isEmpty())
        throw ConverterError(QStringLiteral("The file %1 %2.").arg(m_tableName, m_charsetProblem));
    const fb::TextCodec codec(m_charset);
    if (!codec.converts())
        return bytes;
    if (!codec.readsBack(bytes))
        throw ConverterError(QStringLiteral("The field %1 holds bytes that are no %2 text.").arg(field.name, m_charset));
    return codec.decode(bytes);
}

QByteArray TDBFDataset::encode(const QVariant& text) const
{
    // Bytes pass unchanged. decode() returns bytes for a set without a conversion, so a value read
    // from one record can be stored in another unaltered.
    if (text.typeId() == QMetaType::QByteArray)
        return text.toByteArray();
    return fb::TextCodec(m_charset).encode(text.toString());
}

QVariant TDBFDataset::value(int fieldNumber)
{
    requireActive();
    field(fieldNumber);
    Slot& slot = m_buffer[fieldNumber];
    // A slot already filled is returned without touching the file. During an insert every slot
    // counts as filled, because the record does not exist yet; unset ones give an invalid
    // QVariant, which is null.
    if (slot.loaded || slot.changed || m_state == DatasetState::Insert)
        return slot.value;
    if (eof() || bof())
        return {};
    slot.value = load(fieldNumber);
    slot.loaded = true;
    return slot.value;
}

// Fields left unset (a blank number, date or logical, a memo without a block) read as NULL; text
// that is no value of its field's kind refuses the read, naming the field.
QVariant TDBFDataset::load(int fieldNumber)
{
    const DBFDescriptor& descriptor = m_records->descriptor(fieldNumber);
    const int record = m_records->recordIndex();
    const QByteArray text = m_records->readFieldText(fieldNumber, record);
    switch (descriptor.type) {
    case 'C': return decode(ReadDBFText(text), descriptor);
    case 'N':
    case 'F': {
        // Blank must be tested first: ReadDBFDecimalText() gives "0" for blank text, which would
        // turn an unset field into a zero.
        if (ReadDBFNumberText(text).trimmed().isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        if (const std::optional<QString> number = ReadDBFDecimalText(text))
            return *number;
        throw ConverterError(NotA(QStringLiteral("a number"), text, descriptor));
    }
    case 'D': {
        QDate date;
        switch (ReadDBFDate(text, date)) {
        case DBFReading::Value: return date;
        case DBFReading::Unset: return QVariant(QMetaType(QMetaType::QDate));
        case DBFReading::Invalid: break;
        }
        throw ConverterError(NotA(QStringLiteral("a date"), text, descriptor));
    }
    case 'L': {
        bool value = false;
        switch (ReadDBFLogical(text, value)) {
        case DBFReading::Value: return value;
        case DBFReading::Unset: return QVariant(QMetaType(QMetaType::Bool));
        case DBFReading::Invalid: break;
        }
        throw ConverterError(NotA(QStringLiteral("a logical value"), text, descriptor));
    }
    case 'M':
    case 'B': {
        if (descriptor.binaryDouble) {
            if (const std::optional<double> number = ReadDBFDouble(text))
                return *number;
            throw ConverterError(NotA(QStringLiteral("a double"), text, descriptor));
        }
        // Zero can mean no memo or text that is no block number. It counts as no memo for a
        // four-byte field, where every pattern is a number, and for blank text; "abc" in a
        // ten-byte field is refused.
        const quint32 block = ReadDBFBlock(text);
        // Bytes that are no block number (damage, or binary data) name no memo; they are refused
        // as dbfread refuses them, not read as an empty field.
        if (block == 0 && text.size() != 4 && !IsBlankDBFBlock(text))
            throw ConverterError(NotA(QStringLiteral("a memo block"), text, descriptor));
        if (block == 0)
            return QVariant(QMetaType(descriptor.type == 'M' ? QMetaType::QString : QMetaType::QByteArray));
        const QByteArray memo = m_records->readMemo(block);
        return descriptor.type == 'M' ? decode(memo, descriptor) : QVariant(memo);
    }
    default: break;
    }
    throw ConverterError(QStringLiteral("Undefined data type %1").arg(QChar::fromLatin1(descriptor.type)));
}

void TDBFDataset::edit()
{
    requireActive();
    if (m_state != DatasetState::Browse)
        return;
    if (eof() || bof())
        throw ConverterError(QStringLiteral("No current record to edit"));
    m_state = DatasetState::Edit;
}

// The cursor stays where it is, and post() later inserts the blank record there. Until then the
// new record exists only in the buffer.
void TDBFDataset::insert()
{
    requireActive();
    checkBrowseMode();
    m_state = DatasetState::Insert;
    fetch();
}

void TDBFDataset::append()
{
    requireActive();
    checkBrowseMode();
    // The end position is what makes post() append the record and not insert it.
    m_records->moveToEnd();
    m_state = DatasetState::Insert;
    fetch();
}

void TDBFDataset::setValue(int fieldNumber, const QVariant& value)
{
    requireActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw ConverterError(QStringLiteral("Dataset not in edit or insert mode"));
    field(fieldNumber);
    m_buffer[fieldNumber] = Slot{true, true, value};
}

void TDBFDataset::setFieldText(int fieldNumber, const QString& text)
{
    requireActive();
    if (m_state == DatasetState::Browse)
        edit();
    setValue(fieldNumber, text);
}

// Turns one changed slot into the bytes the field takes in the record. The result must have the
// field's length, since post() puts it in place of that many bytes of the image. For memo fields
// this also writes or clears the memo itself, so it is more than a formatting step and should run
// once per changed field.
QByteArray TDBFDataset::formatChanged(int fieldNumber, int record)
{
    const DBFDescriptor& descriptor = m_records->descriptor(fieldNumber);
    const QVariant& value = m_buffer.at(fieldNumber).value;
    const bool blank = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
    switch (descriptor.type) {
    case 'C': return FormatDBFCharacters(encode(value), descriptor);
    case 'N':
    case 'F':
        if (blank)
            return QByteArray(descriptor.length, ' ');
        if (value.typeId() == QMetaType::QString) {
            // Typed text goes through the same parser as stored numbers, so "1,5" and "1.5E0" are
            // both taken as 1.5.
            if (const std::optional<double> number = ReadDBFNumber(value.toString().toLatin1()))
                return FormatDBFNumber(*number, descriptor);
            throw ConverterError(NotA(QStringLiteral("a number"), value.toString().toLatin1(), descriptor));
        }
        return FormatDBFNumber(value.toDouble(), descriptor);
    case 'D': {
        QDate date = value.typeId() == QMetaType::QString
                         ? DateOfText(value.toString())
                         : value.toDate();
        return date.isValid() ? FormatDBFDate(date).left(descriptor.length).leftJustified(descriptor.length, ' ')
                              : QByteArray(descriptor.length, ' ');
    }
    case 'L':
        if (value.isNull())
            return QByteArray(descriptor.length, ' ');
        return FormatDBFLogical(value.typeId() == QMetaType::QString ? TextMeansTrue(value.toString()) : value.toBool())
            .leftJustified(descriptor.length, ' ', true);
    case 'B':
        if (descriptor.binaryDouble) {
            // The field has no bytes for an empty value: every eight bytes are some double.
            if (value.isNull())
                throw ConverterError(QStringLiteral("The field %1 holds a double and cannot be left empty.").arg(descriptor.name));
            bool number = false;
            const double real = value.toDouble(&number);
            if (!number)
                throw ConverterError(NotA(QStringLiteral("a number"), value.toString().toLatin1(), descriptor));
            return FormatDBFDouble(real);
        }
        [[fallthrough]];
    case 'M': {
        if (value.isNull()) {
            m_records->clearMemo(fieldNumber, record);
            return BlankDBFBlock(descriptor);
        }
        const QByteArray bytes = descriptor.type == 'M' ? encode(value) : value.toByteArray();
        // M arrives as encoded text and B as raw bytes. When writeMemo() returns block 0 the field
        // is stored blank, which reads back as null.
        const quint32 block = m_records->writeMemo(fieldNumber, record, 0, bytes);
        return block == 0 ? BlankDBFBlock(descriptor) : FormatDBFBlock(block, descriptor);
    }
    default: break;
    }
    throw ConverterError(QStringLiteral("Undefined data type %1").arg(QChar::fromLatin1(descriptor.type)));
}

void TDBFDataset::post()
{
    requireActive();
    if (m_state == DatasetState::Browse)
        return;
    const bool inserting = m_state == DatasetState::Insert;
    const bool atEnd = m_records->atEnd();
    if (inserting) {
        if (atEnd)
            m_records->appendBlank();
        else
            m_records->insertBlank();
    }
    const int record = m_records->recordIndex();
    try {
        QByteArray image = m_records->readRecordImage(record);
        for (int i = 0; i < fieldCount(); ++i) {
            if (!m_buffer.at(i).changed)
                continue;
            const DBFDescriptor& descriptor = m_records->descriptor(i);
            // The position counts the deletion flag as byte 0, while the image is indexed without
            // it, so a field at position 1 starts at offset 0. Fields not changed keep their
            // stored bytes.
            image.replace(descriptor.position - 1, descriptor.length, formatChanged(i, record));
        }
        m_records->writeRecord(image, record);
    } catch (const ConverterError&) {
        // A value the record cannot take leaves no blank record behind; the new record stays
        // pending, to be corrected or cancelled.
        if (inserting) {
            m_records->deleteCurrent();
            // Back at the end, a second post() appends again and does not insert.
            if (atEnd)
                m_records->moveToEnd();
        }
        throw;
    }
    m_state = DatasetState::Browse;
    // Emptying the slots makes later reads show the stored form: 7.126 in a field with two
    // decimals comes back as "7.13".
    fetch();
}

void TDBFDataset::cancel()
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    m_state = DatasetState::Browse;
    fetch();
}

void TDBFDataset::deleteRecord()
{
    requireActive();
    // A record not posted yet exists only in the buffer, so deleting it is a cancel.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    m_state = DatasetState::Browse;
    m_records->deleteCurrent();
    fetch();
}

} // namespace converter
