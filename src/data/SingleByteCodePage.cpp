/*
 * Turns a code-page name into a checked name and number, then encodes text through it. FromName is
 * the gate: the encoding methods build their converters from the name without testing it again, so
 * a value filled in by hand has to meet the same conditions. EncodeExactly builds on Encode and
 * adds a round trip to detect loss.
 */
#include "SingleByteCodePage.h"

#include "ExportError.h"

#include <QRegularExpression>

namespace data {

SingleByteCodePage SingleByteCodePage::FromName(const QString& codePage)
{
    const QString name = codePage.trimmed().isEmpty() ? QStringLiteral("windows-1252") : codePage.trimmed();
    static const QRegularExpression numbered(QStringLiteral("^(?:windows-|cp|ibm)(\\d{3,4})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto match = numbered.match(name);
    // A name the pattern does not match, such as "latin1", gives 0, which lies in neither range
    // below and is refused even if Qt can encode it.
    const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
    // Windows ANSI pages and the DOS OEM pages; the multi-byte ones (932, 936, 949, 950) are not.
    const bool singleByte = (number >= 1250 && number <= 1258) || (number >= 437 && number <= 874 && number != 708);
    if (!singleByte || !QStringEncoder(name.toLatin1().constData()).isValid())
        throw ExportError(QStringLiteral("The code page \"%1\" is not a single-byte code page this file can name; "
                                         "choose one such as windows-1252 or windows-1251").arg(codePage));
    return {name, number};
}

QStringEncoder SingleByteCodePage::Encoder() const
{
    return QStringEncoder(name.toLatin1().constData());
}

QByteArray SingleByteCodePage::Encode(const QString& text, int maxBytes) const
{
    QStringEncoder encoder = Encoder();
    QByteArray bytes = encoder.encode(text);
    // The cut comes after encoding because the limit counts bytes; a negative limit means no cut,
    // and 0 gives an empty result.
    if (maxBytes >= 0 && bytes.size() > maxBytes)
        bytes.truncate(maxBytes);
    return bytes;
}

std::optional<QByteArray> SingleByteCodePage::EncodeExactly(const QString& text, QString* missing) const
{
    QByteArray bytes = Encode(text);
    // A character the page lacks comes back as another: decoding shows which.
    QStringDecoder decoder(name.toLatin1().constData());
    const QString back = decoder.decode(bytes);
    if (back == text)
        return bytes;
    if (missing) {
        // "aЖ" in windows-1252 reads back as "a?", so the scan stops at 1 and the missing text is
        // "Ж"; a surrogate pair is taken whole, since half of one is no character.
        qsizetype at = 0;
        while (at < text.size() && at < back.size() && text[at] == back[at])
            ++at;
        const qsizetype length = at + 1 < text.size() && text[at].isHighSurrogate() ? 2 : 1;
        *missing = text.mid(at, length);
    }
    return std::nullopt;
}

} // namespace data
