/*
 * Writes a dataset as a LaTeX document holding one ruled table, either LaTeX2e with a longtable or
 * LaTeX 2.09 with a tabular. Write checks the code page, collects the fields, opens the stream,
 * then sends preamble, header lines, captions and records through TLaTeX, a thin line writer on
 * that stream. Cell text passes through Escape, which emits \orv... commands that the preamble
 * must have defined. closeDocument writes the ending for both a finished and a stopped run, and
 * takes the stream out of m_output, so a document is closed once.
 */
#include "TVLaTeXExport.h"

#include "CodePointText.h"
#include "ExportError.h"
#include "TExportFont.h"
#include "TVExportStream.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace data {

void TLaTeX::WriteLine(const QString& text)
{
    m_output.WriteLine(text);
}

void TLaTeX::UsePackage(const QString& name, const QString& options)
{
    m_output.WriteLine(QStringLiteral("\\usepackage[%1]{%2}").arg(options, name));
}

// Ends the current table row. The cells must already be written, since this puts only the row
// terminator on its own line.
void TLaTeX::RowEnd()
{
    m_output.WriteLine(QStringLiteral("\\\\"));
}

void TLaTeX::HLine()
{
    m_output.WriteLine(QStringLiteral("\\hline"));
}

// An empty argument leaves out the second pair of braces: document gives \begin{document}, while a
// table environment gets its column specification in braces behind the name.
void TLaTeX::BeginEnv(const QString& name, const QString& argument)
{
    QString line = QStringLiteral("\\begin{%1}").arg(name);
    if (!argument.isEmpty())
        line += QLatin1Char('{') + argument + QLatin1Char('}');
    m_output.WriteLine(line);
}

void TLaTeX::EndEnv(const QString& name)
{
    m_output.WriteLine(QStringLiteral("\\end{%1}").arg(name));
}

TVLaTeXExport::TVLaTeXExport() = default;
TVLaTeXExport::~TVLaTeXExport() = default;

// Gives the option name for the inputenc package, or an empty string when there is none, which
// Write turns into an error for LaTeX2e. An empty code page counts as UTF-8, as it does in Escape.
QString TVLaTeXExport::InputEncoding(const QString& codePage)
{
    const QString name = codePage.trimmed().toLower();
    if (name.isEmpty() || name == u"utf-8" || name == u"utf8")
        return QStringLiteral("utf8");
    // Only the digits are kept: windows-1252 and cp1252 both become cp1252, ibm850 becomes cp850.
    static const QRegularExpression windows(QStringLiteral("^(?:windows-|cp|ibm)(\\d+)$"));
    if (const auto match = windows.match(name); match.hasMatch())
        return QStringLiteral("cp") + match.captured(1);
    // inputenc's names of the ISO parts: the Latin alphabets are numbered apart from the parts.
    static const QRegularExpression iso(QStringLiteral("^iso-?8859-(\\d+)$"));
    if (const auto match = iso.match(name); match.hasMatch()) {
        static const QHash<int, QString> parts{{1, QStringLiteral("latin1")},   {2, QStringLiteral("latin2")},
                                               {3, QStringLiteral("latin3")},   {4, QStringLiteral("latin4")},
                                               {5, QStringLiteral("iso88595")}, {9, QStringLiteral("latin5")},
                                               {15, QStringLiteral("latin9")},  {16, QStringLiteral("latin10")}};
        // A part missing from the table yields an empty string: iso-8859-15 gives latin9,
        // iso-8859-7 gives nothing.
        return parts.value(match.captured(1).toInt());
    }
    if (name == u"koi8-r" || name == u"koi8-u")
        return name;
    return {};
}

namespace {

// Scripts that no font of a pdflatex installation prints (Armenian to Mongolian, CJK, Hangul,
// emoji and the other planes beyond the first): their characters go as their code points.
bool hasNoFont(char32_t code)
{
    return (code >= 0x530 && code < 0x1e00) || (code >= 0x2c00 && code < 0xfb00) || (code >= 0xfe00 && code < 0xfff0)
        || code > 0xffff;
}

bool isGreek(char32_t code)
{
    return (code >= 0x370 && code <= 0x3ff) || (code >= 0x1f00 && code <= 0x1fff);
}

// The signs that the single-byte input encodings give as math-mode symbols, which stop TeX in
// running text: their text forms (textcomp's) instead.
std::optional<QString> mathInput(char32_t code)
{
    static const QHash<char32_t, QString> signs{
        {0xAC, QStringLiteral("\\textlnot{}")},           {0xB1, QStringLiteral("\\textpm{}")},
        {0xB2, QStringLiteral("\\texttwosuperior{}")},    {0xB3, QStringLiteral("\\textthreesuperior{}")},
        {0xB5, QStringLiteral("\\textmu{}")},             {0xB9, QStringLiteral("\\textonesuperior{}")},
        {0xD7, QStringLiteral("\\texttimes{}")},          {0xF7, QStringLiteral("\\textdiv{}")},
        {0x221A, QStringLiteral("\\textsurd{}")},         {0x2248, QStringLiteral("\\ensuremath{\\approx}")},
        {0x2264, QStringLiteral("\\ensuremath{\\leq}")}, {0x2265, QStringLiteral("\\ensuremath{\\geq}")}};
    const auto found = signs.constFind(code);
    return found == signs.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

} // namespace

// Walks the text one UTF-16 unit at a time and appends its LaTeX form. Tabs, blanks and line
// breaks are handled first and skip the break counter; the rest goes through the switch.
// placeholder is only ever set to true, so the caller must start it at false. Example: "a  5%"
// becomes "a ~5\%".
QString TVLaTeXExport::Escape(const QString& text, const QString& codePage, bool* placeholder, bool lineBreaks)
{
    const bool unicode = codePage.isEmpty() || codePage.startsWith(QLatin1String("UTF"), Qt::CaseInsensitive);
    // A character belongs to the code page if encoding and decoding it gives the same character
    // back. Stateless conversion keeps one test from affecting the next and adds no byte order
    // mark.
    const auto inCodePage = [&codePage](const QString& character) {
        QStringEncoder encoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
        QStringDecoder decoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
        return QString(decoder.decode(encoder.encode(character))) == character;
    };
    constexpr int BreakAfter = 8;
    QString result;
    result.reserve(text.size() + 8);
    int run = 0; // characters since the last blank
    // Gives TeX a place to break inside long words, which a narrow column could not wrap
    // otherwise. A word of 20 letters gets zero-width spaces after letters 8 and 16; a blank, tab
    // or line break resets the count. A character written as a long command still counts as one.
    const auto breakable = [&] {
        if (++run % BreakAfter == 0)
            result += QLatin1String("\\hspace{0pt}");
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        if (unit == '\t') {
            // TeX has no tab: a quad's width stands for it.
            result += QLatin1String("\\quad{}");
            run = 0;
            continue;
        }
        if (unit == ' ' || unit == '\r' || unit == '\n') {
            // A CR LF or LF CR pair is one break.
            if ((unit == '\r' || unit == '\n') && i + 1 < text.size()) {
                const char16_t next = text[i + 1].unicode();
                if ((next == '\r' || next == '\n') && next != unit)
                    ++i;
            }
            // Without lineBreaks a line break falls through and is written like a blank.
            if (unit != ' ' && lineBreaks) {
                // A cell's paragraph must have begun for a line to end in it.
                result += result.isEmpty() ? QLatin1String("\\leavevmode\\newline{}") : QLatin1String("\\newline{}");
                run = 0;
                continue;
            }
            // TeX drops a blank that opens the text and runs blanks into one: those become ties,
            // which it keeps.
            result += i == 0 || run == 0 ? QLatin1Char('~') : QLatin1Char(' ');
            run = 0;
            continue;
        }
        switch (unit) {
        case '\\': result += QLatin1String("\\textbackslash{}"); break;
        case '^': result += QLatin1String("\\textasciicircum{}"); break;
        case '~': result += QLatin1String("\\textasciitilde{}"); break;
        case '<': result += QLatin1String("\\textless{}"); break;
        case '>': result += QLatin1String("\\textgreater{}"); break;
        case '|': result += QLatin1String("\\textbar{}"); break;
        case '"': result += QLatin1String("\\textquotedbl{}"); break;
        case '\'': result += QLatin1String("\\textquotesingle{}"); break;
        case '`': result += QLatin1String("\\textasciigrave{}"); break;
        // No ligature: "--" stays two hyphens ("!`" and "?`" cannot arise: "`" is a command).
        case '-':
            result += i + 1 < text.size() && text[i + 1] == QLatin1Char('-') ? QLatin1String("-{}") : QLatin1String("-");
            break;
        // These need only a backslash. Left bare, & would start a new cell and % would drop the
        // rest of the input line, including the cells after it.
        case '#': case '$': case '%': case '&': case '_': case '{': case '}':
            result += QLatin1Char('\\');
            result += c;
            break;
        default: {
            if (unit >= 0x20 && unit < 0x7f) {
                result += c;
                break;
            }
            char32_t code = unit;
            QString character(c);
            // Joins a surrogate pair into one code point and steps over its second half: D83D DE00
            // becomes 1F600. Without the extra step the low half would come round again as a lone
            // surrogate.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, text[i + 1]);
                character += text[++i];
            }
            // Padded to at least four digits, so 0xB1 is passed to the commands as 00B1.
            const QString hex = QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            // Control characters, lone surrogates and scripts without a font: their code point stands.
            const bool noGlyph = IsControlCharacter(code) || QChar::isSurrogate(code) || hasNoFont(code)
                              || (!unicode && !inCodePage(character));
            // The order of these tests matters. Unprintable characters are taken out first;
            // Cyrillic and Greek come before the code page branches, because they need a font
            // encoding of their own whether the file is UTF-8 or single-byte.
            if (noGlyph) {
                result += CodePointText(code);
                if (placeholder)
                    *placeholder = true;
            } else if (code >= 0x400 && code <= 0x4ff) {
                result += QStringLiteral("\\orvcyr{%1}{%2}").arg(character, hex);
            } else if (isGreek(code)) {
                result += QStringLiteral("\\orvgrk{%1}{%2}").arg(character, hex);
            } else if (!unicode && mathInput(code)) {
                result += QStringLiteral("\\orvm{%1}{%2}").arg(*mathInput(code), hex);
            } else if (!unicode) {
                // The code page's own character where its input encoding defines it (a code
                // page's box-drawing lines are not), else its code point.
                result += QStringLiteral("\\orvb{%1}{%2}").arg(character, hex);
            } else {
                result += QStringLiteral("\\orvc{%1}{%2}").arg(character, hex);
            }
        }
        }
        breakable();
    }
    return result;
}

QString TVLaTeXExport::AlteredValuesText() const
{
    return QStringLiteral("characters that no font of pdflatex prints (CJK, emoji, other scripts, control characters), "
                          "written as their code points [U+XXXX]");
}

// An empty result keeps the document's own size. Bounds are inclusive: 8 columns still give
// \small, 9 give \footnotesize, and 19 or more give \tiny.
QString TVLaTeXExport::FontSizeFor(int columns)
{
    if (columns <= 5)
        return {};
    if (columns <= 8)
        return QStringLiteral("\\small");
    if (columns <= 12)
        return QStringLiteral("\\footnotesize");
    if (columns <= 18)
        return QStringLiteral("\\scriptsize");
    return QStringLiteral("\\tiny");
}

// Auto depends on the number of exported fields, so m_fields must be filled before this is called.
bool TVLaTeXExport::landscape() const
{
    switch (m_options.Orientation) {
    case TLaTeXOrientation::Portrait: return false;
    case TLaTeXOrientation::Landscape: return true;
    case TLaTeXOrientation::Auto: break;
    }
    return m_fields.size() > TLaTeXOptions::LandscapeColumns;
}

// Writes all that stands before \begin{document}. The order counts: options are handed to a
// package before the line that loads it, and the \orv... commands must be defined before Escape's
// output uses them.
void TVLaTeXExport::writePreamble(TLaTeX& latex) const
{
    const QString style = m_options.DocumentStyle == TDocumentStyle::dsBook ? QStringLiteral("book") : QStringLiteral("article");
    const QString command = m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e ? QStringLiteral("documentclass")
                                                                            : QStringLiteral("documentstyle");
    if (m_options.DocumentParams.isEmpty())
        latex.WriteLine(QStringLiteral("\\%1{%2}").arg(command, style));
    else
        latex.WriteLine(QStringLiteral("\\%1[%2]{%3}").arg(command, m_options.DocumentParams, style));
    // A character beyond ASCII prints as itself where a font has it, else as its code point.
    const QString characters = QStringLiteral(
        "\\newcommand\\orvc[2]{\\ifcsname u8:\\detokenize{#1}\\endcsname#1\\else\\textnormal{[U+#2]}\\fi}\n"
        "\\newcommand\\orvcyr[2]{\\ifdefined\\orvcyrenc{\\fontencoding{\\orvcyrenc}\\selectfont#1}\\else\\orvc{#1}{#2}\\fi}\n"
        "\\newcommand\\orvgrk[2]{\\ifdefined\\orvgrkenc{\\fontencoding{\\orvgrkenc}\\selectfont#1}\\else\\orvc{#1}{#2}\\fi}\n"
        // A character of a single-byte input encoding where the encoding defines it; a sign in its
        // text form. Without an input encoding (LaTeX 2.09) the code point.
        "\\newcommand\\orvb[2]{\\ifdefined\\inputencodingname\\expandafter\\ifx\\csname @inpenc@undefined\\endcsname#1"
        "\\textnormal{[U+#2]}\\else#1\\fi\\else\\textnormal{[U+#2]}\\fi}\n"
        "\\newcommand\\orvm[2]{\\ifdefined\\inputencodingname#1\\else\\textnormal{[U+#2]}\\fi}");
    // LaTeX 2.09 gets the command definitions and none of the packages below. With no input
    // encoding loaded, the commands fall back to printing code points.
    if (m_options.LaTeXVersion != TLaTeXVersion::LaTeX2e) {
        for (const QString& line : characters.split(QLatin1Char('\n')))
            latex.WriteLine(line);
        return;
    }
    latex.UsePackage(QStringLiteral("inputenc"), InputEncoding(CodePage()));
    // Cyrillic through T2A and Greek through LGR where the installation has them; T1 stays the
    // text's encoding.
    latex.WriteLine(QStringLiteral("\\IfFileExists{t2aenc.def}{\\PassOptionsToPackage{T2A}{fontenc}\\def\\orvcyrenc{T2A}}{}"));
    latex.WriteLine(QStringLiteral("\\IfFileExists{lgrenc.def}{\\PassOptionsToPackage{LGR}{fontenc}\\def\\orvgrkenc{LGR}}{}"));
    // fontenc makes the last encoding in its option list the current one. T2A and LGR were passed
    // on beforehand and so precede T1; loading the package earlier would lose them.
    latex.WriteLine(QStringLiteral("\\usepackage[T1]{fontenc}"));
    latex.WriteLine(QStringLiteral("\\usepackage{textcomp}"));
    // babel with the languages the installation knows.
    for (QString language : m_options.Languages.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        language = language.trimmed();
        const QString file = language == QLatin1String("russian") ? QStringLiteral("russianb.ldf") : language + QStringLiteral(".ldf");
        latex.WriteLine(QStringLiteral("\\IfFileExists{%1}{\\PassOptionsToPackage{%2}{babel}\\def\\orvbabel{}}{}").arg(file, language));
    }
    // \orvbabel is defined only if at least one language file was found, so babel is not loaded
    // without a language.
    latex.WriteLine(QStringLiteral("\\ifdefined\\orvbabel\\usepackage{babel}\\fi"));
    latex.WriteLine(QStringLiteral("\\usepackage{array}"));
    latex.WriteLine(QStringLiteral("\\usepackage{longtable}"));
    latex.UsePackage(QStringLiteral("geometry"), landscape() ? QStringLiteral("landscape,margin=1.5cm") : QStringLiteral("margin=2cm"));
    // Text that copies out of the PDF as it went in.
    latex.WriteLine(QStringLiteral("\\ifdefined\\pdfgentounicode\\input{glyphtounicode}\\pdfgentounicode=1\\fi"));
    for (const QString& line : characters.split(QLatin1Char('\n')))
        latex.WriteLine(line);
    if (!m_preambula.isEmpty()) {
        for (const QString& line : m_preambula)
            latex.WriteLine(line);
        latex.WriteLine();
    }
}

// The steps depend on their order. NoteDocumentValue sees the formatted text before escaping, and
// ApplyExportText runs last, so what it returns goes into the row without being escaped here. Line
// breaks are kept only for LaTeX2e, whose paragraph columns can hold them; the l and r columns of
// the tabular cannot.
QString TVLaTeXExport::cellText(const kito::TkitoField& field) const
{
    QString text;
    FormatFieldText(field, text);
    NoteDocumentValue(field, text, m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e);
    bool placeholder = false;
    text = Escape(text, CodePage(), &placeholder, m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e);
    if (placeholder)
        NoteAlteredValue(field);
    return ApplyExportText(field, text);
}

QString TVLaTeXExport::tabularColumns() const
{
    // These columns take their natural width and do not wrap: a number field followed by a text
    // field gives |r|l|.
    if (m_options.LaTeXVersion != TLaTeXVersion::LaTeX2e) {
        QString columns = QStringLiteral("|");
        for (const kito::TkitoField* field : std::as_const(m_fields))
            columns += IsNumericFieldType(field->DataType()) ? QStringLiteral("r|") : QStringLiteral("l|");
        return columns;
    }
    // The columns share the text width and wrap their text.
    const int count = std::max(1, int(m_fields.size()));
    // Each column has \tabcolsep on both sides, and n columns have n+1 vertical rules. For 3
    // columns the width is (\linewidth-6\tabcolsep-4\arrayrulewidth)/3. The minimum of 1 above
    // avoids a division by zero when no field is exported.
    const QString width = QStringLiteral("\\dimexpr(\\linewidth-%1\\tabcolsep-%2\\arrayrulewidth)/%3\\relax")
                              .arg(2 * count).arg(count + 1).arg(count);
    QString columns = QStringLiteral("|");
    for (const kito::TkitoField* field : std::as_const(m_fields)) {
        const QString align = IsNumericFieldType(field->DataType()) ? QStringLiteral("raggedleft") : QStringLiteral("raggedright");
        // \raggedright and \raggedleft redefine \\, and \arraybackslash gives it back its meaning
        // as the row end, which RowEnd relies on.
        columns += QStringLiteral(">{\\%1\\arraybackslash}p{%2}|").arg(align, width);
    }
    return columns;
}

// Returns true for a complete document and false after a stop. Both code page checks throw before
// the output is opened.
bool TVLaTeXExport::Write()
{
    if (m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e && InputEncoding(CodePage()).isEmpty())
        throw ExportError(QStringLiteral("LaTeX has no input encoding for the code page \"%1\"").arg(CodePage()));
    // TeX reads its input a byte at a time: a file of two or four bytes a character is no document.
    if (CodePage().startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive)
        || CodePage().startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive))
        throw ExportError(QStringLiteral("LaTeX reads no %1 file: choose UTF-8 or a single-byte code page").arg(CodePage()));
    // Must precede the preamble and the table start: page orientation, font size and column widths
    // are all worked out from the number of fields.
    m_fields = ExportedFieldList();
    if (OnBeginExport)
        OnBeginExport();
    m_output = OpenOutput();
    TLaTeX latex(*m_output);
    writePreamble(latex);
    latex.BeginEnv(QStringLiteral("document"));
    latex.WriteLine();
    for (const QString& line : std::as_const(Header()))
        latex.WriteLine(line);
    latex.WriteLine(QStringLiteral("\\par\\bigskip"));
    const bool longTable = m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e;
    const QString environment = longTable ? QStringLiteral("longtable") : QStringLiteral("tabular");
    const QString size = m_options.FontSize.isEmpty() ? FontSizeFor(int(m_fields.size())) : m_options.FontSize;
    // The brace opens a group that limits the size command to the table; closeDocument writes the
    // matching one.
    latex.WriteLine(QStringLiteral("{") + size);
    latex.BeginEnv(environment, tabularColumns());
    latex.HLine();
    if (ColHeaders()) {
        QStringList cells;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << QStringLiteral("\\textbf{") + Escape(Caption(field->Index()), CodePage(), nullptr, longTable) + QLatin1Char('}');
        latex.WriteLine(cells.join(QStringLiteral(" & ")));
        latex.RowEnd();
        latex.HLine();
        // The captions again at the top of every page.
        if (longTable)
            latex.WriteLine(QStringLiteral("\\endhead"));
    }
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    QStringList cells;
    // Reading starts at the dataset's current record. An empty dataset still gives a document,
    // with the top rule and any captions.
    while (!dataset->Eof()) {
        cells.clear();
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << cellText(*field);
        latex.WriteLine(cells.join(QStringLiteral(" & ")));
        latex.RowEnd();
        latex.HLine();
        RaiseRecordExported(++record);
        // Checked after the row and its rule are written, so a stop never leaves half a row, and
        // one requested while the record is being reported takes effect at once.
        if (StopRequested()) {
            AbortExport();
            ClearStop();
            return false;
        }
        dataset->Next();
    }
    // Destroys the stream that latex refers to, so latex must not be used after this call.
    closeDocument(false);
    return true;
}

// Closes what Write opened in reverse order: the table, the size group, the document. A stopped
// export leaves out the footer lines but still ends as a complete document.
void TVLaTeXExport::closeDocument(bool stopped)
{
    // Moving the stream to a local empties m_output at once, so a later AbortExport does not write
    // the ending again, and the stream is released even if a write below throws.
    const std::unique_ptr<TVExportStream> output = std::move(m_output);
    TLaTeX latex(*output);
    if (stopped)
        latex.HLine();
    latex.EndEnv(m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e ? QStringLiteral("longtable") : QStringLiteral("tabular"));
    latex.WriteLine(QStringLiteral("}"));
    latex.WriteLine();
    if (!stopped) {
        for (const QString& line : std::as_const(Footer()))
            latex.WriteLine(line);
    }
    latex.EndEnv(QStringLiteral("document"));
    output->Close();
}

// m_output is set only between opening the output and closeDocument; outside that span there is no
// ending to write and only the base class's part runs.
void TVLaTeXExport::AbortExport()
{
    if (m_output)
        closeDocument(true);
    TVExport::AbortExport();
}

} // namespace data
