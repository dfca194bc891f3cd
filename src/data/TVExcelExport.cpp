/*
 * Writes a dataset as a one-sheet BIFF8 workbook inside a compound file. The sheet's cells go
 * record by record into one temporary file while their texts go into another, the shared string
 * table, and a text cell holds only an index into it. Write settles the columns and number formats
 * first, then writes the rows; writeCell chooses between a number, a date serial and text for each
 * value. The part that must come first in the workbook depends on the final formats and on the
 * size of the string table, so finish builds it last and then joins the pieces. A stopped export
 * takes the same way out through AbortExport and keeps the rows done so far.
 */
#include "TVExcelExport.h"

#include "ExportError.h"
#include "CompoundFile.h"
#include "TVExportStream.h"
#include "fb/Numeric.h"
#include "fb/TimeOfDay.h"
#include "kito/SafeSaveFile.h"

#include <QDate>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace data {

namespace {

using kito::TFieldType;

// Record types of the BIFF8 format. record() puts one of them, with the length, in front of each
// body.
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 Window1Record = 0x003D;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 StyleRecord = 0x0293;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 HeaderRecord = 0x0014;
constexpr quint16 FooterRecord = 0x0015;
constexpr quint16 ColumnInfoRecord = 0x007D;
constexpr quint16 DimensionsRecord = 0x0200;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 Window2Record = 0x023E;
// The most bytes a record's body may hold. Longer string data goes on in CONTINUE records.
constexpr int MaxRecordData = 8224;
// Lower format numbers belong to the built-in formats.
constexpr int FirstCustomFormat = 164;
constexpr int FractionDigits = 4; // of a second, as the server keeps them
// 172799 half seconds, which is 23:59:59.5, counted in the fractions TimeOfDay uses. From here on,
// rounding to the second reaches the next day.
constexpr quint32 LastHalfSecondOfDay = (86400 * 2 - 1) * fb::TimeOfDay::FractionsPerSecond / 2;
// Cell styles: 0 to 14 the style records a workbook needs, 15 the default cell style, then ours.
constexpr int TextStyle = 16;
// This number and its neighbours are positions in the list of XF records that globals() writes, so
// a change in that order needs the same change here.
constexpr int HeaderStyle = 17;
constexpr int FirstFormatStyle = 18;
const QString SheetName = QStringLiteral("Sheet1");

void append8(QByteArray& data, int value)
{
    data += char(value & 0xff);
}

void append16(QByteArray& data, int value)
{
    const quint16 little = qToLittleEndian(quint16(value));
    data.append(reinterpret_cast<const char*>(&little), 2);
}

void append32(QByteArray& data, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    data.append(reinterpret_cast<const char*>(&little), 4);
}

// Copies the double's bits through an integer, so that its eight bytes come out little-endian on
// every host.
void appendDouble(QByteArray& data, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    data.append(reinterpret_cast<const char*>(&bits), 8);
}

void appendUtf16(QByteArray& data, QStringView text)
{
    for (const QChar c : text)
        append16(data, c.unicode());
}

// The length field has 16 bits, and the body may not pass MaxRecordData. Callers keep to that, as
// nothing is split here.
QByteArray record(quint16 type, const QByteArray& data)
{
    QByteArray bytes;
    bytes.reserve(4 + data.size());
    append16(bytes, type);
    append16(bytes, int(data.size()));
    bytes += data;
    return bytes;
}

// A text with a 16-bit length, always in UTF-16.
QByteArray unicodeString(const QString& text, int maxCharacters)
{
    const QString cut = text.left(maxCharacters);
    QByteArray data;
    append16(data, int(cut.size()));
    // The option byte 1 says that each character takes two bytes.
    append8(data, 1);
    appendUtf16(data, cut);
    return data;
}

// A text with an 8-bit length (font and sheet names).
QByteArray shortUnicodeString(const QString& text)
{
    const QString cut = text.left(255);
    QByteArray data;
    append8(data, int(cut.size()));
    append8(data, 1);
    appendUtf16(data, cut);
    return data;
}

// Index of the colour in the default BIFF8 palette. Green is 17, the dark green that matches the
// 32768 of colorOf, because 11 is the bright one.
int paletteIndex(TExcelColor color)
{
    switch (color) {
    case TExcelColor::eclBlack: return 8;
    case TExcelColor::eclWhite: return 9;
    case TExcelColor::eclRed: return 10;
    case TExcelColor::eclGreen: return 17;
    case TExcelColor::eclBlue: return 12;
    case TExcelColor::eclYellow: return 13;
    case TExcelColor::eclMagenta: return 14;
    case TExcelColor::eclCyan: return 15;
    case TExcelColor::eclDefault: break;
    }
    // The automatic colour, which leaves the choice to the reader.
    return 0x7FFF;
}

// Red sits in the lowest byte and blue in the third: red is 255 and blue 16711680, or 0xFF0000.
// SetRowHeaderFont compares font colours with these numbers.
int colorOf(TExcelColor color)
{
    switch (color) {
    case TExcelColor::eclBlack: return 0;
    case TExcelColor::eclRed: return 255;
    case TExcelColor::eclGreen: return 32768;
    case TExcelColor::eclBlue: return 16711680;
    case TExcelColor::eclYellow: return 65535;
    case TExcelColor::eclCyan: return 16776960;
    case TExcelColor::eclMagenta: return 16711935;
    case TExcelColor::eclWhite: return 16777215;
    case TExcelColor::eclDefault: break;
    }
    return -1;
}

// A number the export-text handler wrote, in the C locale or the formats' locale.
std::optional<double> numberOf(const QString& text, const QLocale& locale)
{
    // The C locale is tried first, so 1.5 is one and a half even where the formats' locale groups
    // digits with a point. Text that neither reads gives no number.
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = locale.toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A date pattern of the formats in the spreadsheet's dialect: minutes are "n" in ours and "m"
// there (readers take "n" for the weekday); quoted text stays.
QString spreadsheetDatePattern(const QString& pattern)
{
    QString result = pattern;
    bool quoted = false;
    for (QChar& c : result) {
        // A quotation mark switches the quoted state and stays in the pattern. Outside quotes
        // hh:nn:ss becomes hh:mm:ss, and the case of the letter is kept.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('n') || c == QLatin1Char('N')))
            c = QLatin1Char(c == QLatin1Char('n') ? 'm' : 'M');
    }
    return result;
}

// The picture with the ten-thousandths of a second after its seconds: a sheet rounds a time to
// what its picture shows, and 23:59:59.9999 under "hh:mm:ss" would show the next day. Unchanged
// when it shows them already; nothing when it shows no seconds.
std::optional<QString> pictureWithFraction(const QString& picture)
{
    // Finds the end of the last seconds letter. Quoted text is passed over, and so is the
    // character after a backslash, because an "s" there is literal.
    bool quoted = false;
    qsizetype secondsEnd = -1;
    for (qsizetype at = 0; at < picture.size(); ++at) {
        const QChar c = picture[at];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++at;
        else if (!quoted && (c == QLatin1Char('s') || c == QLatin1Char('S')))
            secondsEnd = at + 1;
    }
    if (secondsEnd < 0)
        return std::nullopt;
    // Counts the zeros already standing after the seconds, so that they are replaced and not
    // doubled: "hh:mm:ss.00 AM" has two and becomes "hh:mm:ss.0000 AM". Without a point digitsEnd
    // stays at the seconds, and the fraction is simply put in there.
    qsizetype digitsEnd = secondsEnd;
    if (picture.mid(secondsEnd, 1) == u".")
        for (digitsEnd = secondsEnd + 1; digitsEnd < picture.size() && picture[digitsEnd] == QLatin1Char('0'); ++digitsEnd) {}
    if (digitsEnd - secondsEnd - 1 >= FractionDigits)
        return picture;
    return picture.left(secondsEnd) + QLatin1Char('.') + QString(FractionDigits, QLatin1Char('0'))
         + picture.mid(digitsEnd);
}

} // namespace

// The shared string table, written record by record into a temporary file: each text goes
// where the last left off, a text's characters carrying on in a CONTINUE record.
class TVExcelExport::SharedStrings {
public:
    SharedStrings()
    {
        if (!m_file.open())
            throw ExportError(QStringLiteral("Cannot make the spreadsheet's temporary file: %1").arg(m_file.errorString()));
        m_current = QByteArray(8, '\0'); // the counts, written at the end
    }
    // Answers the index by which a cell refers to the text. Texts are not compared with earlier
    // ones, so the same text added twice gets two entries. An empty text takes just the three
    // bytes of length and option.
    quint32 Add(const QString& text)
    {
        // The length and option bytes never split from the first character.
        if (m_current.size() + 5 > MaxRecordData)
            flush();
        append16(m_current, int(text.size()));
        append8(m_current, 1);
        qsizetype at = 0;
        while (at < text.size()) {
            // Room is counted in whole characters, so the two bytes of one are never parted. With
            // 8219 bytes used, the three leading bytes and one character fill the record to 8224.
            // The rest then moves to a CONTINUE record, which holds 4111 characters after its
            // option byte.
            const qsizetype room = (MaxRecordData - m_current.size()) / 2;
            if (room <= 0) {
                flush();
                append8(m_current, 1); // a continued text is UTF-16 again
                continue;
            }
            const qsizetype take = std::min(room, text.size() - at);
            appendUtf16(m_current, QStringView(text).mid(at, take));
            at += take;
        }
        return m_count++;
    }
    // The records, with their counts; the file is read from its start.
    QIODevice& Finish()
    {
        // Runs even when no text was added, so the table record with its two counts always exists.
        flush();
        QByteArray counts;
        append32(counts, m_count);
        append32(counts, m_count);
        // Position 4 lies just behind the type and length of the first record, where the
        // constructor reserved the counts. Total and distinct counts are the same number because
        // each text has its own entry.
        if (!m_file.seek(4) || m_file.write(counts) != counts.size() || !m_file.flush() || !m_file.seek(0))
            throw ExportError(QStringLiteral("Cannot write the spreadsheet's temporary file: %1").arg(kito::WriteFailureReason(m_file)));
        return m_file;
    }
    // globals() works out the sheet's position from this size, so it is asked for after Finish has
    // written the last record.
    qint64 Bytes() const { return m_file.size(); }

private:
    // The first record is the string table itself, and later ones continue it. The buffer is
    // emptied, so only the first record carries the counts.
    void flush()
    {
        const QByteArray bytes = record(m_records == 0 ? SstRecord : ContinueRecord, m_current);
        if (m_file.write(bytes) != bytes.size())
            throw ExportError(QStringLiteral("Cannot write the spreadsheet's temporary file: %1").arg(kito::WriteFailureReason(m_file)));
        ++m_records;
        m_current.clear();
    }

    QTemporaryFile m_file;
    QByteArray m_current;
    quint32 m_count = 0;
    int m_records = 0;
};

TExcelOptions::TExcelOptions()
{
    m_rowHeaderFont.Bold = true;
}

// Looks for a named colour equal to the font's. Any other colour leaves eclDefault, and the header
// font is then written with the automatic colour, since globals() takes only the named one.
void TExcelOptions::SetRowHeaderFont(const TExportFont& font)
{
    m_rowHeaderFont = font;
    m_rowHeaderFontColor = TExcelColor::eclDefault;
    for (int member = int(TExcelColor::eclBlack); member <= int(TExcelColor::eclWhite); ++member) {
        if (colorOf(TExcelColor(member)) == font.Color)
            m_rowHeaderFontColor = TExcelColor(member);
    }
}

void TExcelOptions::SetRowHeaderFontColor(TExcelColor color)
{
    m_rowHeaderFontColor = color;
    // The default has no colour number of its own, so the font keeps the one it had.
    if (color != TExcelColor::eclDefault)
        m_rowHeaderFont.Color = colorOf(color);
}

QString TExcelOptions::ColorName(TExcelColor color)
{
    // Indexed by the enum's value, so the names must stand in the order of its members.
    static const char* const Names[] = {"", "Black", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta", "White"};
    return QString::fromLatin1(Names[int(color)]);
}

TVExcelExport::TVExcelExport()
{
    // A file for other programs: every value whole.
    Formats().SetStyle(TFormatStyle::Exact);
}

TVExcelExport::~TVExcelExport() = default;

// Appends one record to the temporary sheet file. A short write, as on a full disk, ends the
// export with an exception.
void TVExcelExport::sheetRecord(quint16 type, const QByteArray& data)
{
    const QByteArray bytes = record(type, data);
    if (m_sheet->write(bytes) != bytes.size())
        throw ExportError(QStringLiteral("Cannot write the spreadsheet's temporary file: %1").arg(kito::WriteFailureReason(*m_sheet)));
}

// Turns a position in m_formats into a cell style number: format 0 is style 18 and format 6 is
// style 24.
int TVExcelExport::styleOfFormat(int format) const
{
    return FirstFormatStyle + format;
}

// The positions 0 to 5 are the fixed order in which Write fills m_formats.
int TVExcelExport::cellStyle(CellKind kind) const
{
    switch (kind) {
    case CellKind::Integer: return styleOfFormat(0);
    case CellKind::Float: return styleOfFormat(1);
    case CellKind::Date: return styleOfFormat(2);
    case CellKind::Time: return styleOfFormat(3);
    case CellKind::DateTime: return styleOfFormat(4);
    case CellKind::Currency: return styleOfFormat(5);
    case CellKind::Text: break;
    }
    return TextStyle;
}

// Answers the style that shows the value's ten-thousandths, adding a format when none fits, or
// nothing when the picture has no seconds. Formats may still be added while rows are written,
// because globals() lists them only at the end. They go to the end of the list, so style numbers
// already in cells stay right.
std::optional<int> TVExcelExport::styleWithFraction(int style)
{
    // Styles below 18 have no entry in m_formats and so no picture to extend.
    const int format = style - FirstFormatStyle;
    if (format < 0 || format >= m_formats.size())
        return std::nullopt;
    const auto picture = pictureWithFraction(m_formats[format]);
    if (!picture)
        return std::nullopt;
    if (*picture == m_formats[format])
        return style;
    qsizetype index = m_formats.indexOf(*picture, 6);
    if (index < 0) {
        m_formats << *picture;
        index = m_formats.size() - 1;
    }
    return styleOfFormat(int(index));
}

int TVExcelExport::headerStyle() const
{
    return HeaderStyle;
}

// Builds the workbook part that stands before the string table. Call it when all cells are
// written, because cells can add formats, and when the string table has its final size.
QByteArray TVExcelExport::globals(qint64 sharedStringBytes) const
{
    QByteArray data;
    QByteArray bof;
    append16(bof, 0x0600);
    append16(bof, 0x0005);
    append16(bof, 0x0DBB);
    append16(bof, 0x07CC);
    append32(bof, 0);
    append32(bof, 0x06);
    data += record(BofRecord, bof);
    QByteArray codePage;
    append16(codePage, 1200); // UTF-16
    data += record(CodePageRecord, codePage);
    QByteArray window;
    for (int value : {0, 0, 0x3000, 0x2000, 0x0038, 0, 0, 1, 600})
        append16(window, value);
    data += record(Window1Record, window);
    // Fonts 0 to 3 (a font 4 there is not); 0 plain, 1 the default font, 2 the header font.
    const TExportFont plain;
    const TExportFont* const fonts[] = {&plain, &m_options.DefaultFont, &m_options.RowHeaderFont(), &plain};
    for (int index = 0; index < 4; ++index) {
        const TExportFont& font = *fonts[index];
        QByteArray entry;
        // Font heights are stored in twentieths of a point, so size 10 is written as 200.
        append16(entry, font.Size * 20);
        append16(entry, (font.Italic ? 2 : 0) | (font.StrikeOut ? 8 : 0));
        // Only the header font, number 2, carries a chosen colour.
        append16(entry, index == 2 ? paletteIndex(m_options.RowHeaderFontColor()) : 0x7FFF);
        append16(entry, font.Bold ? 700 : 400);
        append16(entry, 0);
        append8(entry, font.Underline ? 1 : 0);
        append8(entry, 0);
        append8(entry, 1);
        append8(entry, 0);
        entry += shortUnicodeString(font.Name);
        data += record(FontRecord, entry);
    }
    for (int index = 0; index < m_formats.size(); ++index) {
        QByteArray entry;
        // The same number, 164 plus the position, links the XF record written further down to this
        // picture.
        append16(entry, FirstCustomFormat + index);
        entry += unicodeString(m_formats[index], 255);
        data += record(FormatRecord, entry);
    }
    const auto xf = [&data](int font, int format, bool style) {
        QByteArray entry;
        append16(entry, font);
        append16(entry, format);
        // 0xFFF5 marks a style record without a parent. 0x0001 marks a locked cell record whose
        // parent is style record 0.
        append16(entry, style ? 0xFFF5 : 0x0001);
        append8(entry, 0x20); // bottom
        append8(entry, 0);
        append8(entry, 0);
        append8(entry, style ? 0 : 0xFC);
        append32(entry, 0);
        append32(entry, 0);
        append16(entry, 0x20C0);
        data += record(XfRecord, entry);
    };
    // The order of these calls gives the style numbers: 0 to 14 here, 15 the default cell, 16 text
    // in the default font, 17 the column headings in the header font, and from 18 on one for each
    // format.
    for (int style = 0; style < 15; ++style)
        xf(0, 0, true);
    xf(0, 0, false);
    xf(1, 0, false);
    xf(2, 0, false);
    for (int index = 0; index < m_formats.size(); ++index)
        xf(1, FirstCustomFormat + index, false);
    QByteArray normal;
    append16(normal, 0x8000);
    append8(normal, 0);
    append8(normal, 0xFF);
    data += record(StyleRecord, normal);
    QByteArray sheet;
    // Size of the sheet's entry, which is needed before it is built: 4 bytes of record head, 8 of
    // position, flags, length and option, and two for each character of the name. "Sheet1" gives
    // 24.
    const qint64 sheetRecordBytes = 4 + 8 + 2 * SheetName.size();
    // Where the sheet starts in the workbook stream: after the records so far, this entry, the
    // string table and the 4 bytes of an EOF record. finish must write the parts in just this
    // order, or readers look for the sheet in the wrong place.
    append32(sheet, quint32(data.size() + sheetRecordBytes + sharedStringBytes + 4));
    append8(sheet, 0);
    append8(sheet, 0);
    sheet += shortUnicodeString(SheetName);
    data += record(BoundSheetRecord, sheet);
    return data;
}

void TVExcelExport::writeText(int row, int column, int style, const QString& text)
{
    // Counts the cell once, however much is lost. The text itself is cut on its way into the
    // string table.
    if (text.size() > MaxCellCharacters)
        ++m_valuesCut;
    QByteArray data;
    append16(data, row);
    append16(data, column);
    append16(data, style);
    append32(data, m_strings->Add(text.left(MaxCellCharacters)));
    sheetRecord(LabelSstRecord, data);
}

void TVExcelExport::writeNumber(int row, int column, int style, double value)
{
    QByteArray data;
    append16(data, row);
    append16(data, column);
    append16(data, style);
    appendDouble(data, value);
    sheetRecord(NumberRecord, data);
}

// Writes one value. The data type gives the kind of cell, the export-text handler sees the value's
// text, and only text the handler left alone lets the value itself go out as a number or date.
void TVExcelExport::writeCell(int row, int column, const Column& entry)
{
    const kito::TkitoField& field = *entry.field;
    const QVariant value = field.Value();
    // No record is written for NULL, so the cell stays blank.
    if (value.isNull())
        return;
    CellKind kind = CellKind::Text;
    QString typed;
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord: kind = CellKind::Integer; break;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD: kind = CellKind::Float; break;
    case TFieldType::ftCurrency: kind = CellKind::Currency; break;
    case TFieldType::ftDate: kind = CellKind::Date; break;
    case TFieldType::ftTime: kind = CellKind::Time; break;
    case TFieldType::ftDateTime: kind = CellKind::DateTime; break;
    case TFieldType::ftBoolean: typed = value.toBool() ? Formats().BooleanTrue() : Formats().BooleanFalse(); break;
    // A double cannot hold each 64-bit integer of up to 19 digits, so the digits go out as text.
    case TFieldType::ftLargeint: typed = QString::number(value.toLongLong()); break;
    default:
        // Bytes (a binary BLOB, OCTETS) in hexadecimal.
        typed = value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex().toUpper())
                                                       : value.toString();
    }
    // A number or date cell keeps the value whole: the text is its look, or what goes in its place.
    bool shortened = false;
    if (kind != CellKind::Text)
        typed = FieldText(field, &shortened);
    const QString text = ApplyExportText(field, typed);
    // userFormat counts from 1, and 0 means none. The user formats follow the six fixed ones, so 1
    // is position 6 and style 24.
    const int userStyle = entry.userFormat > 0 ? styleOfFormat(6 + entry.userFormat - 1) : -1;
    const auto styleOf = [&](CellKind cell) { return userStyle >= 0 ? userStyle : cellStyle(cell); };
    if (kind == CellKind::Text) {
        writeText(row, column, userStyle >= 0 ? userStyle : TextStyle, text);
        return;
    }
    if (text != typed) {
        // The handler made the text something else: a number when it reads as one.
        const bool dateKind = kind == CellKind::Date || kind == CellKind::Time || kind == CellKind::DateTime;
        // A date's replacement text is never read as a number. "2024" in a date column would
        // become day 2024 of the sheet and show a date in 1905.
        const auto number = dateKind ? std::nullopt : numberOf(text, Formats().Locale());
        if (number)
            writeNumber(row, column, styleOf(kind), *number);
        else
            writeText(row, column, TextStyle, text);
        return;
    }
    switch (kind) {
    case CellKind::Date:
    case CellKind::DateTime:
    case CellKind::Time:
        // The shortened look matters only when it takes the value's place. A date cell holds the
        // value itself, so nothing is noted for it.
        if (!writeDateCell(row, column, styleOf(kind), field, text) && shortened)
            NoteShortenedValue(field);
        return;
    default: break;
    }
    if (field.DataType() == TFieldType::ftBCD) {
        const auto exact = fb::Numeric::fromVariant(value);
        // The double nearest to the exact value, as a sheet reads its text: a product with a power
        // of ten may be a step off, which a sheet shows (99999999999.9999 as 100000000000.0000).
        const double number = exact ? exact->nearestDouble() : value.toDouble();
        // A number cell holds about 15 digits: more stay text, every digit kept.
        if (exact && !SheetHoldsExactly(*exact)) {
            writeText(row, column, TextStyle, exact->toString());
            return;
        }
        // The user's format comes first, then the picture made for the column's scale, then the
        // general number format. With scale 2 and no chosen format, 1.5 shows as 1.50.
        writeNumber(row, column, userStyle >= 0 ? userStyle : entry.exactFormat >= 0 ? entry.exactFormat : cellStyle(kind), number);
        return;
    }
    writeNumber(row, column, styleOf(kind), value.toDouble());
}

// Writes a date, time or timestamp as the sheet's day number, or as the given text when the number
// would not show it rightly. Answers true for a number cell and false for text.
bool TVExcelExport::writeDateCell(int row, int column, int style, const kito::TkitoField& field, const QString& text)
{
    // Counted from here, 1 March 1900 is day 61, the number a sheet gives it because it counts a
    // 29 February 1900.
    static const QDate epoch(1899, 12, 30); // a sheet's day 0
    const QVariant value = field.Value();
    // A time without a date stays on day 0, so its serial is only the part of the day: 12:00 is
    // 0.5.
    QDate date = epoch;
    fb::TimeOfDay time;
    if (field.DataType() != TFieldType::ftTime)
        date = field.DataType() == TFieldType::ftDate ? value.toDate() : value.toDateTime().date();
    if (field.DataType() != TFieldType::ftDate) {
        if (const auto precise = fb::TimeOfDay::fromString(ExactTimeOf(field)))
            time = *precise;
    }
    // Before 1 March 1900 a sheet's serials are not the calendar's, and a late timestamp's
    // ten-thousandths do not fit its digits: such a value stays text.
    const auto serial = SheetSerial(epoch.daysTo(date), time);
    if ((field.DataType() != TFieldType::ftTime && date < QDate(1900, 3, 1)) || !serial) {
        writeText(row, column, TextStyle, text);
        return false;
    }
    int shownStyle = style;
    // Only values with a fraction below the second need another picture. The others keep the
    // column's style.
    if (time.tenThousandths()) {
        const auto withFraction = styleWithFraction(style);
        // A picture without seconds shows the time rounded to the second: the last half second
        // of a day would show as the next day.
        if (!withFraction && time.fractions >= LastHalfSecondOfDay) {
            writeText(row, column, TextStyle, text);
            return false;
        }
        shownStyle = withFraction.value_or(style);
    }
    writeNumber(row, column, shownStyle, *serial);
    return true;
}

QByteArray TVExcelExport::columnWidths(bool stopped) const
{
    QByteArray bytes;
    for (int column = 0; column < m_columns.size(); ++column) {
        const kito::TkitoField& field = *m_columns[column].field;
        // The caption's length is the starting point. A text column with a declared size takes
        // that size instead, and other columns get at least 12.
        int width = int(Caption(field.Index()).size());
        if (!stopped) {
            if (field.IsStringField() && field.Size() > 0)
                width = field.Size();
            else
                width = std::max(width, 12);
        }
        bool ok = false;
        // A width given for the column's display name wins over the computed one when it reads as
        // a whole number.
        const int chosen = LineValueFor(m_columnsWidth, DisplayName(field)).toInt(&ok);
        if (ok)
            width = chosen;
        width = std::clamp(width, 0, 255);
        QByteArray data;
        append16(data, column);
        append16(data, column);
        // Widths are stored in 256ths of a character, so 12 becomes 3072. The clamp to 255 keeps
        // the product within 16 bits.
        append16(data, width * 256);
        append16(data, TextStyle);
        append16(data, 0);
        append16(data, 0);
        bytes += record(ColumnInfoRecord, data);
    }
    return bytes;
}

// Closes the sheet, fills in its dimensions and puts the workbook together in the output. The rows
// argument is the number of sheet rows used, headings included.
void TVExcelExport::finish(int rows, bool stopped)
{
    Q_UNUSED(stopped);
    QByteArray window;
    append16(window, 0x06B6);
    append16(window, 0);
    append16(window, 0);
    append16(window, 0x40);
    append16(window, 0);
    append16(window, 0);
    append32(window, 0);
    sheetRecord(Window2Record, window);
    sheetRecord(EofRecord, {});
    // The dimensions, now that the rows are known.
    QByteArray dimensions;
    // First row, row after the last, first column, column after the last, and two spare bytes.
    // That makes 14, the size of the placeholder Write left, so the records behind it are not
    // touched.
    append32(dimensions, 0);
    append32(dimensions, quint32(rows));
    append16(dimensions, 0);
    append16(dimensions, int(m_columns.size()));
    append16(dimensions, 0);
    const qint64 end = m_sheet->pos();
    // The 4 skips the placeholder's type and length, which stay as they are. The file is then set
    // back to its start for copying.
    if (!m_sheet->seek(m_dimensionsAt + 4) || m_sheet->write(dimensions) != dimensions.size() || !m_sheet->seek(end)
        || !m_sheet->flush() || !m_sheet->seek(0))
        throw ExportError(QStringLiteral("Cannot write the spreadsheet's temporary file: %1").arg(kito::WriteFailureReason(*m_sheet)));

    // Must come before globals(), which needs the table's final size.
    QIODevice& strings = m_strings->Finish();
    CompoundFileWriter container(*m_output, QStringLiteral("Workbook"));
    container.Write(globals(m_strings->Bytes()));
    const auto copy = [&container](QIODevice& from) {
        while (!from.atEnd()) {
            const QByteArray chunk = from.read(1 << 20);
            if (chunk.isEmpty())
                throw ExportError(QStringLiteral("Cannot read the spreadsheet's temporary file: %1").arg(from.errorString()));
            container.Write(chunk);
        }
    };
    copy(strings);
    // Ends the workbook part. These are the 4 bytes that globals() added to the sheet's position.
    container.Write(record(EofRecord, {}));
    copy(*m_sheet);
    container.Finish();
    // Taking the output out of the member marks the workbook as finished: a later AbortExport
    // finds none and does not build it again.
    const std::unique_ptr<TVExportStream> output = std::move(m_output);
    output->Close();
    m_sheet.reset();
    m_strings.reset();
}

bool TVExcelExport::Write()
{
    m_rowsLeftOut = 0;
    m_valuesCut = 0;
    m_columns.clear();
    const QList<kito::TkitoField*> fields = ExportedFieldList();
    // Fields beyond the last sheet column are not exported, only counted.
    m_columnsLeftOut = std::max(0, int(fields.size()) - (MaxColumn + 1));
    for (kito::TkitoField* field : fields.mid(0, MaxColumn + 1))
        m_columns.append({field, 0, -1});
    // The formats: integer, float, date, time, date and time, currency, then one per user-format
    // line naming an exported field, then one per scale of exact numbers.
    const TVFormats& formats = Formats();
    const auto orElse = [](const QString& format, const QString& fallback) { return format.isEmpty() ? fallback : format; };
    const QString date = spreadsheetDatePattern(formats.DateFormat());
    m_formats = QStringList{orElse(formats.IntegerFormat(), QStringLiteral("0")),
                            orElse(formats.FloatFormat(), QStringLiteral("General")),
                            date,
                            orElse(spreadsheetDatePattern(formats.TimeFormat()), QStringLiteral("hh:mm:ss")),
                            orElse(spreadsheetDatePattern(formats.DateTimeFormat()), date + QStringLiteral(" hh:mm:ss")),
                            orElse(formats.CurrencyFormat(), QStringLiteral("General"))};
    for (const QString& line : std::as_const(UserFormats())) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without an equals sign, or past the number of user formats allowed, is passed
        // over.
        if (equals < 0 || m_formats.size() >= 6 + MaxUserFormats)
            continue;
        const QString name = line.left(equals).trimmed();
        for (Column& column : m_columns) {
            // The first line that names a field wins, and later lines for it change nothing. The
            // name is compared without regard to case.
            if (column.userFormat == 0 && column.field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
                m_formats << spreadsheetDatePattern(line.mid(equals + 1).trimmed());
                column.userFormat = int(m_formats.size()) - 6;
            }
        }
    }
    if (formats.FloatFormat().isEmpty()) {
        for (Column& column : m_columns) {
            if (column.field->DataType() != TFieldType::ftBCD)
                continue;
            // Without a chosen float format each exact column shows its own scale: 2 gives "0.00"
            // and 0 gives "0". The search starts at 6, past the fixed formats, and columns of the
            // same scale share one entry.
            const int scale = std::max(0, column.field->Scale());
            const QString pattern = scale == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(scale, QLatin1Char('0'));
            qsizetype index = m_formats.indexOf(pattern, 6);
            if (index < 0) {
                m_formats << pattern;
                index = m_formats.size() - 1;
            }
            column.exactFormat = styleOfFormat(int(index));
        }
    }
    if (OnBeginExport)
        OnBeginExport();
    m_output = OpenOutput();
    m_sheet = std::make_unique<QTemporaryFile>();
    if (!m_sheet->open())
        throw ExportError(QStringLiteral("Cannot make the spreadsheet's temporary file: %1").arg(m_sheet->errorString()));
    m_strings = std::make_unique<SharedStrings>();

    QByteArray bof;
    append16(bof, 0x0600);
    append16(bof, 0x0010);
    append16(bof, 0x0DBB);
    append16(bof, 0x07CC);
    append32(bof, 0);
    append32(bof, 0x06);
    sheetRecord(BofRecord, bof);
    // The record is written even without a page header, with an empty body. Longer texts are cut
    // to 255 characters.
    sheetRecord(HeaderRecord, m_options.PageHeader.isEmpty() ? QByteArray() : unicodeString(m_options.PageHeader, 255));
    sheetRecord(FooterRecord, m_options.PageFooter.isEmpty() ? QByteArray() : unicodeString(m_options.PageFooter, 255));
    const QByteArray widths = columnWidths(false);
    if (m_sheet->write(widths) != widths.size())
        throw ExportError(QStringLiteral("Cannot write the spreadsheet's temporary file: %1").arg(kito::WriteFailureReason(*m_sheet)));
    // The number of rows is not known yet, so finish comes back to this position and fills in the
    // zeros that follow.
    m_dimensionsAt = m_sheet->pos();
    sheetRecord(DimensionsRecord, QByteArray(14, '\0'));

    int row = 0;
    for (const QString& line : std::as_const(Header())) {
        if (row <= MaxRow)
            writeText(row, 0, TextStyle, line);
        // Counts lines that no longer fit as well. The row number is brought back to the sheet's
        // limit before it goes into the dimensions.
        ++row;
    }
    if (ColHeaders() && row <= MaxRow) {
        for (int column = 0; column < m_columns.size(); ++column)
            writeText(row, column, headerStyle(), Caption(m_columns[column].field->Index()));
        ++row;
    }
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    while (!dataset->Eof()) {
        if (row <= MaxRow) {
            for (int column = 0; column < m_columns.size(); ++column)
                writeCell(row, column, m_columns[column]);
            ++row;
        } else {
            // Records past the last sheet row are still read and reported, so the progress and
            // this count cover the whole dataset.
            ++m_rowsLeftOut;
        }
        RaiseRecordExported(++record);
        if (StopRequested()) {
            // Set before AbortExport, which hands it to finish as the number of rows. The record
            // just written is included, and the footer is left out.
            m_rows = std::min(row, MaxRow + 1);
            AbortExport();
            ClearStop();
            return false;
        }
        dataset->Next();
    }
    for (const QString& line : std::as_const(Footer())) {
        if (row <= MaxRow)
            writeText(row, 0, TextStyle, line);
        ++row;
    }
    finish(std::min(row, MaxRow + 1), false);
    return true;
}

void TVExcelExport::AbortExport()
{
    // An output still held here means the workbook has not been put together, so it is completed
    // with the rows written so far. The base class then does its own part.
    if (m_output)
        finish(m_rows, true);
    TVExport::AbortExport();
}

} // namespace data
