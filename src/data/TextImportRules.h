#pragma once
// The rules of the text import: how a delimited or fixed-width text file is cut into records
// and fields, and how one field's text becomes a typed value for an INSERT parameter. Every
// rule is a pure function over a per-run options value (TBisASCIIFormats), so a run never
// touches the program's locale or settings and two runs never share state.
#include "fb/ColumnInfo.h"
#include "fb/ParameterValue.h"
#include "fb/TimeOfDay.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;
class QStringDecoder;

namespace data {

enum class TTextKind { tkDelimited, tkFixed };

// What the places of a fixed-width line count: the columns of a fixed-pitch display (a CJK
// character or an emoji two, a combining mark none), as the text table writes its files and
// other readers of fixed-width text count them; or characters (code points), as files written
// by earlier versions were padded.
enum class TColumnMeasure { Columns, Characters };

// The order of day, month and year in a date that is not written year first.
enum class TDateOrder { DMY, MDY, YMD };
TDateOrder LocaleDateOrder(const QLocale& locale);
// The order of day, month and year in the grid's date mask: what a date typed as the grid shows
// dates is read by, and so the order a file's dates are read in unless the file or the user says.
TDateOrder GridDateOrder();

// The value formats of one run. DecimalSymbol and DigitGroupSymbol start as the user's number
// form, DateOrder as the grid's date mask.
struct TBisASCIIFormats {
    QString TrueAsString = QStringLiteral("True");
    QString FalseAsString = QStringLiteral("False");
    QString FieldSeparator = QStringLiteral(";");
    QString DecimalSymbol;
    QString DigitGroupSymbol;
    QString StringDelimiter = QStringLiteral("\"");
    // Dates are read as year-month-day when they start with a four-digit year, as day.month.year
    // with full stops, else in this order; any of "-", ".", "/" and a blank separates the parts.
    TDateOrder DateOrder = TDateOrder::MDY;
    // Further patterns (QDateTime's), tried first; a timestamp also takes a date or a date and time.
    QStringList DateFormats;
    QStringList TimeFormats;
    // The file's text encoding, as QStringDecoder names it.
    QString Encoding = QStringLiteral("UTF-8");
    // What Position and Size of a fixed-width column count.
    TColumnMeasure ColumnMeasure = TColumnMeasure::Columns;

    TBisASCIIFormats();
};

// Where a fixed-width column ends: at its size (a boundary placed inside text that runs on), before
// a blank the file's lines hold there (a value that reaches into it is longer than its column),
// or at the end of each line (the last column).
enum class TColumnEnd { AtSize, BeforeBlank, LineEnd };

// One table column and where its value lies in a line: the 1-based column number of a
// delimited line, or Position and Size of a fixed-width one (columns or characters, as the run's
// TColumnMeasure says), and how that column ends; 0 = not mapped.
struct TBisFieldItem {
    int Column = 0;
    int Position = 0;
    int Size = 0;
    QString Name;
    TColumnEnd End = TColumnEnd::AtSize;

    QString DisplayName() const;
    bool isMapped(TTextKind kind) const { return kind == TTextKind::tkDelimited ? Column > 0 : Position > 0 && Size > 0; }
};

// One field's text; `quoted` when the file enclosed it in string delimiters (which are gone).
struct TextField {
    QString text;
    bool quoted = false;
    bool operator==(const TextField&) const = default;
};

struct SplitRecord {
    QList<TextField> fields;
    bool open = false; // the record ends inside a quoted field: the next line belongs to it
};

// Cuts a delimited record at the separators outside string delimiters; inside them a doubled
// delimiter stands for one, and separators and line breaks belong to the field.
SplitRecord SplitDelimited(const QString& record, const QString& separator, const QString& delimiter);
// The column's field (1-based); empty past the end of the record.
TextField ExtractColumn(const QList<TextField>& fields, int column);
// Size places from Position (1-based) of a fixed-width line, trimmed of blanks; the last
// column (TColumnEnd::LineEnd) runs to the end of the line. A column that ends before a blank
// and whose value runs on past its end is too long (*tooLong): the text then runs on to the next
// blank, as the line holds it. Counting columns, a character belongs to the column it starts in
// (a wide one across a boundary to the left one) and a zero-width one (a combining mark, a
// joiner) to the character before it.
TextField ExtractColumn(const QString& line, const TBisFieldItem& item, bool* tooLong = nullptr,
                        TColumnMeasure measure = TColumnMeasure::Columns);
// The line with one unit per place as the measure counts them: counting characters, a pair of
// surrogates becomes U+FFFD; counting columns, a wide character is followed by U+FFFD for its
// second column and a zero-width one is left out. Blanks stay where the line has them.
QString OneUnitPerPlace(const QString& line, TColumnMeasure measure);
// The characters of a line, each with what joins it (combining marks, a joined emoji sequence),
// and the place (0-based) where each starts.
struct PlacedText {
    QString text;
    int place = 0;
};
QList<PlacedText> PlacedCharacters(const QString& line, TColumnMeasure measure);

// The parameter value of a field's text for a column of the given type; nothing, with the
// reason in *reason, when the text does not convert. An empty text is NULL, except a quoted
// empty text into a text column, which is the empty string. Exact numbers are read digit by
// digit, never through a double: a scaled column (NUMERIC, DECIMAL) rounds them half away from
// zero at its scale, as the server does, and an integer column truncates them toward zero,
// setting *cut when that dropped a fraction; one that does not fit 64 bits there is refused.
// Numbers take the digit grouping symbol only where grouping puts it (every three digits left
// of the decimal symbol): a text that groups otherwise is refused rather than misread. Doubles
// are read to the nearest double.
std::optional<fb::ParameterValue> StoreValue(const TextField& field, const fb::ColumnInfo& column,
                                             const TBisASCIIFormats& formats, QString* reason, bool* cut = nullptr);

// Position by position over the shorter length: c where both hold c, else the character after c.
QString MergeMask(const QString& a, const QString& b, QChar c);
// Delimited when every line holds the separator equally often (and at least once); else fixed
// when some place (column or character) is blank in all the lines (within the shortest of them).
TTextKind DetectTextKind(const QStringList& lines, const QString& separator = {},
                         TColumnMeasure measure = TColumnMeasure::Columns);

// Each character of the separator as two upper-case hexadecimal digits.
QString SeparatorToHex(const QString& separator);
// Each pair of digits as one character (a trailing odd digit is ignored); nothing when a pair
// is not hexadecimal or gives character 0.
std::optional<QString> HexToSeparator(const QString& hex);

// Reads a text file line by line in its encoding: a line ends at the encoding's own line feed
// (two bytes in UTF-16, four in UTF-32), never at a byte of a wider character.
class EncodedLineReader {
public:
    EncodedLineReader(QIODevice* device, const QString& encoding);
    ~EncodedLineReader();
    EncodedLineReader(const EncodedLineReader&) = delete;
    EncodedLineReader& operator=(const EncodedLineReader&) = delete;

    // The next line without its ending, which goes to *ending ("\r\n", "\n" or empty at the
    // end); false at the end of the file. *undecodable tells whether the line holds bytes that
    // are not text in the encoding (an unpaired surrogate of UTF-16 among them).
    bool readLine(QString* line, QString* ending, bool* undecodable);
    // The bytes of the line last read, its ending included, as the file holds them.
    const QByteArray& lineBytes() const { return m_lineBytes; }
    // The byte order mark the file starts with, in the encoding's form; empty without one.
    const QByteArray& byteOrderMark() const { return m_mark; }

private:
    QByteArray readUnits();

    QByteArray m_lineBytes;
    QByteArray m_mark;

    QIODevice* m_device;
    QString m_encoding;
    std::unique_ptr<QStringDecoder> m_decoder;
    int m_unit = 1;
    bool m_bigEndian = false;
    bool m_started = false;
};

// Reads a text file record by record: delimited records run on over line breaks inside quoted
// fields, which keep the line break as the file wrote it (CR LF or LF). Empty and all-blank
// lines between records are skipped. Not copyable; reads from the device it is given (not owned).
class TextRecordReader {
public:
    TextRecordReader(QIODevice* device, const QString& encoding, TTextKind kind, const TBisASCIIFormats& formats);
    ~TextRecordReader();
    TextRecordReader(const TextRecordReader&) = delete;
    TextRecordReader& operator=(const TextRecordReader&) = delete;

    // The next record; false at the end of the file.
    bool next();
    const QString& record() const { return m_record; }
    const SplitRecord& fields() const { return m_split; }
    // The file lines on which the record starts and ends (1-based).
    qint64 lineNumber() const { return m_startLine; }
    qint64 endLineNumber() const { return m_line; }
    // The record holds bytes that are not text in the file's encoding.
    bool undecodable() const { return m_undecodable; }
    // The record's bytes as the file holds them, its last line's ending included (the byte order
    // mark not); and that mark, as byteOrderMark says.
    const QByteArray& recordBytes() const { return m_recordBytes; }
    const QByteArray& byteOrderMark() const { return m_lines.byteOrderMark(); }

private:
    bool readLine(QString& line, QString* ending);

    EncodedLineReader m_lines;
    TTextKind m_kind;
    TBisASCIIFormats m_formats;
    QString m_record;
    QByteArray m_recordBytes;
    SplitRecord m_split;
    qint64 m_line = 0;
    qint64 m_startLine = 0;
    bool m_undecodable = false;
};

// A date, a time of day or a date and time as the import reads them (see TBisASCIIFormats).
std::optional<QDate> ParseImportDate(const QString& text, const TBisASCIIFormats& formats);
std::optional<fb::TimeOfDay> ParseImportTime(const QString& text, const TBisASCIIFormats& formats);
// The number's text in C form ("-1234.5e3"): grouping marks gone, the decimal symbol a point;
// nothing when it is not a number under the formats.
std::optional<QString> PlainNumber(const QString& text, const TBisASCIIFormats& formats);

// The first `count` lines of a file, decoded; fewer at its end, none when it cannot be read.
QStringList ReadTextLines(const QString& fileName, const QString& encoding, int count);
bool IsKnownEncoding(const QString& encoding);

} // namespace data
