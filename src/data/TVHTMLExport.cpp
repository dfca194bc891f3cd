/*
 * Writes a dataset as HTML tables, in one page or, when m_maxRecords is positive, in numbered
 * pages with an optional index. Write drives it: it fixes the field list and alignments, then
 * startPage, writeRecord and endPage share m_page, m_fields and m_oddRow as the dataset advances.
 * Colours and fonts come from the options, which a template or a saved file can fill, and reach
 * the page through styleLines, either inside the head or in a separate sheet. Values are escaped
 * first and then passed through encodable, which replaces what the code page lacks by character
 * references; the opposite order would escape those references.
 */
#include "TVHTMLExport.h"

#include "CodePointText.h"
#include "ExportError.h"
#include "THexIniFile.h"
#include "TVExportStream.h"

#include <QFileInfo>
#include <QUrl>
#include <QStringDecoder>
#include <QStringEncoder>

namespace data {

namespace {

// The shifted values are not masked: 0x69ef7d passes 0x69, 0x69ef and 0x69ef7d, so the result
// depends on ColorFromRgb taking the low byte of each argument.
constexpr int rgb(int value)
{
    return ColorFromRgb(value >> 16, value >> 8, value);
}

// The rows of the table below fill the colours by position, so reordering the members of
// THTMLTemplateColors would silently recolour the templates.
struct TemplateRow {
    THTMLTemplate htmlTemplate;
    THTMLTemplateColors colors;
};

// Colours as written to the page (0xrrggbb).
const TemplateRow templates[] = {
    {THTMLTemplate::htBW, {rgb(0xffffff), rgb(0xff0000), rgb(0x800080), rgb(0x0000ff), rgb(0x000000), rgb(0x000000),
                           rgb(0xffffff), rgb(0xffffff), rgb(0x000000), rgb(0xf3f3f3)}},
    {THTMLTemplate::htClassic, {rgb(0x333399), rgb(0x69ef7d), rgb(0xff00ff), rgb(0x00ff00), rgb(0xffffff), rgb(0xff0000),
                                rgb(0xffffff), rgb(0x007aec), rgb(0xffffff), rgb(0x006bce)}},
    {THTMLTemplate::htColorFul, {rgb(0x339966), rgb(0x0066cc), rgb(0x923fc1), rgb(0x0000ff), rgb(0xffffff),
                                 rgb(0xcc0033), rgb(0xffffff), rgb(0xffffff), rgb(0x000000), rgb(0xfaf100)}},
    {THTMLTemplate::htGray, {rgb(0xffffff), rgb(0xff0000), rgb(0x800080), rgb(0x0000ff), rgb(0x000000), rgb(0x808080),
                             rgb(0xffffff), rgb(0xffffff), rgb(0x000000), rgb(0xeeeeee)}},
    {THTMLTemplate::htLedger, {rgb(0xffffff), rgb(0xff0000), rgb(0x800080), rgb(0x0000ff), rgb(0x000000), rgb(0xcec6b5),
                               rgb(0x000000), rgb(0xdee7de), rgb(0x000000), rgb(0xfffbf0)}},
    {THTMLTemplate::htMurky, {rgb(0x317676), rgb(0xffe760), rgb(0xcccc39), rgb(0xffff00), rgb(0xffffff), rgb(0x3a9393),
                              rgb(0xffffff), rgb(0x276262), rgb(0xffe760), rgb(0x367800)}},
    {THTMLTemplate::htOlive, {rgb(0xffffff), rgb(0xff0000), rgb(0x800080), rgb(0x0000ff), rgb(0x5f605f), rgb(0xcfc890),
                              rgb(0x000000), rgb(0xffffff), rgb(0x5f605f), rgb(0xffffcf)}},
    {THTMLTemplate::htPlain, {rgb(0xffffff), rgb(0xff0000), rgb(0x800080), rgb(0x0000ff), rgb(0x000000), rgb(0x068fe6),
                              rgb(0xffffff), rgb(0xffffff), rgb(0x000000), rgb(0xfffcd9)}},
    {THTMLTemplate::htSimple, {rgb(0xffffff), rgb(0xff0000), rgb(0x800080), rgb(0x0000ff), rgb(0x004080), rgb(0x336699),
                               rgb(0xffffff), rgb(0xffffff), rgb(0x000000), rgb(0xffffcf)}},
};

// SaveTemplate and LoadTemplate share these section names; changing one makes template files saved
// earlier lose that section's values on loading.
const QString htmlSection = QStringLiteral("HTML options");
const QString tableSection = QStringLiteral("Table options");

QString alignName(THTMLAlign align)
{
    switch (align) {
    case THTMLAlign::Left: return QStringLiteral("Left");
    case THTMLAlign::Right: return QStringLiteral("Right");
    case THTMLAlign::Center: return QStringLiteral("Center");
    case THTMLAlign::None: break;
    }
    // None has no name; cellAttributes leaves the align attribute out in that case instead of
    // writing an empty one.
    return {};
}

std::optional<THTMLAlign> alignFromText(const QString& text)
{
    // Blanks around the word and its case do not matter, so " center " and "C" both give Center.
    const QString value = text.trimmed().toUpper();
    if (value == u"L" || value == u"LEFT" || value == u"ALLEFT")
        return THTMLAlign::Left;
    if (value == u"R" || value == u"RIGHT" || value == u"ALRIGHT")
        return THTMLAlign::Right;
    if (value == u"C" || value == u"CENTER" || value == u"ALCENTER")
        return THTMLAlign::Center;
    // No value, as distinct from THTMLAlign::None, lets computeAlignments keep the alignment it
    // already had when the text is not understood.
    return std::nullopt;
}

// Text inside an HTML attribute or element: the four markup characters as entities, control
// characters, which HTML does not allow, as their code points (setting `altered`).
QString entities(const QString& text, bool* altered = nullptr)
{
    // Apostrophes pass through unchanged, so an attribute filled from this function has to be
    // written in double quotes, as the callers here do.
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': result += QLatin1String("&quot;"); break;
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        default:
            if (IsControlCharacter(c.unicode())) {
                result += CodePointText(c.unicode());
                // The flag is set but never cleared, so Escape can pass the same one for each
                // character and learn whether at least one was altered. The caller must start it
                // at false.
                if (altered)
                    *altered = true;
            } else {
                result += c;
            }
        }
    }
    return result;
}

// A quoted CSS string; "<" as a CSS escape, so that no text ends the style element early.
QString cssString(const QString& text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('<')) {
            // The blank after the code ends the CSS escape. Without it "<b" would become "\3cb",
            // which CSS reads as one longer hexadecimal number.
            result += QLatin1String("\\3c ");
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        // A raw line break would end a CSS string early and spoil the declaration, so line breaks
        // are dropped.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        result += c;
    }
    return result + QLatin1Char('"');
}

QString fileNameWithSuffix(const QString& fileName, const QString& suffix, const QString& extension)
{
    const QFileInfo info(fileName);
    // Only the part after the last dot is cut: "out.tar.html" with suffix "02" and extension
    // ".html" gives "out.tar02.html". A name without an extension, or ending in a dot, is kept
    // whole and added to.
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + suffix + extension;
}

} // namespace

std::optional<THTMLTemplateColors> HTMLTemplateColors(THTMLTemplate htmlTemplate)
{
    for (const TemplateRow& row : templates) {
        if (row.htmlTemplate == htmlTemplate)
            return row.colors;
    }
    // A template without a row in the table has no colours; SetHTMLTemplate then leaves the
    // current ones in place.
    return std::nullopt;
}

TVHTMLExport::TVHTMLExport()
{
    Header() = QStringList{QStringLiteral("<br>")};
    Footer() = QStringList{QStringLiteral("<br>")};
    SetHTMLTemplate(THTMLTemplate::htClassic);
}

TVHTMLExport::~TVHTMLExport() = default;

void TVHTMLExport::SetHTMLTemplate(THTMLTemplate htmlTemplate)
{
    // Choosing the current template again changes nothing, so colours edited by hand or read by
    // LoadTemplate survive; it is no way to restore the template's own colours.
    if (htmlTemplate == m_template)
        return;
    m_template = htmlTemplate;
    const auto colors = HTMLTemplateColors(htmlTemplate);
    if (!colors)
        return;
    // The table's border colour and the font size are not part of a template and keep their values
    // here.
    m_htmlOptions.BackgroundColor = colors->Background;
    m_htmlOptions.LinkColor = colors->Link;
    m_htmlOptions.VLinkColor = colors->VisitedLink;
    m_htmlOptions.ALinkColor = colors->ActiveLink;
    m_htmlOptions.TextFont.Color = colors->Text;
    m_htmlOptions.TextFont.Name = QStringLiteral("Arial");
    m_tableOptions.HeadersRowBgColor = colors->HeaderBackground;
    m_tableOptions.HeadersRowFontColor = colors->HeaderText;
    m_tableOptions.TableBgColor = colors->TableBackground;
    m_tableOptions.TableFontColor = colors->TableText;
    m_tableOptions.OddRowBgColor = colors->OddRowBackground;
}

void TVHTMLExport::SaveTemplate(const QString& fileName) const
{
    THexIniFile ini(fileName);
    // The keys must match those in LoadTemplate letter for letter. TableBgColor is stored as the
    // even row colour. The template's identity, the font size and the background picture are not
    // stored.
    ini.WriteHex(htmlSection, QStringLiteral("Background-color"), m_htmlOptions.BackgroundColor);
    ini.WriteHex(htmlSection, QStringLiteral("Font-color"), m_htmlOptions.TextFont.Color);
    ini.WriteString(htmlSection, QStringLiteral("Font-family"), m_htmlOptions.TextFont.Name);
    ini.WriteHex(htmlSection, QStringLiteral("LinkColor"), m_htmlOptions.LinkColor);
    ini.WriteHex(htmlSection, QStringLiteral("VLinkColor"), m_htmlOptions.VLinkColor);
    ini.WriteHex(htmlSection, QStringLiteral("ALinkColor"), m_htmlOptions.ALinkColor);
    ini.WriteHex(tableSection, QStringLiteral("Header-bgcolor"), m_tableOptions.HeadersRowBgColor);
    ini.WriteHex(tableSection, QStringLiteral("Header-color"), m_tableOptions.HeadersRowFontColor);
    ini.WriteHex(tableSection, QStringLiteral("Table-color"), m_tableOptions.TableFontColor);
    ini.WriteHex(tableSection, QStringLiteral("Even_row-bgcolor"), m_tableOptions.TableBgColor);
    ini.WriteHex(tableSection, QStringLiteral("Odd_row-bgcolor"), m_tableOptions.OddRowBgColor);
    ini.WriteHex(tableSection, QStringLiteral("Border-color"), m_tableOptions.BorderColor);
    ini.UpdateFile();
}

void TVHTMLExport::LoadTemplate(const QString& fileName)
{
    const THexIniFile ini(fileName);
    const auto read = [&ini](const QString& section, const QString& key, int& value) {
        // The option's present value is passed as the default, so a key absent from the file
        // leaves that option as it is and a partial template file changes only what it names.
        value = ini.ReadInteger(section, key, value);
    };
    read(htmlSection, QStringLiteral("Background-color"), m_htmlOptions.BackgroundColor);
    read(htmlSection, QStringLiteral("Font-color"), m_htmlOptions.TextFont.Color);
    // Loading leaves m_template alone, so HTMLTemplate still names the last one chosen even though
    // the colours may now be different.
    m_htmlOptions.TextFont.Name = ini.ReadString(htmlSection, QStringLiteral("Font-family"), m_htmlOptions.TextFont.Name);
    read(htmlSection, QStringLiteral("LinkColor"), m_htmlOptions.LinkColor);
    read(htmlSection, QStringLiteral("VLinkColor"), m_htmlOptions.VLinkColor);
    read(htmlSection, QStringLiteral("ALinkColor"), m_htmlOptions.ALinkColor);
    read(tableSection, QStringLiteral("Header-bgcolor"), m_tableOptions.HeadersRowBgColor);
    read(tableSection, QStringLiteral("Header-color"), m_tableOptions.HeadersRowFontColor);
    read(tableSection, QStringLiteral("Table-color"), m_tableOptions.TableFontColor);
    read(tableSection, QStringLiteral("Even_row-bgcolor"), m_tableOptions.TableBgColor);
    read(tableSection, QStringLiteral("Odd_row-bgcolor"), m_tableOptions.OddRowBgColor);
    read(tableSection, QStringLiteral("Border-color"), m_tableOptions.BorderColor);
}

QString TVHTMLExport::PageFileName(int page) const
{
    // Without a record limit there is a single page and it takes the export's own name.
    if (m_maxRecords <= 0)
        return FileName();
    const QFileInfo info(FileName());
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Two digits are a minimum, not a limit: "report.html" gives "report03.html" for page 3 and
    // "report100.html" for page 100. The plain name stays free for the index.
    return fileNameWithSuffix(FileName(), QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0')), extension);
}

QString TVHTMLExport::EffectiveCSSFileName() const
{
    // The default sheet lies beside the export with the extension replaced: "report.html" leads to
    // "report.css". Split pages share this one sheet, since the name does not depend on the page.
    return m_cssFileName.isEmpty() ? fileNameWithSuffix(FileName(), QString(), QStringLiteral(".css")) : m_cssFileName;
}

void TVHTMLExport::EscapeText(const QString& text, QString& result) const
{
    result = Escape(text);
}

QString TVHTMLExport::AlteredValuesText() const
{
    return QStringLiteral("control characters, which HTML does not allow, written as their code points [U+XXXX]");
}

QString TVHTMLExport::Escape(const QString& text, bool* altered)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            escaped += QLatin1String("<br>");
            // Either order of the two characters counts as one break, but two equal ones count as
            // two: "a\r\nb" gives "a<br>b", while "a\n\nb" gives "a<br><br>b".
            const QChar pair = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
            if (i + 1 < text.size() && text[i + 1] == pair)
                ++i;
            continue;
        }
        // One code unit at a time is enough, because the characters replaced are single units and
        // the halves of a surrogate pair are copied in turn.
        escaped += entities(QString(c), altered);
    }
    return escaped;
}

namespace {

// HTML's names of the characters U+00A0 to U+00FF, in order.
constexpr const char* Latin1EntityNames[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",
    "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute",
    "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

} // namespace

// Expects text that is already escaped and returns it with each character the code page lacks
// written as a reference, so that TVExportStream's own check does not stop the export. Text for a
// UTF encoding, or with no code page set, comes back unchanged.
QString TVHTMLExport::encodable(const QString& text) const
{
    const QString codePage = CodePage().trimmed();
    if (codePage.isEmpty() || codePage.startsWith(QLatin1String("UTF"), Qt::CaseInsensitive))
        return text;
    const QByteArray name = codePage.toLatin1();
    // Comparing the decoded text catches a substitute character that the encoder did not report as
    // an error. A new encoder and decoder for each piece keep one piece from affecting the next.
    const auto roundTrips = [&name](QStringView piece) {
        QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(piece);
        return !encoder.hasError() && QString(decoder.decode(bytes)) == piece;
    };
    // Tests the text as a whole first, so the slower search by character runs only when something
    // in it has to be replaced.
    if (roundTrips(text))
        return text;
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Takes a surrogate pair as one piece, so U+1F600 becomes "&#128512;" and not two
        // references to half characters.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView piece = QStringView(text).mid(i, length);
        const char32_t code = piece.toUcs4().value(0);
        // Three outcomes: a character the code page has is copied; U+00E9, if missing, takes entry
        // 0xE9 - 0xA0 = 73 of the names and becomes "&eacute;"; U+20AC lies above 0xFF and becomes
        // "&#8364;".
        if (roundTrips(piece))
            result += piece;
        else if (code >= 0xA0 && code <= 0xFF)
            // By name: an office suite reads a number below 256 as a byte of the page's code page.
            result += QLatin1Char('&') + QLatin1String(Latin1EntityNames[code - 0xA0]) + QLatin1Char(';');
        else
            result += QStringLiteral("&#%1;").arg(code);
        // The loop itself steps by one, so this skips only the second half of a pair.
        i += length - 1;
    }
    return result;
}

// Builds m_aligns in step with m_fields, one entry for each field in the same order. writeRecord
// reads both with one index, so this has to run again whenever the field list is replaced.
void TVHTMLExport::computeAlignments()
{
    m_aligns.clear();
    for (const kito::TkitoField* field : std::as_const(m_fields)) {
        THTMLAlign align = THTMLAlign::None;
        if (IsNumericFieldType(field->DataType()))
            align = THTMLAlign::Right;
        else if (field->DataType() == kito::TFieldType::ftBoolean && m_boolAsCheckBox)
            align = THTMLAlign::Center;
        // Lines of the form "name=alignment" override the choice made by type. The name is
        // compared with the display name without regard to case or outer blanks, and the last
        // matching line with a known alignment wins.
        for (const QString& line : std::as_const(m_columnsAllign)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals >= 0 && line.left(equals).trimmed().compare(DisplayName(*field), Qt::CaseInsensitive) == 0)
                align = alignFromText(line.mid(equals + 1)).value_or(align);
        }
        m_aligns << align;
    }
}

QStringList TVHTMLExport::fontLines(int indent) const
{
    QStringList lines;
    const QString blanks(indent, QLatin1Char(' '));
    // The default options work in reverse: when one is set, the declaration is left out and the
    // reader's own font name or size applies.
    if (!m_htmlOptions.DefaultOptions.doFontName)
        lines << blanks + QStringLiteral("font-family: ") + cssString(m_htmlOptions.TextFont.Name) + QLatin1Char(';');
    if (!m_htmlOptions.DefaultOptions.doFontSize)
        lines << blanks + QStringLiteral("font-size: %1pt;").arg(m_htmlOptions.TextFont.Size);
    return lines;
}

QStringList TVHTMLExport::styleLines() const
{
    const TTableOptions& table = m_tableOptions;
    QStringList lines;
    // This rule stays open until the "  }" line below, so the font and background picture lines
    // between them belong to BODY.
    lines << QStringLiteral("  BODY { background: %1; color: %2;")
                 .arg(HtmlColorText(m_htmlOptions.BackgroundColor), HtmlColorText(m_htmlOptions.TextFont.Color));
    lines << fontLines(9);
    if (!m_htmlOptions.BackgroundFileName.isEmpty())
        lines << QStringLiteral("background-image: url(%1);").arg(cssString(m_htmlOptions.BackgroundFileName));
    lines << QStringLiteral("  }");
    lines << QStringLiteral("  A:link { color: %1 }").arg(HtmlColorText(m_htmlOptions.LinkColor));
    lines << QStringLiteral("  A:visited { color: %1 }").arg(HtmlColorText(m_htmlOptions.VLinkColor));
    lines << QStringLiteral("  A:active { color: %1 }").arg(HtmlColorText(m_htmlOptions.ALinkColor));
    // The heading class is used only by the row of captions, which startPage writes under the same
    // condition.
    if (ColHeaders()) {
        lines << QStringLiteral("  .ThRows { background-color: %1;  color: %2;")
                     .arg(HtmlColorText(table.HeadersRowBgColor), HtmlColorText(table.HeadersRowFontColor));
        lines << QStringLiteral("            font-weight: bold; text-align: center;");
        lines << fontLines(12) << QStringLiteral("  }");
    }
    lines << QStringLiteral("  .TrRows { background-color: %1;  color: %2;")
                 .arg(HtmlColorText(table.TableBgColor), HtmlColorText(table.TableFontColor));
    lines << fontLines(12) << QStringLiteral("  }");
    lines << QStringLiteral("  .TrOdd  { background-color: %1;  color: %2;")
                 .arg(HtmlColorText(table.OddRowBgColor), HtmlColorText(table.TableFontColor));
    lines << fontLines(12) << QStringLiteral("  }");
    // White stands for no border colour. startPage and endPage make the same test, so the class
    // exists exactly when the outer table that uses it is written.
    if (table.BorderColor != WhiteColor)
        lines << QStringLiteral("  .TrBC { background-color: %1 }").arg(HtmlColorText(table.BorderColor));
    return lines;
}

void TVHTMLExport::writeStyleReference(TVExportStream& output, bool writeSheet)
{
    if (m_usingCSS == TUsingCSS::usExternal) {
        const QString cssName = EffectiveCSSFileName();
        output.WriteLine(QStringLiteral(" <link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(entities(cssName)));
        // The sheet is created, filled and closed while the page's output is still open. Callers
        // pass true for the first page alone, so an export of many pages writes the shared sheet
        // once.
        if (writeSheet) {
            const std::unique_ptr<TVExportStream> sheet = CreateOutput(cssName);
            for (const QString& line : styleLines())
                sheet->WriteLine(line);
            sheet->Close();
        }
        return;
    }
    // Embedded styles are repeated in full in each page and in the index, whatever writeSheet
    // says.
    output.WriteLine(QStringLiteral(" <Style type=\"text/css\">"));
    for (const QString& line : styleLines())
        output.WriteLine(line);
    output.WriteLine(QStringLiteral(" </Style>"));
}

void TVHTMLExport::startPage()
{
    // Lets go of an earlier output before another is opened. The number is raised before it is
    // used, so pages count from 1 and m_pages is also the number of pages begun.
    m_page.reset();
    ++m_pages;
    if (m_maxRecords > 0)
        m_page = CreateOutput(PageFileName(m_pages));
    else
        m_page = OpenOutput();
    TVExportStream& page = *m_page;
    page.WriteLine(QStringLiteral("<HTML>"));
    page.WriteLine(QStringLiteral("<HEAD>"));
    page.WriteLine(QStringLiteral(" <meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">")
                       .arg(entities(CodePage().isEmpty() ? QStringLiteral("UTF-8") : CodePage())));
    // The title is plain text and is therefore escaped, then fitted to the code page.
    page.WriteLine(QStringLiteral(" <Title>") + encodable(entities(Title())) + QStringLiteral("</Title>"));
    writeStyleReference(page, m_pages == 1);
    page.WriteLine(QStringLiteral("</HEAD>"));
    page.WriteLine(QStringLiteral("<BODY>"));
    // Header lines are taken as finished HTML: they are neither escaped nor passed through
    // encodable, so they must hold only characters the code page has.
    for (const QString& line : std::as_const(Header()))
        page.WriteLine(line);
    // A coloured border is made by an outer table of one cell whose background shows around and
    // between the cells of the inner one. endPage closes it under the same test, so the border
    // colour must not change while a page is open.
    if (m_tableOptions.BorderColor != WhiteColor) {
        page.WriteLine(QStringLiteral("<Table cellspacing=0 cellpadding=0 class=\"TrBC\">"));
        page.WriteLine(QStringLiteral("<tr><td>"));
    }
    page.WriteLine(QStringLiteral("<Table Border=\"%1\" Cellpadding=\"%2\" Cellspacing=\"%3\">")
                       .arg(m_tableOptions.Border).arg(m_tableOptions.CellPadding).arg(m_tableOptions.CellSpacing));
    if (ColHeaders()) {
        page.WriteLine(QStringLiteral("  <tr>"));
        // Captions follow the order of m_fields, the same order writeRecord uses for the cells,
        // which keeps headings above their columns.
        for (const kito::TkitoField* field : std::as_const(m_fields))
            page.WriteLine(QStringLiteral("    <td class=\"ThRows\">") + encodable(entities(Caption(field->Index()))) + QStringLiteral("</td>"));
        page.WriteLine(QStringLiteral("  </tr>"));
    }
    // Each page starts its row alternation afresh, however many rows the page before it had.
    m_oddRow = true;
}

// Returns the attributes of one cell with a leading blank, or an empty text when there is nothing
// to say. A style is written only for what differs from the defaults passed in and from the page's
// font, which keeps ordinary cells short.
QString TVHTMLExport::cellAttributes(const kito::TkitoField& field, THTMLAlign defaultAlign, int defaultBackground,
                                     bool keepBlanks) const
{
    THTMLAlign align = defaultAlign;
    TExportFont font = m_htmlOptions.TextFont;
    int background = defaultBackground;
    // The handler works on copies, so what it changes holds for this cell alone and the next one
    // starts from the defaults again.
    if (OnGetHTMLCellParams)
        OnGetHTMLCellParams(field, align, font, background);
    QString attributes;
    if (align != THTMLAlign::None)
        attributes += QStringLiteral(" align=") + alignName(align);
    const TExportFont& text = m_htmlOptions.TextFont;
    QString style;
    const auto declare = [&style](const QString& name, const QString& value) {
        style += name + QStringLiteral(": ") + value + QStringLiteral("; ");
    };
    if (background != defaultBackground)
        declare(QStringLiteral("background-color"), HtmlColorText(background));
    if (font.Name.compare(text.Name, Qt::CaseInsensitive) != 0)
        declare(QStringLiteral("font-family"), cssString(font.Name));
    if (font.Size != text.Size)
        declare(QStringLiteral("font-size"), QStringLiteral("%1pt").arg(font.Size));
    if (font.Color != text.Color)
        declare(QStringLiteral("color"), HtmlColorText(font.Color));
    if (font.Bold != text.Bold)
        declare(QStringLiteral("font-weight"), font.Bold ? QStringLiteral("bold") : QStringLiteral("normal"));
    if (font.Italic != text.Italic)
        declare(QStringLiteral("font-style"), font.Italic ? QStringLiteral("italic") : QStringLiteral("normal"));
    if (font.Underline != text.Underline)
        declare(QStringLiteral("text-decoration"), font.Underline ? QStringLiteral("underline") : QStringLiteral("none"));
    if (keepBlanks)
        declare(QStringLiteral("white-space"), QStringLiteral("pre-wrap"));
    if (!style.isEmpty()) {
        // Drops the "; " that follows the last declaration: a size of 12 with kept blanks gives
        // "font-size: 12pt; white-space: pre-wrap".
        style.chop(2);
        // A font name arrives in double quotes from cssString; as entities they cannot end the
        // style attribute.
        attributes += QStringLiteral(" style=\"") + entities(style) + QLatin1Char('"');
    }
    return attributes;
}

namespace {

// Whether an HTML reader would show the text otherwise than it stands: a tab, or a blank at
// either end, next to a line break or next to another blank.
bool foldedByReaders(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\t'))
            return true;
        // The tests for the first and last position come before the neighbours are read, so no
        // index leaves the text. "a b" is left alone, while " a", "a " and "a  b" need their
        // blanks kept.
        if (text[i] == QLatin1Char(' ')
            && (i == 0 || i + 1 == text.size() || text[i - 1].isSpace() || text[i + 1].isSpace()))
            return true;
    }
    return false;
}

} // namespace

void TVHTMLExport::writeRecord()
{
    TVExportStream& page = *m_page;
    page.WriteLine(QStringLiteral("  <tr>"));
    for (int n = 0; n < m_fields.size(); ++n) {
        const kito::TkitoField& field = *m_fields[n];
        QString text;
        FormatFieldText(field, text);
        bool keepBlanks = false;
        // A Boolean shown as a check box skips this block: its formatted text goes to the page
        // unescaped, so markup in it stays markup, and it is not noted as a document value.
        if (!(field.DataType() == kito::TFieldType::ftBoolean && m_boolAsCheckBox)) {
            bool altered = false;
            // The order matters: the noted value and the test for blanks both need the final text
            // before Escape turns line breaks into "<br>" and characters into entities.
            text = ApplyExportText(field, text);
            NoteDocumentValue(field, text);
            // A reader folds blanks and tabs into one blank unless the cell says otherwise.
            keepBlanks = foldedByReaders(text);
            text = Escape(text, &altered);
            if (altered)
                NoteAlteredValue(field);
        }
        // Comes after Escape, which would otherwise turn the "&" into "&amp;" and show the
        // entity's name in the cell.
        if (text.isEmpty())
            text = QStringLiteral("&nbsp;");
        text = encodable(text);
        const int background = m_oddRow ? m_tableOptions.TableBgColor : m_tableOptions.OddRowBgColor;
        page.WriteLine((m_oddRow ? QStringLiteral("    <td class=\"TrOdd\"") : QStringLiteral("    <td class=\"TrRows\""))
                       + cellAttributes(field, m_aligns[n], background, keepBlanks) + QLatin1Char('>') + text
                       + QStringLiteral("</td>"));
    }
    page.WriteLine(QStringLiteral("  </tr>"));
    m_oddRow = !m_oddRow;
}

void TVHTMLExport::endPage()
{
    // Calling this with no page open is harmless, and Write and AbortExport count on that.
    if (!m_page)
        return;
    // Ownership moves to a local first, so m_page is empty at once, even if a write below throws.
    // Write sees the empty member and opens the next page when another record comes.
    const std::unique_ptr<TVExportStream> page = std::move(m_page);
    page->WriteLine(QStringLiteral("</Table>"));
    if (m_tableOptions.BorderColor != WhiteColor) {
        page->WriteLine(QStringLiteral("</td></tr>"));
        page->WriteLine(QStringLiteral("</Table>"));
    }
    for (const QString& line : std::as_const(Footer()))
        page->WriteLine(line);
    page->WriteLine(QStringLiteral("</BODY>"));
    page->WriteLine(QStringLiteral("</HTML>"));
    // Closing here, rather than leaving it to the destructor, lets a failed flush be reported as
    // an ExportError.
    page->Close();
}

void TVHTMLExport::writeIndex()
{
    // Takes the export's own name, which the numbered pages leave unused.
    const std::unique_ptr<TVExportStream> output = CreateOutput(FileName());
    TVExportStream& index = *output;
    index.WriteLine(QStringLiteral("<HTML>"));
    index.WriteLine(QStringLiteral("<HEAD>"));
    index.WriteLine(QStringLiteral(" <meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">")
                        .arg(entities(CodePage().isEmpty() ? QStringLiteral("UTF-8") : CodePage())));
    // The first page has already written an external sheet, so the index only links to it.
    writeStyleReference(index, false);
    index.WriteLine(QStringLiteral("</HEAD>"));
    index.WriteLine(QStringLiteral("<BODY>"));
    index.WriteLine(QStringLiteral("<UL>"));
    for (int page = 1; page <= m_pages; ++page) {
        // Pages lie beside the index: links name them relatively, so the folder can move, and
        // percent-encoded, so a "#" or a blank in a name still leads to the page.
        const QString name = QFileInfo(PageFileName(page)).fileName();
        // The address is percent-encoded while the visible text is the name itself: "a#01.html" is
        // linked as "a%2301.html" but still reads "a#01.html".
        const QString href = QString::fromLatin1(QUrl::toPercentEncoding(name));
        index.WriteLine(QStringLiteral("<LI>"));
        index.WriteLine(QStringLiteral("<a href=\"%1\">%2</a>").arg(entities(href), encodable(entities(name))));
    }
    index.WriteLine(QStringLiteral("</UL>"));
    index.WriteLine(QStringLiteral("</BODY>"));
    index.WriteLine(QStringLiteral("</HTML>"));
    index.Close();
}

// Writes from the dataset's current record to its end. True means the export ran through; false
// means it was stopped on request. Failures to write leave as exceptions.
bool TVHTMLExport::Write()
{
    // Page names are derived from the file name, so splitting is refused before the begin event
    // and before an output is created.
    if (m_maxRecords > 0 && FileName().isEmpty())
        throw ExportError("Invalid file name!");
    m_fields = ExportedFieldList();
    computeAlignments();
    // Clears what an earlier run left, so the same object can export again with pages numbered
    // from 1.
    m_pages = 0;
    m_page.reset();
    if (OnBeginExport)
        OnBeginExport();
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    while (!dataset->Eof()) {
        // A page is opened only once there is a record for it. With a limit of 10, 20 records give
        // two pages and no empty third, and 25 give pages of 10, 10 and 5.
        if (!m_page)
            startPage();
        writeRecord();
        ++record;
        RaiseRecordExported(record);
        // Asked after the row is finished and counted, so a stop never leaves half a row. The
        // index is not written in that case.
        if (StopRequested()) {
            AbortExport();
            ClearStop();
            return false;
        }
        dataset->Next();
        // The count runs over the whole export, not per page, so a multiple of the limit marks a
        // full page.
        if (m_maxRecords > 0 && record % m_maxRecords == 0)
            endPage();
    }
    // An empty dataset still gets its page, so that there is a table to show.
    if (m_pages == 0)
        startPage();
    // Ends the last, partly filled page; if the final record has just filled one, no page is open
    // and nothing happens.
    endPage();
    if (m_maxRecords > 0 && m_generateIndex)
        writeIndex();
    return true;
}

void TVHTMLExport::AbortExport()
{
    // Writes the closing tags and closes the page before the base class does its part, so the page
    // ends as complete HTML while its output still exists.
    endPage();
    TVExport::AbortExport();
}

void TVHTMLExport::ShowResult()
{
    // Split pages without an index: the first page stands for the export.
    if (m_maxRecords > 0 && !m_generateIndex) {
        // No file bears the plain export name in this case, so page 1 is opened, provided that
        // showing is wanted and a handler is set.
        if (ShowFile() && OpenFile)
            OpenFile(PageFileName(1));
        return;
    }
    TVExport::ShowResult();
}

} // namespace data
