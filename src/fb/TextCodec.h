#pragma once
// Converts text between QString and a Firebird character set (the connection's lc_ctype, or the
// character set the server describes for a column). The only place of the program where text
// meets a character set. A character that the set has no place for is never dropped or
// replaced without a word: encode() refuses the whole text with an FbError naming the value and
// the character.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace fb {

class TextCodec {
public:
    // A Firebird character-set name ("UTF8", "WIN1251", "ISO8859_1", "NONE"...); empty is NONE.
    explicit TextCodec(const QString& firebirdCharset = {});

    // The name of a character set by its id (RDB$CHARACTER_SET_ID, the id the server puts in
    // the description of text); empty for an id Firebird does not have.
    static QString charsetNameOfId(int id);

    // A value as an error message quotes it: one line, at most 60 characters.
    static QString shownValue(const QString& text);

    QString charsetName() const { return m_name; }
    // Bytes per character at most, as the server sizes CHAR columns.
    int maxBytesPerCharacter() const { return m_maxBytes; }
    // NONE: bytes go to the server as they are, in whatever set the column has.
    bool isNone() const { return m_kind == Kind::None; }

    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }

    // The bytes of a value. Throws FbError naming the value and the first character the set
    // cannot hold.
    QByteArray encode(const QString& text) const;
    // The bytes of a statement's text. Throws FbError naming the character and its line and
    // column, never the text (which may hold a password).
    QByteArray encodeStatement(const QString& sql) const;
    // Nothing when a character has no place in the set.
    std::optional<QByteArray> tryEncode(const QString& text) const;
    // Whether bytes read as text in this set give the same bytes back: false for bytes of
    // another set in a NONE column, which read with replacement characters.
    bool readsBack(QByteArrayView bytes) const;
    // Where the first character the set cannot hold begins (a surrogate pair counts as one
    // character at its first half); -1 when the set holds them all.
    qsizetype unencodableAt(const QString& text) const;
    // Whether the set has a conversion of its own (NONE and unknown sets have none).
    bool converts() const { return m_kind != Kind::None && m_kind != Kind::AsciiOnly; }
    // A decoder that keeps its state between pieces of one text (a file read in parts); for a
    // set without a conversion, UTF-8.
    QStringDecoder decoder() const;
    // The same with the converter's flags (a stateless one, one that keeps an initial BOM).
    QStringDecoder decoder(QStringConverter::Flags flags) const;

    // The characters of a single-byte IBM (DOS) set as its published table has them, which
    // Firebird and dBase readers follow, and the byte of each.
    struct SingleByteTable;

private:
    enum class Kind { Utf8, Latin1, Ascii, Other, AsciiOnly, None };
    QByteArray encodeUnchecked(const QString& text) const;
    bool holds(QStringView character) const;

    QString m_name;
    Kind m_kind = Kind::None;
    QByteArray m_codecName;
    int m_maxBytes = 1;
    const SingleByteTable* m_table = nullptr;
};

} // namespace fb
