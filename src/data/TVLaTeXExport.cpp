#include "TVLaTeXExport.h"

#include "ExportError.h"
#include "TExportFont.h"
#include "TVExportStream.h"

#include <QRegularExpression>

namespace data {

void TLaTeX::WriteLine(const QString& text)
{
    m_output.WriteLine(text);
}

void TLaTeX::UsePackage(const QString& name, const QString& options)
{
    m_output.WriteLine(QStringLiteral("\\usepackage[%1]{%2}").arg(options, name));
}

void TLaTeX::RowEnd()
{
    m_output.WriteLine(QStringLiteral("\\\\"));
}

void TLaTeX::HLine()
{
    m_output.WriteLine(QStringLiteral("\\hline"));
}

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

QString TVLaTeXExport::InputEncoding(const QString& codePage)
{
    const QString name = codePage.trimmed().toLower();
    if (name.isEmpty() || name == u"utf-8" || name == u"utf8")
        return QStringLiteral("utf8");
    static const QRegularExpression windows(QStringLiteral("^(?:windows-|cp|ibm)(\\d+)$"));
    if (const auto match = windows.match(name); match.hasMatch())
        return QStringLiteral("cp") + match.captured(1);
    static const QRegularExpression iso(QStringLiteral("^iso-?8859-([1-9])$"));
    if (const auto match = iso.match(name); match.hasMatch())
        return QStringLiteral("latin") + match.captured(1);
    return {};
}

QString TVLaTeXExport::Escape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\': result += QLatin1String("\\textbackslash{}"); break;
        case '^': result += QLatin1String("\\textasciicircum{}"); break;
        case '~': result += QLatin1String("\\textasciitilde{}"); break;
        case '#': case '$': case '%': case '&': case '_': case '{': case '}':
            result += QLatin1Char('\\');
            result += c;
            break;
        case '\r':
        case '\n': {
            result += QLatin1Char(' ');
            const char16_t pair = c.unicode() == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1].unicode() == pair)
                ++i;
            break;
        }
        default:
            result += c;
        }
    }
    return result;
}

void TVLaTeXExport::writePreamble(TLaTeX& latex) const
{
    const QString style = m_options.DocumentStyle == TDocumentStyle::dsBook ? QStringLiteral("book") : QStringLiteral("article");
    const QString command = m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e ? QStringLiteral("documentclass")
                                                                            : QStringLiteral("documentstyle");
    if (m_options.DocumentParams.isEmpty())
        latex.WriteLine(QStringLiteral("\\%1{%2}").arg(command, style));
    else
        latex.WriteLine(QStringLiteral("\\%1[%2]{%3}").arg(command, m_options.DocumentParams, style));
    if (m_options.LaTeXVersion != TLaTeXVersion::LaTeX2e)
        return;
    latex.UsePackage(QStringLiteral("inputenc"), InputEncoding(CodePage()));
    if (m_options.Languages.toUpper().contains(QLatin1String("RUSSIAN")))
        latex.UsePackage(QStringLiteral("fontenc"), QStringLiteral("T2A"));
    // babel knows its languages by lower-case names only.
    latex.UsePackage(QStringLiteral("babel"), m_options.Languages.toLower());
    if (!m_preambula.isEmpty()) {
        for (const QString& line : m_preambula)
            latex.WriteLine(line);
        latex.WriteLine();
    }
}

QString TVLaTeXExport::cellText(const kito::TkitoField& field) const
{
    QString text;
    FormatFieldText(field, text);
    return ApplyExportText(field, Escape(text));
}

bool TVLaTeXExport::Execute()
{
    TVExport::Execute();
    if (m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e && InputEncoding(CodePage()).isEmpty())
        throw ExportError(QStringLiteral("LaTeX has no input encoding for the code page \"%1\"").arg(CodePage()));
    m_fields = ExportedFieldList();
    if (OnBeginExport)
        OnBeginExport();
    m_output = OpenOutput();
    TLaTeX latex(*m_output);
    writePreamble(latex);
    latex.BeginEnv(QStringLiteral("document"));
    if (m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e && m_options.Languages.toUpper().contains(QLatin1String("RUSSIAN")))
        latex.WriteLine(QStringLiteral("\\selectlanguage{russian}"));
    latex.WriteLine();
    for (const QString& line : std::as_const(Header()))
        latex.WriteLine(line);
    latex.WriteLine(QStringLiteral("\\par\\bigskip"));
    QString columns = QStringLiteral("|");
    for (const kito::TkitoField* field : std::as_const(m_fields))
        columns += IsNumericFieldType(field->DataType()) ? QStringLiteral("r|") : QStringLiteral("l|");
    latex.BeginEnv(QStringLiteral("tabular"), columns);
    latex.HLine();
    if (ColHeaders()) {
        QStringList cells;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << QStringLiteral("{\\bf ") + Escape(Caption(field->Index())) + QLatin1Char('}');
        latex.WriteLine(cells.join(QStringLiteral(" & ")));
        latex.RowEnd();
        latex.HLine();
    }
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    while (!dataset->Eof()) {
        QStringList cells;
        for (const kito::TkitoField* field : std::as_const(m_fields))
            cells << cellText(*field);
        latex.WriteLine(cells.join(QStringLiteral(" & ")));
        latex.RowEnd();
        latex.HLine();
        RaiseRecordExported(++record);
        if (StopRequested()) {
            AbortExport();
            ClearStop();
            return true;
        }
        dataset->Next();
    }
    closeDocument(false);
    if (OnEndExport)
        OnEndExport();
    ShowResult();
    return true;
}

void TVLaTeXExport::closeDocument(bool stopped)
{
    const std::unique_ptr<TVExportStream> output = std::move(m_output);
    TLaTeX latex(*output);
    if (stopped)
        latex.HLine();
    latex.EndEnv(QStringLiteral("tabular"));
    latex.WriteLine();
    if (!stopped) {
        for (const QString& line : std::as_const(Footer()))
            latex.WriteLine(line);
    }
    latex.EndEnv(QStringLiteral("document"));
    output->Close();
}

void TVLaTeXExport::AbortExport()
{
    if (m_output)
        closeDocument(true);
    TVExport::AbortExport();
}

} // namespace data
