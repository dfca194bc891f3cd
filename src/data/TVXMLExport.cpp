/*
 * Writes the dataset as XML in which each record is one empty element and its values are
 * attributes. Write first settles the encoding, then m_writable, the fields and their attribute
 * names, and only then opens the output, so an unknown encoding fails before a file is touched.
 * XmlName and Escape consult m_writable, which is why it must be set before names are built or
 * metadata is written. The same list of names feeds writeMetadata and the rows, keeping the two in
 * step. TXMLFile does the tag lines, and its Finish closes the open sections on both the normal
 * and the stopped path.
 */
#include "TVXMLExport.h"

#include "ExportError.h"
#include "TVExportStream.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace data {

namespace {

using kito::TFieldType;

// The colon is left out here and below, so XmlName encodes it: in XML it would mark a namespace
// prefix.
bool isNameStart(QChar c)
{
    return c == QLatin1Char('_') || c.isLetter();
}

bool isNameCharacter(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark();
}

// Characters XML 1.0 allows in a document.
bool isXmlCharacter(char32_t c)
{
    // Surrogate code units pass this range test, since they lie between 0x20 and 0xFFFE; Escape
    // has to look for lone ones itself.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF);
}

// What a non-Unicode encoding can write: a character that comes back from its bytes unchanged.
TVXMLExport::Writable writableIn(const QString& encoding)
{
    // An empty function stands for "everything can be written", and callers test for it before
    // calling. The Unicode encodings take this path and skip the round trip.
    if (encoding.isEmpty() || encoding.startsWith(QLatin1String("utf"), Qt::CaseInsensitive))
        return {};
    // The cache is held by a shared pointer, so copies of the returned function use the same one.
    // A long export then pays for the conversion once per distinct character, not once per
    // occurrence.
    auto known = std::make_shared<QHash<char32_t, bool>>();
    const QByteArray name = encoding.toLatin1();
    return [known, name](char32_t code) {
        const auto found = known->constFind(code);
        if (found != known->constEnd())
            return *found;
        const QString text = QString::fromUcs4(&code, 1);
        // Encoder and decoder keep state between calls, errors included, so each new character
        // gets a fresh pair. The comparison with the original text also catches encoders that
        // substitute a "?" for what they lack.
        QStringEncoder encoder(name.constData());
        QStringDecoder decoder(name.constData());
        const QString back = decoder.decode(encoder.encode(text));
        const bool writable = back == text && !encoder.hasError() && !decoder.hasError();
        known->insert(code, writable);
        return writable;
    };
}

} // namespace

void TXMLFile::OpenTag(const QString& name, const QString& attributes)
{
    m_output.WriteLine(attributes.isEmpty() ? QLatin1Char('<') + name + QLatin1Char('>')
                                            : QLatin1Char('<') + name + QLatin1Char(' ') + attributes + QLatin1Char('>'));
}

void TXMLFile::EmptyElement(const QString& name, const QString& attributes)
{
    m_output.WriteLine(attributes.isEmpty() ? QLatin1Char('<') + name + QStringLiteral("/>")
                                            : QLatin1Char('<') + name + QLatin1Char(' ') + attributes + QStringLiteral("/>"));
}

void TXMLFile::CloseTag(const QString& name)
{
    m_output.WriteLine(QStringLiteral("</") + name + QLatin1Char('>'));
}

void TXMLFile::Finish()
{
    // ROWDATA must be the only element still open below DATAPACKET when this is called, and
    // nothing can be written afterwards, because the stream is closed here.
    CloseTag(QStringLiteral("ROWDATA"));
    m_output.WriteLine(QStringLiteral("</DATAPACKET>"));
    m_output.Close();
}

TVXMLExport::TVXMLExport()
{
    // A file for other programs: every value whole.
    Formats().SetStyle(TFormatStyle::Exact);
}
TVXMLExport::~TVXMLExport() = default;

QString TVXMLExport::XmlName(const QString& name, const Writable& writable)
{
    if (name.isEmpty())
        return QStringLiteral("_");
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // The test depends on the position: a digit is encoded only at the front, so "1st" becomes
        // "_x0031_st" while "A1" stays. "Unit Price" becomes "Unit_x0020_Price". The loop goes by
        // UTF-16 units, so a character outside the basic plane is encoded as two groups, one for
        // each surrogate.
        if ((i == 0 ? isNameStart(c) : isNameCharacter(c)) && (!writable || writable(c.unicode())))
            result += c;
        else
            result += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                    + QLatin1Char('_');
    }
    return result;
}

QString TVXMLExport::Escape(const QString& text, const Writable& writable, bool* altered)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '"': result += QLatin1String("&quot;"); continue;
        case '&': result += QLatin1String("&amp;"); continue;
        case '<': result += QLatin1String("&lt;"); continue;
        case '>': result += QLatin1String("&gt;"); continue;
        // A parser turns literal line breaks and tabs in an attribute into blanks.
        case '\r': result += QLatin1String("&#13;"); continue;
        case '\n': result += QLatin1String("&#10;"); continue;
        case '\t': result += QLatin1String("&#9;"); continue;
        default: break;
        }
        char32_t code = c.unicode();
        // A high surrogate counts as a pair only with a low one right behind it; the bounds test
        // covers text that ends in a high surrogate. Both halves are then judged as one code
        // point.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            code = QChar::surrogateToUcs4(c, text[i + 1]);
        // The second condition is needed because isXmlCharacter lets surrogate values through.
        // `altered` is only ever set here, never cleared, so the caller initialises it.
        if (!isXmlCharacter(code) || (c.isSurrogate() && !pair)) {
            result += QLatin1Char('?');
            if (altered)
                *altered = true;
        } else if (code >= 0x80 && writable && !writable(code)) {
            // A numeric reference is itself plain ASCII, so it survives in whatever encoding lacks
            // the character: U+20AC in ISO 8859-1 goes out as "&#8364;". Readers get the same
            // character back, so the value does not count as altered.
            result += QStringLiteral("&#%1;").arg(quint32(code));
        } else {
            result += c;
            if (pair)
                result += text[i + 1];
        }
        // The low half went out with its pair; without this step it would come round again as a
        // lone surrogate and add a "?".
        if (pair)
            ++i;
    }
    return result;
}

QString TVXMLExport::AlteredValuesText() const
{
    return QStringLiteral("characters that XML does not allow (control characters, lone surrogates), written as \"?\"");
}

QString TVXMLExport::FieldTypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return QStringLiteral("ftString");
    case TFieldType::ftSmallint: return QStringLiteral("ftSmallint");
    case TFieldType::ftInteger: return QStringLiteral("ftInteger");
    case TFieldType::ftWord: return QStringLiteral("ftWord");
    case TFieldType::ftLargeint: return QStringLiteral("ftLargeint");
    case TFieldType::ftBoolean: return QStringLiteral("ftBoolean");
    case TFieldType::ftFloat: return QStringLiteral("ftFloat");
    case TFieldType::ftCurrency: return QStringLiteral("ftCurrency");
    case TFieldType::ftBCD: return QStringLiteral("ftBCD");
    case TFieldType::ftDate: return QStringLiteral("ftDate");
    case TFieldType::ftTime: return QStringLiteral("ftTime");
    case TFieldType::ftDateTime: return QStringLiteral("ftDateTime");
    case TFieldType::ftMemo: return QStringLiteral("ftMemo");
    case TFieldType::ftBlob: return QStringLiteral("ftBlob");
    case TFieldType::ftUnknown: break;
    }
    return QStringLiteral("ftUnknown");
}

QString TVXMLExport::FieldClassName(TFieldType type)
{
    if (type == TFieldType::ftUnknown)
        return QStringLiteral("TField");
    // Dropping the "ft" gives the class name: "ftString" becomes "TStringField". Unknown types are
    // handled above, as the same rule would make "TUnknownField" of them.
    return QLatin1Char('T') + FieldTypeName(type).mid(2) + QStringLiteral("Field");
}

QStringList TVXMLExport::attributeNames() const
{
    // Two columns of one name would repeat an attribute: the later ones get a numbered tail.
    QStringList names;
    QSet<QString> taken;
    for (const kito::TkitoField* field : m_fields) {
        const QString base = XmlName(field->FieldName(), m_writable);
        QString name = base;
        // The loop tests against every name given so far, so a numbered name cannot hit a column
        // that really has it: "A", "A", "A_2" become "A", "A_2", "A_2_2". It also parts names that
        // meet only after encoding, such as "A B" and "A_x0020_B".
        for (int number = 2; taken.contains(name); ++number)
            name = base + QLatin1Char('_') + QString::number(number);
        taken.insert(name);
        names << name;
    }
    return names;
}

std::unique_ptr<TVExportStream> TVXMLExport::openIn(const QString& encoding)
{
    // The output's code page is the declared encoding for this file only.
    struct Restore {
        TVXMLExport& writer;
        QString codePage;
        ~Restore() { writer.SetCodePage(codePage); }
    } restore{*this, CodePage()};
    SetCodePage(encoding);
    return OpenOutput();
}

void TVXMLExport::writeMetadata(TXMLFile& file, const QStringList& names) const
{
    file.OpenTag(QStringLiteral("METADATA"));
    file.OpenTag(QStringLiteral("FIELDS"));
    // A field is named as its rows' attribute is: a reader that follows the list finds each value.
    for (int index = 0; index < m_fields.size(); ++index) {
        const kito::TkitoField* field = m_fields[index];
        // All four texts go into one arg call, which replaces the markers in a single pass; with
        // chained calls a caption holding "%3" would be taken for a marker.
        file.EmptyElement(QStringLiteral("FIELD"),
                          QStringLiteral("FieldName=\"%1\" DisplayLabel=\"%2\" FieldType=\"%3\" FieldClass=\"%4\"")
                              .arg(names[index], Escape(Caption(field->Index()), m_writable),
                                   FieldTypeName(field->DataType()), FieldClassName(field->DataType())));
    }
    file.CloseTag(QStringLiteral("FIELDS"));
    file.CloseTag(QStringLiteral("METADATA"));
}

bool TVXMLExport::Write()
{
    // The option wins over the output's code page; blanks alone count as not set. With both empty
    // the declaration names no encoding.
    const QString encoding = !m_options.Encoding.trimmed().isEmpty() ? m_options.Encoding.trimmed() : CodePage();
    if (!encoding.isEmpty() && !QStringEncoder(encoding.toLatin1().constData()).isValid())
        throw ExportError(QStringLiteral("Unknown encoding \"%1\" for the XML file").arg(encoding));
    m_writable = writableIn(encoding);
    m_fields = ExportedFieldList();
    const QStringList names = attributeNames();
    if (OnBeginExport)
        OnBeginExport();
    std::unique_ptr<TVExportStream> output = openIn(encoding);
    TXMLFile file(*output);
    output->WriteLine(QStringLiteral("<?xml version=\"%1\" %2standalone=\"%3\"?>")
                          .arg(m_options.Version,
                               encoding.isEmpty() ? QString() : QStringLiteral("encoding=\"%1\" ").arg(encoding),
                               m_options.StandAlone ? QStringLiteral("yes") : QStringLiteral("no")));
    output->WriteLine(QStringLiteral("<DATAPACKET Version=\"2.0\">"));
    if (ColHeaders())
        writeMetadata(file, names);
    file.OpenTag(QStringLiteral("ROWDATA"));
    kito::TkitoDataSet* dataset = Dataset();
    qint64 record = 0;
    QString attributes;
    while (!dataset->Eof()) {
        attributes.clear();
        for (int index = 0; index < m_fields.size(); ++index) {
            const kito::TkitoField& field = *m_fields[index];
            QString text;
            FormatFieldText(field, text);
            text = ApplyExportText(field, text);
            // A NULL is the attribute's absence, so that it stays apart from an empty text.
            if (text.isEmpty() && field.IsNull())
                continue;
            if (!attributes.isEmpty())
                attributes += QLatin1Char(' ');
            bool altered = false;
            attributes += names[index] + QStringLiteral("=\"") + Escape(text, m_writable, &altered) + QLatin1Char('"');
            if (altered)
                NoteAlteredValue(field);
        }
        file.EmptyElement(QStringLiteral("ROW"), attributes);
        dataset->Next();
        RaiseRecordExported(++record);
        if (StopRequested()) {
            // Finish runs before AbortExport, so the closing tags reach the stream while it is
            // still open.
            file.Finish();
            AbortExport();
            ClearStop();
            return false;
        }
    }
    file.Finish();
    return true;
}

} // namespace data
