/*
 * Turns the dataset into one RTF table. Write opens the output, emits the header, font table and
 * color table, then the header lines, one row definition, the caption row and a row per record.
 * The TRTF writer in m_rtf lives from that opening until writeDocumentEnd, and the helpers that
 * write go through it, so they work only within that span. Column edges, captions and cell texts
 * all follow the order of m_fields; a change to it during a run would put values under other
 * captions. A normal end and a stop both finish the document through writeDocumentEnd.
 */
#include "TVRTFExport.h"

#include "TRTF.h"

#include <algorithm>

namespace data {

namespace {

QString alignCode(TRTFAlign align)
{
    switch (align) {
    case TRTFAlign::Left: return QStringLiteral("\\ql");
    case TRTFAlign::Right: return QStringLiteral("\\qr");
    case TRTFAlign::Center: return QStringLiteral("\\qc");
    case TRTFAlign::None: break;
    }
    return {};
}

// A style is on when either font has it, so a cell's own font can add to the default font's styles
// but not take one away. A bold default and an italic cell font, for example, give "\b\i". With no
// style the result is empty, which cell() relies on to decide about its separating blank.
QString styleCodes(const TExportFont& font, const TExportFont& other)
{
    QString codes;
    if (font.Bold || other.Bold)
        codes += QLatin1String("\\b");
    if (font.Italic || other.Italic)
        codes += QLatin1String("\\i");
    if (font.Underline || other.Underline)
        codes += QLatin1String("\\ul");
    if (font.StrikeOut || other.StrikeOut)
        codes += QLatin1String("\\strike");
    return codes;
}

} // namespace

TVRTFExport::TVRTFExport() = default;
TVRTFExport::~TVRTFExport() = default;

void TVRTFExport::EscapeText(const QString& text, QString& result) const
{
    result = TRTF::Escape(text);
}

QString TVRTFExport::AlteredValuesText() const
{
    return QStringLiteral("control characters, which a word processor does not keep, written as their code points [U+XXXX]");
}

int TVRTFExport::measure(const QString& text, const TExportFont& font) const
{
    if (m_measure)
        return m_measure(text, font);
    // The fallback counts UTF-16 units, so a caption of 5 letters measures 40.
    return int(text.size()) * DefaultCharacterWidth;
}

bool TVRTFExport::Write()
{
    m_fields = ExportedFieldList();
    if (OnBeginExport)
        OnBeginExport();
    // An RTF file is 7-bit text whatever the encoding chosen, every other character written as
    // a Unicode control word: a reader finds its control words only in single bytes.
    m_rtf = std::make_unique<TRTF>(OpenOutput(QString()));
    m_rtf->WriteHeader();
    // Both fonts are added before WriteFontTable and the color before WriteColorTable: RTF wants
    // its tables ahead of the text that refers to them.
    m_rtf->AddFont(QStringLiteral("nil"), m_options.HeaderFont.Name);
    m_rtf->AddFont(QStringLiteral("nil"), m_options.DefaultFont.Name);
    m_rtf->WriteFontTable();
    m_rtf->AddColor(0);
    m_rtf->WriteColorTable();
    m_rtf->FontCode(m_options.DefaultFont, true);
    TVExportStream& output = m_rtf->Output();
    for (const QString& line : std::as_const(Header())) {
        output.WriteLine(line);
        m_rtf->WritePar();
    }
    m_rtf->WritePar();
    writeTableDefinition();
    writeCaptions();
    m_rtf->FontCode(m_options.DefaultFont, true);
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    while (!dataset->Eof()) {
        QString line;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            line += cell(*field);
        output.WriteLine(line + QStringLiteral("\\row"));
        RaiseRecordExported(++record);
        // The check comes after the row is written and reported, so a stop leaves a whole row
        // behind it and never a half one. AbortExport then ends the document before the request is
        // cleared.
        if (StopRequested()) {
            AbortExport();
            ClearStop();
            return false;
        }
        dataset->Next();
    }
    writeDocumentEnd();
    return true;
}

namespace {

// The characters a column gives the values of a field's kind: a text its length up to 30, a
// number or a date its usual width.
int valueCharacters(const kito::TkitoField& field)
{
    using kito::TFieldType;
    switch (field.DataType()) {
    // A declared size below 4, zero included, still gets 4 characters; a size of 200 is held to
    // 30, and the longer text wraps within its cell.
    case TFieldType::ftString: return std::clamp(field.Size(), 4, 30);
    case TFieldType::ftSmallint:
    case TFieldType::ftWord: return 6;
    case TFieldType::ftInteger: return 11;
    case TFieldType::ftLargeint: return 20;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: return 16;
    case TFieldType::ftBoolean: return 5;
    case TFieldType::ftDate: return 10;
    case TFieldType::ftTime: return 13;
    case TFieldType::ftDateTime: return 24;
    default: return 30;
    }
}

} // namespace

void TVRTFExport::writeTableDefinition()
{
    TVExportStream& output = m_rtf->Output();
    // Row properties stay in force until the next \trowd, so this single definition serves the
    // caption row and the record rows alike.
    output.WriteLine(QStringLiteral("\\trowd\\trql\\trgaph0\\trleft36"));
    int right = 36;
    for (const kito::TkitoField* field : std::as_const(m_fields)) {
        // As wide as the caption, and as the values of the field's kind are (a one-letter
        // caption would otherwise give a column of one letter a line).
        int width = std::max(measure(Caption(field->Index()), m_options.HeaderFont),
                             measure(QString(valueCharacters(*field), QLatin1Char('0')), m_options.DefaultFont));
        bool ok = false;
        const int characters = LineValueFor(m_columnsWidth, field->FieldName()).toInt(&ok);
        if (ok && characters != width)
            width = characters * measure(QStringLiteral("W"), m_options.HeaderFont);
        // \cellx takes the cell's right edge counted from the margin, not its width, so the widths
        // add up. At the default 8 per character a date column with a short caption measures 80:
        // 80 * 20 + 10 = 1610, and as first column it ends at 36 + 1610 = 1646.
        right += width * 20 + 10;
        output.WriteLine(QStringLiteral("\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth"));
        output.WriteLine(QStringLiteral("\\cellx%1").arg(right));
    }
}

void TVRTFExport::writeCaptions()
{
    if (!ColHeaders())
        return;
    m_rtf->FontCode(m_options.HeaderFont, true);
    const QString styles = styleCodes(m_options.HeaderFont, m_options.HeaderFont);
    QString line;
    for (const kito::TkitoField* field : std::as_const(m_fields))
        line += QStringLiteral("\\pard\\intbl\\li30\\ri30{") + styles + QLatin1Char(' ') + TRTF::Escape(Caption(field->Index()))
              + QStringLiteral("}\\cell");
    m_rtf->Output().WriteLine(line + QStringLiteral("\\row"));
}

QString TVRTFExport::cell(const kito::TkitoField& field)
{
    QString text;
    FormatFieldText(field, text);
    bool altered = false;
    // The order matters: the export text is settled first, and escaping comes last, because text
    // replaced after it could carry raw braces or backslashes into the file.
    text = ApplyExportText(field, text);
    NoteDocumentValue(field, text);
    text = TRTF::Escape(text, &altered);
    if (altered)
        NoteAlteredValue(field);
    const TExportFont& defaultFont = m_options.DefaultFont;
    // These are the starting values the callback receives by reference. If it leaves them alone,
    // numbers go right, other values get no alignment code, and a white background means no
    // shading code.
    TRTFAlign align = IsNumericFieldType(field.DataType()) ? TRTFAlign::Right : TRTFAlign::None;
    TExportFont font = defaultFont;
    int background = WhiteColor;
    if (OnGetRTFCellParams)
        OnGetRTFCellParams(field, align, font, background);
    const QString fontCode = font.Name.compare(defaultFont.Name, Qt::CaseInsensitive) != 0 ? m_rtf->FontCode(font, false)
                                                                                            : QString();
    const QString colorCode = font.Color != defaultFont.Color ? m_rtf->ColorCode(font.Color, false) : QString();
    const QString styles = styleCodes(font, defaultFont);
    const QString backgroundCode = background != WhiteColor ? m_rtf->ColorCode(background, true) : QString();
    // A reader swallows one blank after a control word as its delimiter. The blank keeps the last
    // code from running into the value ("\b" and "old" would read as "\bold"); without codes it
    // would print as part of the value, so it is left out.
    const bool codes = !fontCode.isEmpty() || !colorCode.isEmpty() || !styles.isEmpty();
    return QStringLiteral("\\pard\\intbl\\li30\\ri30") + backgroundCode + alignCode(align) + QLatin1Char('{') + fontCode
         + colorCode + styles + (codes ? QStringLiteral(" ") : QString()) + text + QStringLiteral("}\\cell");
}

void TVRTFExport::writeDocumentEnd()
{
    // Moving the writer into a local leaves m_rtf null, so an AbortExport that follows does not
    // end the document twice, and the writer is released when this returns or throws.
    const std::unique_ptr<TRTF> rtf = std::move(m_rtf);
    TVExportStream& output = rtf->Output();
    output.WriteLine(QStringLiteral("\\pard"));
    rtf->WritePar();
    for (const QString& line : std::as_const(Footer())) {
        rtf->WritePar();
        output.WriteLine(line);
    }
    rtf->Close();
}

void TVRTFExport::AbortExport()
{
    // A null writer means the output was not opened yet or the document has already been ended;
    // then only the base class has work to do.
    if (m_rtf)
        writeDocumentEnd();
    TVExport::AbortExport();
}

} // namespace data
