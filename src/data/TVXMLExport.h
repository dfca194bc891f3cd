#pragma once
// Writes a dataset as an XML data packet: DATAPACKET version 2.0, a METADATA section describing
// the exported fields when column headers are on, and a ROWDATA section with one empty ROW
// element per record whose attributes are the values: a NULL has no attribute, an empty text an
// empty one. Each field's FieldName in METADATA is its attribute's name in the rows (its
// DisplayLabel the caption). The file is well-formed whatever the
// names and values hold: names that are not XML names are encoded (_xHHHH_ per character),
// values and metadata are escaped, line breaks and tabs kept as character references. It is
// written in UTF-8 or really in the encoding it declares; an encoding Qt cannot write is
// refused before anything is written. A stop still closes both sections.
#include "TVExport.h"

namespace data {

struct TXMLOptions {
    QString Version = QStringLiteral("1.0");
    QString Encoding;   // empty: UTF-8, undeclared
    bool StandAlone = true;
};

// The element operations of the writer on an export stream.
class TXMLFile {
public:
    explicit TXMLFile(TVExportStream& output) : m_output(output) {}
    void OpenTag(const QString& name, const QString& attributes = {});
    void EmptyElement(const QString& name, const QString& attributes);
    void CloseTag(const QString& name);
    // Closes ROWDATA and DATAPACKET and the file.
    void Finish();

private:
    TVExportStream& m_output;
};

class TVXMLExport : public TVExport {
public:
    TVXMLExport();
    ~TVXMLExport() override;

    TXMLOptions& XMLOptions() { return m_options; }

    // Whether the file's encoding can write a character (every one in UTF-8 when not set).
    using Writable = std::function<bool(char32_t)>;

    // The name as an XML name: every character that cannot stand where it is, or that the
    // encoding cannot write, becomes _xHHHH_ (its UTF-16 code in upper-case hex); an empty
    // name is "_".
    static QString XmlName(const QString& name, const Writable& writable = {});
    // The attribute value with the markup characters, line breaks and tabs as references, and
    // characters the encoding cannot write as numeric references; characters XML does not
    // allow at all become "?" (setting `altered`).
    static QString Escape(const QString& text, const Writable& writable = {}, bool* altered = nullptr);
    QString AlteredValuesText() const override;
    static QString FieldTypeName(kito::TFieldType type);
    static QString FieldClassName(kito::TFieldType type);

protected:
    bool Write() override;

public:

protected:
    void EscapeText(const QString& text, QString& result) const override { result = Escape(text, m_writable); }

private:
    void writeMetadata(TXMLFile& file, const QStringList& names) const;
    QStringList attributeNames() const;
    std::unique_ptr<TVExportStream> openIn(const QString& encoding);

    TXMLOptions m_options;
    QList<kito::TkitoField*> m_fields;
    Writable m_writable;
};

} // namespace data
