#pragma once
// Writes a dataset as a LaTeX source document holding one ruled tabular environment, for
// LaTeX 2e (input encoding from the output's code page, babel languages) or LaTeX 2.09. Every
// LaTeX special character in values and captions is written so that it prints as itself;
// Header, Footer and Preambula lines are raw LaTeX. A stop still closes the table and the
// document, so the file compiles.
#include "TVExport.h"

namespace data {

enum class TLaTeXVersion { LaTeX209, LaTeX2e };
enum class TDocumentStyle { dsArticle, dsBook };

struct TLaTeXOptions {
    TLaTeXVersion LaTeXVersion = TLaTeXVersion::LaTeX2e;
    TDocumentStyle DocumentStyle = TDocumentStyle::dsArticle;
    QString DocumentParams = QStringLiteral("a4paper");
    QString Languages = QStringLiteral("english");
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
    // The text with the ten special characters written as text and line breaks as blanks.
    static QString Escape(const QString& text);

    bool Execute() override;

protected:
    void AbortExport() override;
    void EscapeText(const QString& text, QString& result) const override { result = Escape(text); }

private:
    void writePreamble(TLaTeX& latex) const;
    QString cellText(const kito::TkitoField& field) const;
    void closeDocument(bool stopped);

    TLaTeXOptions m_options;
    QStringList m_preambula;

    std::unique_ptr<TVExportStream> m_output;
    QList<kito::TkitoField*> m_fields;
};

} // namespace data
