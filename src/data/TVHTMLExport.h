#pragma once
// Writes a dataset as an HTML table styled by a small style sheet (inside the page or in its
// own file), on one page or split into pages of MaxRecords rows with an index page. Values,
// captions, the title and file names are escaped, and a character the output's code page cannot
// hold goes out as a character reference; Header and Footer lines are written as raw HTML.
// Every page opened is closed with its table end and footer, also after a stop, and an empty
// dataset still gets its page. Colours come from nine built-in templates or ".htf" files.
#include "TExportFont.h"
#include "TVExport.h"

#include <optional>

namespace data {

enum class TUsingCSS { usInternal, usExternal };
enum class THTMLTemplate { htCustom, htBW, htClassic, htColorFul, htGray, htLedger, htMurky, htOlive, htPlain, htSimple };
enum class THTMLAlign { None = 0, Left = 1, Right = 2, Center = 3 };

struct THTMLOptions {
    int BackgroundColor = WhiteColor;
    QString BackgroundFileName;
    int LinkColor = 0;
    int VLinkColor = 0;
    int ALinkColor = 0;
    TExportFont TextFont;
    QStringList AdvancedAttributes;   // kept, not written
    // A member set suppresses the matching font declaration of the style sheet.
    struct { bool doFontName = false; bool doFontSize = true; } DefaultOptions;
};

struct TTableOptions {
    int Border = 1;
    int CellPadding = 4;
    int CellSpacing = 1;
    QStringList AdvancedAttributes;   // kept, not written
    int HeadersRowBgColor = 0;
    int HeadersRowFontColor = 0;
    int TableBgColor = 0;
    int TableFontColor = 0;
    int OddRowBgColor = 0;
    int BorderColor = WhiteColor;
};

// The colours a template sets, as system colour values.
struct THTMLTemplateColors {
    int Background, Link, VisitedLink, ActiveLink, Text, HeaderBackground, HeaderText, TableBackground, TableText,
        OddRowBackground;
};
// Nothing for htCustom.
std::optional<THTMLTemplateColors> HTMLTemplateColors(THTMLTemplate htmlTemplate);

class TVHTMLExport : public TVExport {
public:
    TVHTMLExport();
    ~TVHTMLExport() override;

    TUsingCSS UsingCSS() const { return m_usingCSS; }
    void SetUsingCSS(TUsingCSS usingCSS) { m_usingCSS = usingCSS; }
    QString CSSFileName() const { return m_cssFileName; }
    void SetCSSFileName(const QString& fileName) { m_cssFileName = fileName; }
    THTMLTemplate HTMLTemplate() const { return m_template; }
    // A template other than the current one copies its colours into the options.
    void SetHTMLTemplate(THTMLTemplate htmlTemplate);
    THTMLOptions& HTMLOptions() { return m_htmlOptions; }
    TTableOptions& TableOptions() { return m_tableOptions; }
    QStringList& ColumnsAllign() { return m_columnsAllign; }
    int MaxRecords() const { return m_maxRecords; }
    void SetMaxRecords(int records) { m_maxRecords = std::max(0, records); }
    bool GenerateIndex() const { return m_generateIndex; }
    void SetGenerateIndex(bool generate) { m_generateIndex = generate; }
    bool BoolAsCheckBox() const { return m_boolAsCheckBox; }
    void SetBoolAsCheckBox(bool checkBox) { m_boolAsCheckBox = checkBox; }

    std::function<void(const kito::TkitoField& field, THTMLAlign& align, TExportFont& font, int& background)>
        OnGetHTMLCellParams;

    void SaveTemplate(const QString& fileName) const;
    void LoadTemplate(const QString& fileName);

    // A value as the cell's text: markup characters as entities, a CR, an LF or a pair of them as
    // one <br>, control characters as their code points [U+XXXX] (setting `altered`).
    static QString Escape(const QString& text, bool* altered = nullptr);
    QString AlteredValuesText() const override;
    // The page file of page `page` (from 1) when the export is split.
    QString PageFileName(int page) const;
    // The style sheet file an external style sheet goes to.
    QString EffectiveCSSFileName() const;

protected:
    bool Write() override;

public:

protected:
    void AbortExport() override;
    void EscapeText(const QString& text, QString& result) const override;
    void ShowResult() override;

private:
    // The text with every character the output's code page cannot hold as a character reference.
    QString encodable(const QString& text) const;
    void computeAlignments();
    QStringList styleLines() const;
    QStringList fontLines(int indent) const;
    void writeStyleReference(TVExportStream& output, bool writeSheet);
    void startPage();
    void writeRecord();
    // keepBlanks: the text's tabs and blanks (leading, trailing, in runs) are shown as they stand.
    QString cellAttributes(const kito::TkitoField& field, THTMLAlign defaultAlign, int defaultBackground,
                           bool keepBlanks = false) const;
    void endPage();
    void writeIndex();

    TUsingCSS m_usingCSS = TUsingCSS::usInternal;
    QString m_cssFileName;
    THTMLTemplate m_template = THTMLTemplate::htCustom;
    THTMLOptions m_htmlOptions;
    TTableOptions m_tableOptions;
    QStringList m_columnsAllign;
    int m_maxRecords = 0;
    bool m_generateIndex = false;
    bool m_boolAsCheckBox = false;

    std::unique_ptr<TVExportStream> m_page;
    QList<kito::TkitoField*> m_fields;
    QList<THTMLAlign> m_aligns;   // by exported field
    int m_pages = 0;
    bool m_oddRow = true;
};

} // namespace data
