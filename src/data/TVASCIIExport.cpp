/*
 * Turns the current dataset into one of four line-based files, chosen by m_exportType. Write()
 * drives a run: it resets the counters, opens the output, then writes preamble, captions, rows and
 * trailer in that order, with a counting pass for DIF and sometimes a measuring pass for the text
 * table in between. The passes share the open stream, the field list, the column widths and
 * m_phase, which tells the const text helpers whether a value is really being written and so may
 * be counted as altered. Values reach the file through valueText for CSV, text tables and DIF
 * texts, and through sylkCell for SYLK; DIF numbers take a route of their own. A stop requested
 * during a pass is honoured after the current record: stoppedAfterRecord closes the format through
 * AbortExport, and the pass returns false so that Write() adds no second trailer.
 */
#include "TVASCIIExport.h"

#include "ExportError.h"
#include "TExportFont.h"
#include "TVExportStream.h"

#include "fb/Numeric.h"
#include "fb/TimeOfDay.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <optional>

namespace data {

namespace {

using kito::TFieldType;

// For cells that need quotes whatever they hold: empty CSV values, CSV texts under
// m_csvQuoteStrings and DIF strings. No separator is passed, since the quotes do not depend on one
// here.
QString quoted(const QString& text)
{
    return TVExport::CsvCell(text, QChar(), true);
}

// The cell formats a SYLK file declares (P records), by their index.
enum SylkPicture { SylkDate, SylkTime, SylkTimeFraction, SylkDateTime, SylkDateTimeFraction };

// The line break of a text in a SYLK cell, as spreadsheets write and read it.
const QLatin1String SylkLineBreak("\x1b :");

// A sheet's serial of the day and time in the shortest text that reads back as it.
std::optional<QString> sylkSerial(qint64 days, const fb::TimeOfDay& time)
{
    // A day and time without a serial gives nullopt, which typedSylkCell answers with the text
    // cell.
    const auto serial = TVExport::SheetSerial(days, time);
    return serial ? std::optional(TVExport::ExactNumberText(*serial)) : std::nullopt;
}

} // namespace

TVASCIIExport::TVASCIIExport()
{
    // A file for other programs: every value whole.
    Formats().SetStyle(TFormatStyle::Exact);
}
TVASCIIExport::~TVASCIIExport() = default;

// text and result may be the same string, as in valueText, so each branch must finish reading text
// before it assigns result.
void TVASCIIExport::EscapeText(const QString& text, QString& result) const
{
    if (m_exportType == TASCIIExportType::etCSV && m_csvQuoteStrings)
        result = quoted(text);
    else if (m_exportType == TASCIIExportType::etCSV)
        result = csvCell(text);
    else
        result = text;
}

QString TVASCIIExport::csvCell(const QString& text) const
{
    return CsvCell(text, m_csvComma);
}

// Formats the value, quotes it for CSV, hands it to the export's text handler and last makes it
// fit the format. For CSV the escape argument has no effect, since that branch decides on quotes
// by the value alone.
QString TVASCIIExport::valueText(const kito::TkitoField& field, bool escape) const
{
    QString text;
    FormatFieldText(field, text);
    if (m_exportType == TASCIIExportType::etCSV) {
        // NULL is an empty cell and an empty value (a text, a text or binary BLOB) a quoted one,
        // so that a reader tells them apart.
        const bool isText = field.IsStringField() || field.DataType() == TFieldType::ftMemo;
        if (field.IsNull())
            text = csvCell(text);
        else if (text.isEmpty())
            text = quoted(text);
        else if (isText)
            EscapeText(text, text);
        else
            text = csvCell(text);
    } else if (escape && field.IsStringField()) {
        EscapeText(text, text);
    }
    // The handler comes after the quoting, so in CSV it is given the finished cell, quotes
    // included.
    text = ApplyExportText(field, text);
    if (m_exportType == TASCIIExportType::etCSV)
        return text;
    // Line breaks must go before tableCell looks at the ends: "a\n" becomes "a " and is counted
    // both as a joined line and as an edge blank. CSV returned earlier because its quotes let a
    // cell keep its line breaks.
    return m_exportType == TASCIIExportType::etTxt ? tableCell(oneLine(text)) : oneLine(text);
}

QString TVASCIIExport::tableCell(QString text) const
{
    // The measuring pass of a text table sees every value once more.
    const bool count = m_phase == Phase::Body;
    // The counters count values, not characters, so a text with three tabs adds one. Replacing
    // tabs before the test below means that "\tx" turns into " x" and also counts as a value with
    // an edge blank.
    if (text.contains(QLatin1Char('\t'))) {
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (count)
            ++m_tabsAsBlanks;
    }
    if (count && (text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '))))
        ++m_edgeBlanks;
    return text;
}

namespace {

// A DIF number with no decimal separator: its digits whole and a power of ten ("15E-1" for 1.5,
// "-1E-4" for -0.0001). A spreadsheet reads a decimal separator in its own locale's way
// (LibreOffice in a German locale takes "1.5" for an error, in an English one "1,5"), while this
// form it reads as the same number in every locale. Whole numbers stay as they are.
QString difNumber(const QString& text)
{
    // The groups are sign, whole digits, decimals and exponent. All are optional, so an empty
    // text, "-" or "." matches too; the length test below returns those unchanged, as it does
    // whatever is no number.
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return text;
    const QString sign = match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    QString digits = match.captured(2) + match.captured(3);
    // Joining whole digits and decimals moves the point to the right end, so the exponent drops by
    // the number of decimals. "1.5" gives digits "15" and exponent -1; "2.5E3" gives "25" and 3 -
    // 1 = 2. A missing exponent reads as 0.
    qint64 exponent = match.captured(4).toLongLong() - match.capturedLength(3);
    qsizetype first = 0;
    // Stops before the last digit so that a zero keeps one: "0.00" has the digits "000" and ends
    // as "0", which returns below without an exponent.
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    digits.remove(0, first);
    if (digits == QLatin1String("0"))
        return sign + digits;
    // Trailing zeros are dropped only as long as they cancel decimals: "2.50" goes from "250" and
    // -2 to "25" and -1, and "10.0" from "100" and -1 to "10" and 0. A whole "100" starts at
    // exponent 0 and keeps its zeros.
    while (exponent < 0 && digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    if (exponent == 0)
        return sign + digits;
    return sign + digits + QLatin1Char('E') + QString::number(exponent);
}

} // namespace

// DIF captions are written when m_phase is already Body, so it is the count argument, false for
// title and captions, that keeps them out of m_valuesNotExact.
QString TVASCIIExport::difString(const QString& text, bool count) const
{
    bool changed = false;
    const QString kept = keptInCodePage(oneLine(text), changed);
    if (changed && count && m_phase == Phase::Body)
        ++m_valuesNotExact;
    return quoted(kept);
}

// Sets changed to true but never back to false, so sylkText can pass in a flag that already
// records its own replacements.
QString TVASCIIExport::keptInCodePage(const QString& text, bool& changed) const
{
    // An empty m_textCodePage stands for a Unicode file, which needs no check. Pure ASCII text
    // skips the conversion as well.
    if (m_textCodePage.isEmpty() || std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; }))
        return text;
    const QByteArray name = m_textCodePage.toLatin1();
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    // Comparing the text after a round trip also finds a character that was encoded as a different
    // one, not just one that failed. A text that survives whole skips the slower walk below.
    if (QString(decoder.decode(encoder.encode(text))) == text)
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A surrogate pair is tested as one character; split in two, neither half could be
        // encoded, and a lost character would leave two question marks instead of one.
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(at, length);
        at += length - 1;
        QStringEncoder one(name.constData(), QStringConverter::Flag::Stateless);
        QStringDecoder back(name.constData(), QStringConverter::Flag::Stateless);
        if (QString(back.decode(one.encode(character))) == character) {
            kept += character;
        } else {
            kept += QLatin1Char('?');
            changed = true;
        }
    }
    return kept;
}

QString TVASCIIExport::sylkText(const QString& text, bool count) const
{
    // A cell's text goes as it stands but for its line breaks and doubled semicolons; what a
    // reader cannot take back (a CR, another control character, a character the file's code
    // page lacks) is left out or written as "?", and the value counted.
    QString result;
    result.reserve(text.size() + 8);
    bool changed = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char(';')) {
            result += QLatin1String(";;");
        } else if (c == QLatin1Char('\n')) {
            result += SylkLineBreak;
        } else if (c == QLatin1Char('\r')) {
            // In a CR LF pair the CR is dropped and the LF, next in the loop, writes the break, so
            // "a\r\nb" gets one break and not two. A lone CR writes the break itself. Both count
            // as changed, since the CR does not come back.
            changed = true;
            if (at + 1 >= text.size() || text[at + 1] != QLatin1Char('\n'))
                result += SylkLineBreak;
        } else if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            changed = true;
            result += QLatin1Char('?');
        } else {
            result += c;
        }
    }
    // Runs on the finished text; the sequences added above are ASCII and pass through unaltered.
    // Both kinds of loss share one flag, so a value is counted once however many characters it
    // loses.
    result = keptInCodePage(result, changed);
    if (changed && count && m_phase == Phase::Body)
        ++m_valuesNotExact;
    return result;
}

QString TVASCIIExport::sylkCell(const kito::TkitoField& field) const
{
    // Numbers, dates and times are typed cells a sheet computes with; a value a number cell
    // cannot hold whole (more digits than a sheet keeps, a date before 1 March 1900, whose
    // serial is not the calendar's there, a late timestamp's ten-thousandths), a number in a user's format and whatever the text
    // handler made of a value are text.
    bool shortened = false;
    const QString formatted = FieldText(field, &shortened);
    const QString text = ApplyExportText(field, formatted);
    const QString textCell = QLatin1Char('"') + sylkText(text, true) + QLatin1Char('"');
    // textCell is built first because it is the fallback for whatever cannot be typed. It starts
    // with a quote, which a typed cell does not, so comparing the two below tells which one was
    // chosen.
    const QString cell = typedSylkCell(field, formatted, text, textCell);
    // A typed cell keeps the value whole; a text keeps what its pattern shows.
    if (shortened && cell == textCell)
        NoteShortenedValue(field);
    return cell;
}

// Returns a bare number, a picture index with a serial, or textCell itself. The number is typed
// only if the displayed text equals its exact form, so a format such as one with thousands
// separators keeps its look as text.
QString TVASCIIExport::typedSylkCell(const kito::TkitoField& field, const QString& formatted, const QString& text,
                                     const QString& textCell) const
{
    const QVariant value = field.Value();
    if (text != formatted)
        return textCell;
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: {
        const fb::ParameterValue number = ExactValueOf(field);
        const QString exact = ExactNumberText(number);
        if (exact != text)
            return textCell;
        // The limit is tested only where ExactNumberOf yields a number; without one, the exact
        // text goes out as a number cell.
        const auto whole = ExactNumberOf(number);
        if (whole && !SheetHoldsExactly(*whole))
            return textCell;
        return exact;
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
        const QDate date = field.DataType() == TFieldType::ftDate ? value.toDate() : value.toDateTime().date();
        // Serials count days from 30 December 1899, which makes 1 March 1900 day 61. Sheets that
        // start with 1 January 1900 as day 1 and include a 29 February 1900 reach 61 on the same
        // day, so the two counts agree from there on.
        if (date < QDate(1900, 3, 1))
            return textCell;
        fb::TimeOfDay time;
        if (field.DataType() == TFieldType::ftDateTime) {
            if (const auto precise = fb::TimeOfDay::fromString(ExactTimeOf(field)))
                time = *precise;
        }
        // The fraction picture is used only if the value has ten-thousandths, so whole seconds
        // show no ".0000".
        const int picture = field.DataType() == TFieldType::ftDate ? SylkDate
                            : time.tenThousandths() ? SylkDateTimeFraction : SylkDateTime;
        const auto serial = sylkSerial(QDate(1899, 12, 30).daysTo(date), time);
        // The line feed separates the two parts for writeSylkCell: the date 1 March 1900 gives
        // picture 0, a line feed and 61.
        return serial ? QStringLiteral("%1\n%2").arg(picture).arg(*serial) : textCell;
    }
    case TFieldType::ftTime: {
        const auto time = fb::TimeOfDay::fromString(ExactTimeOf(field));
        if (!time)
            return textCell;
        // Day 0 leaves just the time's share of a day, so noon is 0.5.
        const auto serial = sylkSerial(0, *time);
        return serial ? QStringLiteral("%1\n%2").arg(time->tenThousandths() ? SylkTimeFraction : SylkTime).arg(*serial) : textCell;
    }
    default:
        return textCell;
    }
}

void TVASCIIExport::writeSylkCell(int column, qint64 row, const kito::TkitoField& field)
{
    // NULL is an empty cell.
    if (field.IsNull())
        return;
    const QString cell = sylkCell(field);
    // A line feed marks a cell with a picture; sylkText has replaced those inside texts, and the
    // test for a leading quote keeps text cells out as well. Picture 0 with serial 61 in column 2,
    // row 3 becomes "F;P0;FG0G;X2;Y3" followed by "C;X2;Y3;K61".
    const qsizetype newline = cell.indexOf(QLatin1Char('\n'));
    if (newline > 0 && !cell.startsWith(QLatin1Char('"'))) {
        m_output->WriteLine(QStringLiteral("F;P%1;FG0G;X%2;Y%3").arg(cell.left(newline)).arg(column).arg(row));
        m_output->WriteLine(QStringLiteral("C;X%1;Y%2;K%3").arg(column).arg(row).arg(cell.mid(newline + 1)));
        return;
    }
    m_output->WriteLine(QStringLiteral("C;X%1;Y%2;K%3").arg(column).arg(row).arg(cell));
}

// Widths in m_widths leave out the spacing, which is added here: width 5 with Spacing 1 takes 6
// columns. Captions and values must both pass through here to line up.
QString TVASCIIExport::padded(const QString& text, int width) const
{
    return AlignedRight(text, width + m_txtOptions.Spacing);
}

QString TVASCIIExport::oneLine(QString text) const
{
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }))
        return text;
    // The measuring pass of a text table sees every value once more.
    if (m_phase == Phase::Body)
        ++m_lineBreaksJoined;
    // The pair has to go first; replaced one by one, its CR and LF would leave two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool TVASCIIExport::Write()
{
    m_phase = Phase::Preamble;
    m_lineBreaksJoined = 0;
    m_valuesNotExact = 0;
    m_tabsAsBlanks = 0;
    m_edgeBlanks = 0;
    const bool marked = m_exportType == TASCIIExportType::etCSV || m_exportType == TASCIIExportType::etTxt;
    // Checked before the output is opened, so a refused export writes nothing.
    if (marked && m_exportType == TASCIIExportType::etCSV && m_decimalMark == m_csvComma)
        throw ExportError(QStringLiteral("The decimal mark \"%1\" is the CSV file's field separator: a reader could not "
                                         "tell a number's decimals from the next field. Choose another decimal mark.")
                              .arg(m_decimalMark));
    // DIF and SYLK write numbers in forms of their own.
    SetWholeNumberMark(marked ? m_decimalMark : QLatin1Char('.'));
    // Unicode files hold every character.
    m_textCodePage = CodePage().startsWith(QLatin1String("UTF"), Qt::CaseInsensitive) ? QString() : CodePage();
    // Taken before OnBeginExport runs and not again during the run, so the columns are already
    // settled when the handler is called.
    m_fields = ExportedFieldList();
    if (OnBeginExport)
        OnBeginExport();
    m_output = OpenOutput();
    const auto closeOutput = [this] {
        // Moving the stream out first leaves m_output empty even if Close() throws, and the local
        // owner then frees the stream.
        const std::unique_ptr<TVExportStream> output = std::move(m_output);
        output->Close();
    };
    writePreamble();
    // DIF states its record count ahead of the data, so the records are walked once before the
    // first is written. After a stop in that walk the end mark is already in the file, and only
    // the closing is left.
    if (m_exportType == TASCIIExportType::etDIF && !countDifRecords()) {
        closeOutput();
        return false;
    }
    writeCaptions();
    const bool complete = m_exportType == TASCIIExportType::etTxt ? writeTextTable() : writeRows();
    // After a stop AbortExport has already written the trailer where one is due; writing it here
    // too would end the file twice.
    if (complete)
        writeTrailer();
    closeOutput();
    return complete;
}

void TVASCIIExport::writePreamble()
{
    switch (m_exportType) {
    case TASCIIExportType::etTxt:
        if (!Title().isEmpty()) {
            m_output->WriteLine(Title());
            m_output->WriteLine(QString(80, QLatin1Char('-')));
            m_output->WriteLine();
        }
        for (const QString& line : std::as_const(Header()))
            m_output->WriteLine(line);
        break;
    case TASCIIExportType::etCSV:
        break;
    case TASCIIExportType::etDIF:
        m_output->WriteLine(QStringLiteral("TABLE"));
        m_output->WriteLine(QStringLiteral("0,1"));
        m_output->WriteLine(difString(Title()));
        m_output->WriteLine(QStringLiteral("VECTORS"));
        m_output->WriteLine(QStringLiteral("0,%1").arg(m_fields.size()));
        m_output->WriteLine(QStringLiteral("\"\""));
        // Left open on purpose: writeDifCountTrailer adds the count line that belongs to this
        // header item, once it is known.
        m_output->WriteLine(QStringLiteral("TUPLES"));
        break;
    case TASCIIExportType::etSYLK:
        m_output->WriteLine(QStringLiteral("ID;PVASCIIEXPORT"));
        // The pictures of SylkPicture, in its order.
        for (const char* picture : {"yyyy\\-mm\\-dd", "hh:mm:ss", "hh:mm:ss.0000", "yyyy\\-mm\\-dd\\ hh:mm:ss",
                                    "yyyy\\-mm\\-dd\\ hh:mm:ss.0000"})
            m_output->WriteLine(QStringLiteral("P;P") + QLatin1String(picture));
        break;
    }
}

bool TVASCIIExport::countDifRecords()
{
    m_phase = Phase::Counting;
    kito::TkitoDataSet* dataset = Dataset();
    qint64 records = 0;
    while (!dataset->Eof()) {
        ++records;
        if (OnRecordFetched)
            OnRecordFetched(records);
        // The partial count is not used: AbortExport, called in here, completes the header with 0
        // records and adds the end mark.
        if (stoppedAfterRecord())
            return false;
        dataset->Next();
    }
    writeDifCountTrailer(records);
    return true;
}

void TVASCIIExport::writeDifCountTrailer(qint64 records)
{
    m_output->WriteLine(QStringLiteral("0,%1").arg(records));
    m_output->WriteLine(QStringLiteral("\"\""));
    m_output->WriteLine(QStringLiteral("DATA"));
    m_output->WriteLine(QStringLiteral("0,0"));
    m_output->WriteLine(QStringLiteral("\"\""));
    // From here on a stop finds the header complete, and AbortExport adds just the end mark.
    m_phase = Phase::Body;
}

void TVASCIIExport::writeCaptions()
{
    // Must come before the test for headings, since the rows need widths even without them. The
    // text table's captions are written later by writeTextTable, when the widths are final.
    if (m_exportType == TASCIIExportType::etTxt)
        setUpWidths();
    if (!ColHeaders())
        return;
    switch (m_exportType) {
    case TASCIIExportType::etTxt:
        break;
    case TASCIIExportType::etCSV: {
        QStringList cells;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << csvCell(Caption(field->Index()));
        m_output->WriteLine(cells.join(m_csvComma));
        break;
    }
    case TASCIIExportType::etDIF:
        // Without fields no tuple is begun, which matches writeRows, where the first field starts
        // the tuple.
        if (!m_fields.isEmpty()) {
            m_output->WriteLine(QStringLiteral("-1,0"));
            m_output->WriteLine(QStringLiteral("BOT"));
        }
        for (const kito::TkitoField* field : std::as_const(m_fields)) {
            m_output->WriteLine(QStringLiteral("1,0"));
            m_output->WriteLine(difString(Caption(field->Index())));
        }
        break;
    case TASCIIExportType::etSYLK:
        // Columns count from 1 by their place in the export, not by the dataset's field index. Row
        // 1 belongs to the captions, so writeRows begins the data at row 2 when there are any.
        for (int n = 0; n < m_fields.size(); ++n)
            m_output->WriteLine(QStringLiteral("C;X%1;Y1;K\"%2\"").arg(n + 1).arg(sylkText(Caption(m_fields[n]->Index()), false)));
        break;
    }
}

void TVASCIIExport::setUpWidths()
{
    kito::TkitoDataSet* dataset = Dataset();
    // Width 0 means "not known yet" and makes writeTextTable run the measuring pass. With AutoCalc
    // all widths stay 0; otherwise string fields get their declared size and the others wait for a
    // ColumnsWidth line.
    m_widths = TIntegerList(dataset->FieldCount(), 0);
    if (m_txtOptions.AutoCalc)
        return;
    for (int index = 0; index < dataset->FieldCount(); ++index) {
        if (dataset->Field(index)->IsStringField())
            m_widths[index] = dataset->Field(index)->Size();
    }
    for (const kito::TkitoField* field : std::as_const(m_fields)) {
        for (const QString& line : std::as_const(m_txtOptions.ColumnsWidth)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            const QString name = line.left(equals).trimmed();
            // A line may name the field by caption or by field name, in any case, with blanks
            // around either part: " City = 12 " sets 12 for City. If several lines match, the last
            // with a valid whole number wins; one without is passed over.
            if (name.compare(Caption(field->Index()), Qt::CaseInsensitive) != 0
                && name.compare(field->FieldName(), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const int width = line.mid(equals + 1).trimmed().toInt(&ok);
            if (ok)
                m_widths[field->Index()] = width;
        }
    }
}

// Needs m_output still open, because AbortExport may write the trailer. The request is cleared
// afterwards, and a caller that gets true must return without writing more.
bool TVASCIIExport::stoppedAfterRecord()
{
    if (!StopRequested())
        return false;
    AbortExport();
    ClearStop();
    return true;
}

bool TVASCIIExport::writeRows()
{
    m_phase = Phase::Body;
    kito::TkitoDataSet* dataset = Dataset();
    dataset->First();
    qint64 record = 0;
    qint64 sylkRow = ColHeaders() ? 2 : 1;
    QString line;
    while (!dataset->Eof()) {
        ++record;
        line.resize(0);
        // CSV gathers its cells in line and writes them after the loop, while DIF and SYLK write
        // their records field by field.
        for (int n = 0; n < m_fields.size(); ++n) {
            const kito::TkitoField& field = *m_fields[n];
            switch (m_exportType) {
            case TASCIIExportType::etCSV:
                if (n > 0)
                    line += m_csvComma;
                line += valueText(field, true);
                break;
            case TASCIIExportType::etDIF:
                if (n == 0) {
                    m_output->WriteLine(QStringLiteral("-1,0"));
                    m_output->WriteLine(QStringLiteral("BOT"));
                }
                writeDifValue(field);
                break;
            case TASCIIExportType::etSYLK:
                writeSylkCell(n + 1, sylkRow, field);
                break;
            case TASCIIExportType::etTxt:
                break;
            }
        }
        if (m_exportType == TASCIIExportType::etCSV)
            m_output->WriteLine(line);
        // Raised before the stop test, so a record already in the file is reported even if it is
        // the last, and a stop requested by the handler takes effect at once.
        RaiseRecordExported(record);
        if (stoppedAfterRecord())
            return false;
        dataset->Next();
        // Advances for a record of NULLs too, which writes no cell, so later records keep their
        // rows.
        ++sylkRow;
    }
    return true;
}

void TVASCIIExport::writeDifValue(const kito::TkitoField& field)
{
    if (field.IsNull()) {
        m_output->WriteLine(QStringLiteral("1,0"));
        m_output->WriteLine(QStringLiteral("\"\""));
    } else if (IsNumericFieldType(field.DataType())) {
        const fb::ParameterValue number = ExactValueOf(field);
        const QString exactText = ExactNumberText(number);
        const QString text = oneLine(ApplyExportText(field, exactText));
        // A reader takes a DIF number as a double: a BIGINT or exact number a double cannot hold
        // goes as text, every digit kept (a text the export's handler gave is read as written).
        const bool exactKind = field.DataType() == kito::TFieldType::ftLargeint || field.DataType() == kito::TFieldType::ftBCD;
        // Untouched text is judged by the field's own number. Text from the handler is parsed for
        // BIGINT and BCD fields and left unjudged for the rest. For example 9007199254740993,
        // which is 2^53 + 1, has no exact double and goes out as a quoted string.
        const auto exact = text == exactText ? ExactNumberOf(number)
                         : exactKind         ? fb::Numeric::fromString(text)
                                             : std::nullopt;
        if (exact && !SheetHoldsExactly(*exact)) {
            m_output->WriteLine(QStringLiteral("1,0"));
            m_output->WriteLine(difString(text, true));
            return;
        }
        // The field's own number is rewritten without a decimal separator, so 1.5 is written as
        // "0,15E-1"; handler text follows the "0," unaltered.
        m_output->WriteLine(QStringLiteral("0,") + (text == exactText ? difNumber(text) : text));
        m_output->WriteLine(QStringLiteral("V"));
    } else {
        m_output->WriteLine(QStringLiteral("1,0"));
        // valueText has already joined the lines, so difString finds no break left and the value
        // is not counted twice.
        m_output->WriteLine(difString(valueText(field, true), true));
    }
}

// Runs before m_phase becomes Body, which keeps the counters still during this pass. Widths are
// only ever raised, so a width from setUpWidths acts as a minimum here.
bool TVASCIIExport::measureWidths()
{
    // The writing pass counts what the texts leave out.
    SetMeasuring(true);
    // Restores normal mode on each way out, including a stop or an exception from a handler.
    const auto counting = qScopeGuard([this] { SetMeasuring(false); });
    kito::TkitoDataSet* dataset = Dataset();
    dataset->First();
    qint64 record = 0;
    while (!dataset->Eof()) {
        ++record;
        for (const kito::TkitoField* field : std::as_const(m_fields)) {
            const int length = ColumnCount(valueText(*field, true));
            if (length > m_widths[field->Index()])
                m_widths[field->Index()] = length;
        }
        if (OnRecordFetched)
            OnRecordFetched(record);
        if (stoppedAfterRecord())
            return false;
        dataset->Next();
    }
    return true;
}

bool TVASCIIExport::writeTextTable()
{
    // One field with width 0 is enough to measure all exported fields, and since m_widths covers
    // the whole dataset, a field that is not exported can cause it too.
    if (m_widths.contains(0) && !measureWidths())
        return false;
    m_phase = Phase::Body;
    kito::TkitoDataSet* dataset = Dataset();
    // The measuring pass leaves the dataset at its end, so the writing pass has to go back to the
    // start.
    dataset->First();
    if (ColHeaders()) {
        QString line;
        for (const kito::TkitoField* field : std::as_const(m_fields)) {
            const QString caption = oneLine(Caption(field->Index()));
            // A reference, so the width widened for a long caption is stored and the rows below
            // use it as well.
            int& width = m_widths[field->Index()];
            width = std::max(width, ColumnCount(caption));
            line += padded(caption, width);
        }
        m_output->WriteLine(line);
        m_output->WriteLine();
    }
    qint64 record = 0;
    while (!dataset->Eof()) {
        ++record;
        QString line;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            line += padded(valueText(*field, false), m_widths[field->Index()]);
        m_output->WriteLine(line);
        RaiseRecordExported(record);
        if (stoppedAfterRecord())
            return false;
        dataset->Next();
    }
    return true;
}

// Called at most once per run from this class's own flow: by Write() after a complete export or by
// AbortExport after a stop. CSV has nothing to close.
void TVASCIIExport::writeTrailer()
{
    switch (m_exportType) {
    case TASCIIExportType::etTxt:
        m_output->WriteLine();
        for (const QString& line : std::as_const(Footer()))
            m_output->WriteLine(line);
        break;
    case TASCIIExportType::etCSV:
        break;
    case TASCIIExportType::etDIF:
        m_output->WriteLine(QStringLiteral("-1,0"));
        m_output->WriteLine(QStringLiteral("EOD"));
        break;
    case TASCIIExportType::etSYLK:
        m_output->WriteLine(QStringLiteral("E"));
        break;
    }
}

void TVASCIIExport::AbortExport()
{
    // A reader wants the DIF header whole before the end mark; a text table stopped while
    // measuring has no table to close.
    if (m_exportType == TASCIIExportType::etDIF && m_phase == Phase::Counting)
        writeDifCountTrailer(0);
    if (m_exportType != TASCIIExportType::etTxt || m_phase == Phase::Body)
        writeTrailer();
    TVExport::AbortExport();
}

} // namespace data
