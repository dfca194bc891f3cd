#pragma once
// The output of the RTF writer: the document header and its font and colour tables, which
// grow while the body is written. A font or colour first needed in the body is inserted into
// its table at the head of the file (the body moves back), and the writer tracks where each
// table ends, so that any number of insertions keeps both tables well-formed.
#include "TExportFont.h"
#include "TVExportStream.h"

#include <QList>
#include <memory>

namespace data {

struct TRTFFontTableItem {
    int Index;
    QString Family;
    QString Name;
};

struct TRTFColorTableItem {
    int Red, Green, Blue;
};

class TRTF {
public:
    explicit TRTF(std::unique_ptr<TVExportStream> output);

    TVExportStream& Output() { return *m_output; }
    // Entries added before the tables are written go into them as they are.
    void AddFont(const QString& family, const QString& name);
    void AddColor(int color);
    void WriteHeader();
    void WriteFontTable();
    void WriteColorTable();
    void WritePar();
    // "\f" index "\fs" twice the size; an unknown font name is added first.
    QString FontCode(const TExportFont& font, bool write);
    // "\cbpat" or "\cf" and the table index; an unknown colour is added first.
    QString ColorCode(int color, bool background);
    const QList<TRTFFontTableItem>& Fonts() const { return m_fonts; }
    const QList<TRTFColorTableItem>& Colors() const { return m_colors; }
    // Writes the document's closing brace and closes the output.
    void Close();

    // The text as RTF: RTF's own characters escaped, non-ASCII as \uN?, line breaks as \line,
    // tabs as \tab, other control characters as their code points [U+XXXX] (setting `altered`).
    static QString Escape(const QString& text, bool* altered = nullptr);

private:
    static QString fontEntry(const TRTFFontTableItem& item);
    static QString colorEntry(const TRTFColorTableItem& item);
    // Inserts a table entry once the tables are written, or remembers it for the table.
    void insertEntry(qint64& tableEnd, const QString& entry);

    std::unique_ptr<TVExportStream> m_output;
    QList<TRTFFontTableItem> m_fonts;
    QList<TRTFColorTableItem> m_colors;
    qint64 m_fontTableEnd = -1;    // position of the font table's closing brace
    qint64 m_colorTableEnd = -1;   // position of the colour table's closing brace
};

} // namespace data
