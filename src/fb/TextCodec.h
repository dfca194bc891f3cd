#pragma once
// Converts text between QString and a Firebird character set (the connection's lc_ctype).
// The only place of the program where text meets the connection character set.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace fb {

class TextCodec {
public:
    // A Firebird character-set name ("UTF8", "WIN1251", "ISO8859_1", "NONE"...); empty is NONE.
    explicit TextCodec(const QString& firebirdCharset = {});

    QString charsetName() const { return m_name; }
    // Bytes per character at most, as the server sizes CHAR columns.
    int maxBytesPerCharacter() const { return m_maxBytes; }

    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }
    QByteArray encode(const QString& text) const;
    // Whether the set has a conversion of its own (NONE and unknown sets have none).
    bool converts() const { return m_kind != Kind::None; }
    // A decoder that keeps its state between pieces of one text (a file read in parts); for a
    // set without a conversion, UTF-8.
    QStringDecoder decoder() const;

private:
    enum class Kind { Utf8, Latin1, Other, None };
    QString m_name;
    Kind m_kind = Kind::None;
    QByteArray m_codecName;
    int m_maxBytes = 1;
};

} // namespace fb
