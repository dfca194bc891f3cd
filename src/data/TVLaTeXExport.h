#pragma once
// Writes a dataset as a LaTeX source document holding one ruled table, for LaTeX 2e (input
// encoding from the output's code page, babel languages when installed) or LaTeX 2.09. The file
// compiles with pdflatex whatever text the database holds: every special character of values
// and captions prints as itself; a character beyond ASCII prints as itself where the TeX
// installation has a font for it (Latin through T1, Cyrillic through T2A and Greek through LGR
// when installed) and as "[U+XXXX]" where it has none; the run counts the values written with
// such code points (CJK, emoji, control characters). The table breaks across pages (longtable)
// and fits the page's width: its columns share the width and wrap their text, and a wide table
// turns the page and takes a smaller font (as TLaTeXOptions says). Header, Footer and Preambula
// lines are raw LaTeX. A stop still closes the table and the document.
#include "TVExport.h"

namespace data {

enum class TLaTeXVersion { LaTeX209, LaTeX2e };
enum class TDocumentStyle { dsArticle, dsBook };

enum class TLaTeXOrientation { Auto, Portrait, Landscape };

struct TLaTeXOptions {
    TLaTeXVersion LaTeXVersion = TLaTeXVersion::LaTeX2e;
    TDocumentStyle DocumentStyle = TDocumentStyle::dsArticle;
    QString DocumentParams = QStringLiteral("a4paper");
    QString Languages = QStringLiteral("english");
    // Auto: landscape beyond LandscapeColumns columns.
    TLaTeXOrientation Orientation = TLaTeXOrientation::Auto;
    // Auto: a font size command by the number of columns; otherwise the command ("\\small").
    QString FontSize;

    static constexpr int LandscapeColumns = 6;
};

// The writer's line operations on an export stream.
class TLaTeX {
public:
    explicit TLaTeX(TVExportStream& output) : m_output(output) {}
    void WriteLine(const QString& text = {});
    void UsePackage(const QString& name, const QString& options);
    void RowEnd();
    void HLine();
    void BeginEnv(const QString& name, const QString& argument = {});
    void EndEnv(const QString& name);

private:
    TVExportStream& m_output;
};

class TVLaTeXExport : public TVExport {
public:
    TVLaTeXExport();
    ~TVLaTeXExport() override;

    TLaTeXOptions& LaTeXOptions() { return m_options; }
    QStringList& Preambula() { return m_preambula; }

    // The inputenc option for the output's code page: "utf8", "cp" and the number of a
    // Windows or DOS code page, "latin" and the number of an ISO 8859 part; empty when LaTeX
    // has none.
    static QString InputEncoding(const QString& codePage);
    // The text as LaTeX prints it: special characters as commands, line breaks as \\newline (the
    // wrapped columns of LaTeX 2e keep them; with `lineBreaks` off, for the plain columns of
    // LaTeX 2.09, which drop a \\newline, as blanks), tabs as a quad, a blank that opens the text or follows another as a tie (TeX would drop it), characters beyond ASCII through \\orvc (\\orvcyr for Cyrillic), which print them
    // or their code point, and a place to break a line after every 8 characters of a run
    // without a blank (a long word or a BLOB's hexadecimal digits).
    // In a single-byte code page (`codePage` not empty) a character it has is written as it is
    // and one it lacks as its code point. A character of a script no pdflatex font prints (CJK,
    // emoji) and a control character go as their code point, and set `placeholder`.
    static QString Escape(const QString& text, const QString& codePage = {}, bool* placeholder = nullptr,
                          bool lineBreaks = true);
    // Values with a character written as its code point (see Escape) count as altered values.
    QString AlteredValuesText() const override;
    // The font size command for a table of that many columns.
    static QString FontSizeFor(int columns);

protected:
    bool Write() override;

public:

protected:
    void AbortExport() override;
    void EscapeText(const QString& text, QString& result) const override
    {
        result = Escape(text, CodePage(), nullptr, m_options.LaTeXVersion == TLaTeXVersion::LaTeX2e);
    }

private:
    void writePreamble(TLaTeX& latex) const;
    bool landscape() const;
    QString tabularColumns() const;
    QString cellText(const kito::TkitoField& field) const;
    void closeDocument(bool stopped);

    TLaTeXOptions m_options;
    QStringList m_preambula;

    std::unique_ptr<TVExportStream> m_output;
    QList<kito::TkitoField*> m_fields;
};

} // namespace data
