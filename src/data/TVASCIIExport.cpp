#include "TVASCIIExport.h"

#include "ExportError.h"
#include "TExportFont.h"
#include "TVExportStream.h"

#include "fb/Numeric.h"

#include <algorithm>

namespace data {

namespace {

using kito::TFieldType;

QString quoted(const QString& text)
{
    return TVExport::CsvCell(text, QChar(), true);
}

} // namespace

TVASCIIExport::TVASCIIExport()
{
    // A file for other programs: every value whole.
    Formats().SetStyle(TFormatStyle::Exact);
}
TVASCIIExport::~TVASCIIExport() = default;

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

QString TVASCIIExport::valueText(const kito::TkitoField& field, bool escape) const
{
    QString text;
    FormatFieldText(field, text);
    if (m_exportType == TASCIIExportType::etCSV) {
        // NULL is an empty cell and an empty text a quoted one, so that a reader tells them apart.
        if (field.IsStringField() && !field.IsNull())
            EscapeText(text, text);
        else
            text = csvCell(text);
    } else if (escape && field.IsStringField()) {
        EscapeText(text, text);
    }
    text = ApplyExportText(field, text);
    return m_exportType == TASCIIExportType::etCSV ? text : oneLine(text);
}

QString TVASCIIExport::difString(QString text) const
{
    return quoted(oneLine(text));
}

QString TVASCIIExport::sylkText(QString text) const
{
    return oneLine(text).replace(QLatin1Char(';'), QLatin1String(";;"));
}

QString TVASCIIExport::padded(const QString& text, int width) const
{
    return text.rightJustified(width + m_txtOptions.Spacing, QLatin1Char(' '));
}

QString TVASCIIExport::oneLine(QString text) const
{
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }))
        return text;
    // The measuring pass of a text table sees every value once more.
    if (m_phase == Phase::Body)
        ++m_lineBreaksJoined;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool TVASCIIExport::Write()
{
    m_phase = Phase::Preamble;
    m_lineBreaksJoined = 0;
    m_fields = ExportedFieldList();
    if (OnBeginExport)
        OnBeginExport();
    m_output = OpenOutput();
    const auto closeOutput = [this] {
        const std::unique_ptr<TVExportStream> output = std::move(m_output);
        output->Close();
    };
    writePreamble();
    if (m_exportType == TASCIIExportType::etDIF && !countDifRecords()) {
        closeOutput();
        return false;
    }
    writeCaptions();
    const bool complete = m_exportType == TASCIIExportType::etTxt ? writeTextTable() : writeRows();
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
        m_output->WriteLine(QStringLiteral("TUPLES"));
        break;
    case TASCIIExportType::etSYLK:
        m_output->WriteLine(QStringLiteral("ID;PVASCIIEXPORT"));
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
    m_phase = Phase::Body;
}

void TVASCIIExport::writeCaptions()
{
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
        for (int n = 0; n < m_fields.size(); ++n)
            m_output->WriteLine(QStringLiteral("C;X%1;Y1;K\"%2\"").arg(n + 1).arg(sylkText(Caption(m_fields[n]->Index()))));
        break;
    }
}

void TVASCIIExport::setUpWidths()
{
    kito::TkitoDataSet* dataset = Dataset();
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
    int sylkRow = ColHeaders() ? 2 : 1;
    QString line;
    while (!dataset->Eof()) {
        ++record;
        line.resize(0);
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
                m_output->WriteLine(QStringLiteral("C;X%1;Y%2;K\"%3\"").arg(n + 1).arg(sylkRow)
                                        .arg(sylkText(valueText(field, true))));
                break;
            case TASCIIExportType::etTxt:
                break;
            }
        }
        if (m_exportType == TASCIIExportType::etCSV)
            m_output->WriteLine(line);
        RaiseRecordExported(record);
        if (stoppedAfterRecord())
            return false;
        dataset->Next();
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
        const QString text = oneLine(ApplyExportText(field, ExactNumberText(field.DataType(), field.Value())));
        // A reader takes a DIF number as a double: a BIGINT or exact number a double cannot hold
        // goes as text, every digit kept.
        const bool exactKind = field.DataType() == kito::TFieldType::ftLargeint || field.DataType() == kito::TFieldType::ftBCD;
        const auto exact = exactKind ? fb::Numeric::fromString(text) : std::nullopt;
        if (exact && !SheetHoldsExactly(*exact)) {
            m_output->WriteLine(QStringLiteral("1,0"));
            m_output->WriteLine(difString(text));
            return;
        }
        m_output->WriteLine(QStringLiteral("0,") + text);
        m_output->WriteLine(QStringLiteral("V"));
    } else {
        m_output->WriteLine(QStringLiteral("1,0"));
        m_output->WriteLine(difString(valueText(field, true)));
    }
}

bool TVASCIIExport::measureWidths()
{
    kito::TkitoDataSet* dataset = Dataset();
    dataset->First();
    qint64 record = 0;
    while (!dataset->Eof()) {
        ++record;
        for (const kito::TkitoField* field : std::as_const(m_fields)) {
            const int length = int(valueText(*field, true).size());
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
    if (m_widths.contains(0) && !measureWidths())
        return false;
    m_phase = Phase::Body;
    kito::TkitoDataSet* dataset = Dataset();
    dataset->First();
    if (ColHeaders()) {
        QString line;
        for (const kito::TkitoField* field : std::as_const(m_fields)) {
            const QString caption = oneLine(Caption(field->Index()));
            int& width = m_widths[field->Index()];
            width = std::max(width, int(caption.size()));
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
