#include "TVExcelExport.h"

#include "ExportError.h"
#include "TVExportStream.h"

#include <QDate>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace data {

namespace {

using kito::TFieldType;

constexpr quint16 BofRecord = 0x0009;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 DimensionsRecord = 0x0200;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 HeaderRecord = 0x0014;
constexpr quint16 FooterRecord = 0x0015;
constexpr quint16 FormatRecord = 0x001E;
constexpr quint16 StyleRecord = 0x0043;
constexpr quint16 IntegerRecord = 0x0002;
constexpr quint16 NumberRecord = 0x0003;
constexpr quint16 LabelRecord = 0x0004;
constexpr quint16 ColumnWidthRecord = 0x0024;
constexpr quint16 EofRecord = 0x000A;
constexpr int MaxTextBytes = 255;

void append16(QByteArray& data, int value)
{
    const quint16 little = qToLittleEndian(quint16(value));
    data.append(reinterpret_cast<const char*>(&little), 2);
}

void appendDouble(QByteArray& data, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    data.append(reinterpret_cast<const char*>(&bits), 8);
}

// A length byte and at most 255 bytes of text.
QByteArray shortText(const SingleByteCodePage& codePage, const QString& text)
{
    const QByteArray bytes = codePage.Encode(text, MaxTextBytes);
    return char(bytes.size()) + bytes;
}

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

// Days since 30 December 1899, the time of day as the fraction.
double serialOf(TFieldType type, const QVariant& value)
{
    static const QDate epoch(1899, 12, 30);
    constexpr double DayMilliseconds = 86400000.0;
    switch (type) {
    case TFieldType::ftDate: return double(epoch.daysTo(value.toDate()));
    case TFieldType::ftTime: return value.toTime().msecsSinceStartOfDay() / DayMilliseconds;
    default: {
        const QDateTime stamp = value.toDateTime();
        return double(epoch.daysTo(stamp.date())) + stamp.time().msecsSinceStartOfDay() / DayMilliseconds;
    }
    }
}

// A number the export-text handler wrote, in the C locale or the formats' locale.
std::optional<double> numberOf(const QString& text, const QLocale& locale)
{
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
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('n') || c == QLatin1Char('N')))
            c = QLatin1Char(c == QLatin1Char('n') ? 'm' : 'M');
    }
    return result;
}

} // namespace

TExcelOptions::TExcelOptions()
{
    m_rowHeaderFont.Bold = true;
}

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
    if (color != TExcelColor::eclDefault)
        m_rowHeaderFont.Color = colorOf(color);
}

QString TExcelOptions::ColorName(TExcelColor color)
{
    static const char* const Names[] = {"", "Black", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta", "White"};
    return QString::fromLatin1(Names[int(color)]);
}

TVExcelExport::TVExcelExport() = default;
TVExcelExport::~TVExcelExport() = default;

void TVExcelExport::record(quint16 type, const QByteArray& data)
{
    QByteArray bytes;
    bytes.reserve(4 + data.size());
    append16(bytes, type);
    append16(bytes, int(data.size()));
    bytes += data;
    m_output->WriteBytes(bytes);
}

void TVExcelExport::writePrologue()
{
    // BIFF2 worksheet: with it readers apply the formats of the cell styles.
    record(BofRecord, QByteArray("\x00\x00\x10\x00", 4));
    QByteArray codePage;
    append16(codePage, m_codePage.number);
    record(CodePageRecord, codePage);
    record(DimensionsRecord, QByteArray("\x00\x00\x04\x00\x00\x00\x0E\x00\x00\x00", 10));
    writeFonts();
    if (!m_options.PageHeader.isEmpty())
        record(HeaderRecord, shortText(m_codePage, m_options.PageHeader));
    if (!m_options.PageFooter.isEmpty())
        record(FooterRecord, shortText(m_codePage, m_options.PageFooter));
    writeFormats();
    writeStyles();
}

void TVExcelExport::writeFonts()
{
    const TExportFont plain;
    const TExportFont* const fonts[] = {&plain, &m_options.DefaultFont, &m_options.RowHeaderFont()};
    for (const TExportFont* font : fonts) {
        QByteArray data;
        append16(data, font->Size * 20);
        append16(data, (font->Bold ? 1 : 0) | (font->Italic ? 2 : 0) | (font->Underline ? 4 : 0) | (font->StrikeOut ? 8 : 0));
        data += shortText(m_codePage, font->Name);
        record(FontRecord, data);
    }
}

void TVExcelExport::writeFormats()
{
    QStringList patterns{QStringLiteral("General")};
    patterns += m_userPatterns;
    const TVFormats& formats = Formats();
    patterns << formats.IntegerFormat() << formats.FloatFormat() << spreadsheetDatePattern(formats.DateFormat())
             << spreadsheetDatePattern(formats.TimeFormat()) << spreadsheetDatePattern(formats.DateTimeFormat())
             << formats.CurrencyFormat();
    if (m_options.RowHeaderFontColor() != TExcelColor::eclDefault)
        patterns << QStringLiteral("[%1]General").arg(TExcelOptions::ColorName(m_options.RowHeaderFontColor()));
    for (const QString& pattern : std::as_const(patterns))
        record(FormatRecord, shortText(m_codePage, pattern));
}

void TVExcelExport::writeStyles()
{
    const auto style = [this](int font, int format) {
        const char data[4] = {char(font), 0, char(format + 64), 0};
        record(StyleRecord, QByteArray(data, 4));
    };
    const int users = int(m_userPatterns.size());
    style(1, 0);
    style(2, 0);
    for (int format = 1; format <= users + 6; ++format)
        style(1, format);
    if (m_options.RowHeaderFontColor() != TExcelColor::eclDefault)
        style(2, users + 7);
}

int TVExcelExport::cellStyle(CellKind kind) const
{
    const int users = int(m_userPatterns.size());
    switch (kind) {
    case CellKind::Integer: return users + 2;
    case CellKind::Float: return users + 3;
    case CellKind::Date: return users + 4;
    case CellKind::Time: return users + 5;
    case CellKind::DateTime: return users + 6;
    case CellKind::Currency: return users + 7;
    case CellKind::Text: break;
    }
    return 0;
}

int TVExcelExport::headerStyle() const
{
    return m_options.RowHeaderFontColor() != TExcelColor::eclDefault ? int(m_userPatterns.size()) + 8 : 1;
}

void TVExcelExport::writeLabel(int row, int column, int style, const QString& text)
{
    QByteArray data = cellStart(row, column, style);
    data += shortText(m_codePage, text);
    record(LabelRecord, data);
}

QByteArray TVExcelExport::cellStart(int row, int column, int style) const
{
    QByteArray data;
    append16(data, row);
    append16(data, column);
    data += char(64 + style);
    data += QByteArray(2, 0);
    return data;
}

void TVExcelExport::writeInteger(int row, int column, int style, quint16 value)
{
    QByteArray data = cellStart(row, column, style);
    append16(data, value);
    record(IntegerRecord, data);
}

void TVExcelExport::writeNumber(int row, int column, int style, double value)
{
    QByteArray data = cellStart(row, column, style);
    appendDouble(data, value);
    record(NumberRecord, data);
}

void TVExcelExport::writeCell(int row, int column, const Column& entry)
{
    const kito::TkitoField& field = *entry.field;
    const QVariant value = field.Value();
    CellKind kind = CellKind::Text;
    QString text;
    if (!value.isNull() && field.DataType() != TFieldType::ftBlob) {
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
        default: break;
        }
        if (field.DataType() == TFieldType::ftBoolean)
            text = value.toBool() ? Formats().BooleanTrue() : Formats().BooleanFalse();
        else
            text = kito::TkitoField::FormatValue(field.DataType(), value).trimmed().left(MaxTextBytes);
    }
    const QString typed = text;
    text = ApplyExportText(field, text);
    const int userStyle = entry.userFormat > 0 ? entry.userFormat + 1 : -1;
    const auto styleOf = [&](CellKind cell) { return userStyle >= 0 ? userStyle : cellStyle(cell); };
    if (kind == CellKind::Text) {
        writeLabel(row, column, styleOf(CellKind::Text), text);
        return;
    }
    std::optional<double> number;
    const bool dateKind = kind == CellKind::Date || kind == CellKind::Time || kind == CellKind::DateTime;
    if (text != typed)
        number = dateKind ? std::nullopt : numberOf(text, Formats().Locale());
    else if (dateKind)
        number = serialOf(field.DataType(), value);
    else if (field.DataType() == TFieldType::ftBCD) {
        const auto exact = fb::Numeric::fromString(value.toString());
        number = exact ? exact->toDouble() : value.toDouble();
    } else
        number = value.toDouble();
    if (!number) {
        // The handler made the text something else: it stays that text.
        writeLabel(row, column, styleOf(CellKind::Text), text);
        return;
    }
    if (kind == CellKind::Integer) {
        // Only 0 to 65535 fit an integer cell; other integers are numbers in the general style.
        const double integer = *number;
        if (integer >= 0 && integer <= 65535 && integer == std::floor(integer))
            writeInteger(row, column, styleOf(CellKind::Integer), quint16(integer));
        else
            writeNumber(row, column, userStyle >= 0 ? userStyle : 0, integer);
        return;
    }
    writeNumber(row, column, styleOf(kind), *number);
}

void TVExcelExport::writeColumnWidths(bool stopped)
{
    for (int column = 0; column < m_columns.size(); ++column) {
        const kito::TkitoField& field = *m_columns[column].field;
        const QString caption = Caption(field.Index());
        int width = int(caption.size());
        if (!stopped) {
            if (field.IsStringField() && field.Size() > 0)
                width = field.Size();
            else
                width = std::max(width, 12);
        }
        bool ok = false;
        const int chosen = LineValueFor(m_columnsWidth, DisplayName(field)).toInt(&ok);
        if (ok)
            width = chosen;
        width = std::clamp(width, 0, 255);
        QByteArray data(2, char(column));
        append16(data, width * 256);
        record(ColumnWidthRecord, data);
    }
}

void TVExcelExport::finish()
{
    record(EofRecord, {});
    const std::unique_ptr<TVExportStream> output = std::move(m_output);
    output->Close();
}

bool TVExcelExport::Execute()
{
    TVExport::Execute();
    m_codePage = SingleByteCodePage::FromName(CodePage());
    m_rowsLeftOut = 0;
    m_userPatterns.clear();
    m_columns.clear();
    const QList<kito::TkitoField*> fields = ExportedFieldList();
    m_columnsLeftOut = std::max(0, int(fields.size()) - (MaxColumn + 1));
    for (kito::TkitoField* field : fields.mid(0, MaxColumn + 1))
        m_columns.append({field, 0});
    // One format per user-format line naming an exported field, in line order.
    for (const QString& line : std::as_const(UserFormats())) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || m_userPatterns.size() >= MaxUserFormats)
            continue;
        const QString name = line.left(equals).trimmed();
        for (Column& column : m_columns) {
            if (column.userFormat == 0 && column.field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
                m_userPatterns << line.mid(equals + 1).trimmed();
                column.userFormat = int(m_userPatterns.size());
            }
        }
    }
    if (OnBeginExport)
        OnBeginExport();
    m_output = OpenOutput();
    writePrologue();

    int row = 0;
    for (const QString& line : std::as_const(Header())) {
        if (row <= MaxRow)
            writeLabel(row, 0, 0, line);
        ++row;
    }
    if (ColHeaders() && row <= MaxRow) {
        for (int column = 0; column < m_columns.size(); ++column)
            writeLabel(row, column, headerStyle(), Caption(m_columns[column].field->Index()));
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
            ++m_rowsLeftOut;
        }
        RaiseRecordExported(++record);
        if (StopRequested()) {
            AbortExport();
            ClearStop();
            return true;
        }
        dataset->Next();
    }
    for (const QString& line : std::as_const(Footer())) {
        if (row <= MaxRow)
            writeLabel(row, 0, 0, line);
        ++row;
    }
    writeColumnWidths(false);
    finish();
    if (OnEndExport)
        OnEndExport();
    ShowResult();
    return true;
}

void TVExcelExport::AbortExport()
{
    if (m_output) {
        writeColumnWidths(true);
        finish();
    }
    TVExport::AbortExport();
}

} // namespace data
