#include "TVClipboardExport.h"

#include "kito/TextUtils.h"

#include <QScopeGuard>

namespace data {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

} // namespace

TVClipboardExport::TVClipboardExport()
{
    SetFileName(QStringLiteral("Clipboard"));
    // Pasted into other programs: every value whole.
    Formats().SetStyle(TFormatStyle::Exact);
}

TVClipboardExport::~TVClipboardExport() = default;

QString TVClipboardExport::cellText(const kito::TkitoField& field) const
{
    QString text;
    FormatFieldText(field, text);
    text = ApplyExportText(field, text);
    // The fixed layout is read as the grid shows it: a line break or tab is shown, not obeyed,
    // and NULL as the grid's text for it.
    if (m_exportType != TExportType::etSeparated)
        return field.IsNull() ? m_nullText : kito::VisibleControlCharacters(text);
    // A separator, a tab, a quote or a line break inside a value would split it when pasted; an
    // empty value is quoted, so that it stays apart from NULL.
    return CsvCell(text, m_separator, text.contains(QLatin1Char('\t')) || (text.isEmpty() && !field.IsNull()));
}

void TVClipboardExport::publish()
{
    if (SetClipboardText)
        SetClipboardText(m_text);
}

bool TVClipboardExport::Write()
{
    // The base checks want a file name; the clipboard has none.
    SetFileName(QStringLiteral("Dummy"));
    m_fields = ExportedFieldList();
    m_text.clear();
    m_stopped = false;
    if (OnBeginExport)
        OnBeginExport();
    if (!Title().isEmpty())
        m_text += Title() + LineEnd;
    if (!Header().isEmpty()) {
        for (const QString& line : std::as_const(Header()))
            m_text += line + LineEnd;
        m_text += LineEnd;
    }
    if (m_exportType == TExportType::etSeparated) {
        writeSeparated();
    } else {
        bool stopped = false;
        const qint64 records = measureWidths(stopped);
        writeFixed(records);
        m_stopped = stopped;
    }
    if (m_stopped) {
        // The records done so far stay on the clipboard, without the footer.
        publish();
        AbortExport();
        ClearStop();
        return false;
    }
    for (const QString& line : std::as_const(Footer()))
        m_text += line + LineEnd;
    publish();
    return true;
}

void TVClipboardExport::writeSeparated()
{
    const QString separator(m_separator);
    if (ColHeaders()) {
        QStringList captions;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            captions << CsvCell(Caption(field->Index()), m_separator);
        m_text += captions.join(separator) + LineEnd;
    }
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    QStringList cells;
    while (!dataset->Eof()) {
        cells.clear();
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << cellText(*field);
        m_text += cells.join(separator) + LineEnd;
        RaiseRecordExported(++record);
        if (StopRequested()) {
            m_stopped = true;
            return;
        }
        dataset->Next();
    }
}

qint64 TVClipboardExport::measureWidths(bool& stopped)
{
    m_widths.clear();
    for (const kito::TkitoField* field : std::as_const(m_fields))
        m_widths << (ColHeaders() ? ColumnCount(kito::VisibleControlCharacters(Caption(field->Index()))) : 0);
    // The writing pass counts what the texts leave out.
    SetMeasuring(true);
    const auto counting = qScopeGuard([this] { SetMeasuring(false); });
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    while (!dataset->Eof()) {
        for (int index = 0; index < m_fields.size(); ++index)
            m_widths[index] = std::max(m_widths[index], ColumnCount(cellText(*m_fields[index])));
        ++record;
        if (OnRecordFetched)
            OnRecordFetched(record);
        if (StopRequested()) {
            stopped = true;
            break;
        }
        dataset->Next();
    }
    for (int& width : m_widths)
        width += m_spacing;
    return record;
}

void TVClipboardExport::appendFixedLine(const QStringList& cells)
{
    for (int index = 0; index < cells.size(); ++index)
        m_text += AlignedRight(cells[index], m_widths[index]);
    m_text += LineEnd;
}

void TVClipboardExport::writeFixed(qint64 records)
{
    if (ColHeaders()) {
        QStringList captions;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            captions << kito::VisibleControlCharacters(Caption(field->Index()));
        appendFixedLine(captions);
    }
    kito::TkitoDataSet* dataset = Dataset();
    dataset->First();
    QStringList cells;
    for (qint64 record = 1; record <= records && !dataset->Eof(); ++record) {
        cells.clear();
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << cellText(*field);
        appendFixedLine(cells);
        RaiseRecordExported(record);
        dataset->Next();
    }
}

} // namespace data
