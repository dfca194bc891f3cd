#pragma once
// Writes a dataset as a Rich Text Format document holding one bordered table that word
// processors open. Values and captions are escaped (RTF's own characters, \uN? for every
// non-ASCII character, so no code page is needed; control characters but tabs and line breaks
// as their code points [U+XXXX], counted); Header and Footer lines are raw RTF. Column
// widths come from the caption widths a measuring function reports (the window layer passes
// one based on the header font's metrics). A stop ends the document with its closing brace.
#include "TExportFont.h"
#include "TVExport.h"

namespace data {

class TRTF;

enum class TRTFAlign { None = 0, Left = 1, Right = 2, Center = 3 };

struct TRTFOptions {
    TExportFont DefaultFont;
    TExportFont HeaderFont = [] { TExportFont font; font.Bold = true; return font; }();
};

class TVRTFExport : public TVExport {
public:
    TVRTFExport();
    ~TVRTFExport() override;

    TRTFOptions& RTFOptions() { return m_options; }
    QStringList& ColumnsWidth() { return m_columnsWidth; }

    // The pixel width of a text in a font; without one, every character counts as
    // DefaultCharacterWidth pixels.
    using TTextMeasure = std::function<int(const QString& text, const TExportFont& font)>;
    void SetTextMeasure(TTextMeasure measure) { m_measure = std::move(measure); }
    static constexpr int DefaultCharacterWidth = 8;

    std::function<void(const kito::TkitoField& field, TRTFAlign& align, TExportFont& font, int& background)>
        OnGetRTFCellParams;

    QString AlteredValuesText() const override;

protected:
    bool Write() override;

public:

protected:
    void AbortExport() override;
    void EscapeText(const QString& text, QString& result) const override;

private:
    int measure(const QString& text, const TExportFont& font) const;
    void writeTableDefinition();
    void writeCaptions();
    QString cell(const kito::TkitoField& field);
    void writeDocumentEnd();

    TRTFOptions m_options;
    QStringList m_columnsWidth;
    TTextMeasure m_measure;

    std::unique_ptr<TRTF> m_rtf;
    QList<kito::TkitoField*> m_fields;
};

} // namespace data
