/*
 * Finds the start and end of a q-string, once in UTF-16 text and once in UTF-8 bytes, with
 * positions counted in the units of the text passed. alternativeQuoteEnd joins the two steps: the
 * opening yields the closer and its width, and the search for the close starts just past it. In
 * q'[it's]' the opening takes 3 units, ]' is found at 7 and the result is 9.
 */
#include "AlternativeQuote.h"

#include <QList>
#include <QString>

namespace fb {

namespace {

char32_t closerOf(char32_t open)
{
    switch (open) {
    case U'(': return U')';
    case U'[': return U']';
    case U'{': return U'}';
    case U'<': return U'>';
    default: return open;
    }
}

bool opensHere(char16_t q, char16_t apostrophe)
{
    return (q == u'q' || q == u'Q') && apostrophe == u'\'';
}

// isql-fb looks for the opening's first byte followed by an apostrophe, which a character of
// more than one UTF-8 byte never is; the server reads no q-string there at all. Either way the
// text that follows is no statement of its own: it stays inside, up to the end.
bool closesAtAll(char32_t closer)
{
    return closer < 0x80;
}

} // namespace

AlternativeQuoteOpening alternativeQuoteOpening(QStringView text, qsizetype at)
{
    // Three units are needed, so a q' at the very end of the text opens nothing.
    if (at < 0 || at + 2 >= text.size() || !opensHere(text[at].unicode(), text[at + 1].unicode()))
        return {};
    const QChar first = text[at + 2];
    // A surrogate pair makes the opening 4 units long. A lone surrogate counts as one unit and,
    // being beyond ASCII, never closes.
    if (first.isHighSurrogate() && at + 3 < text.size() && text[at + 3].isLowSurrogate())
        return {closerOf(QChar::surrogateToUcs4(first, text[at + 3])), 4};
    return {closerOf(first.unicode()), 3};
}

AlternativeQuoteOpening alternativeQuoteOpening(QByteArrayView text, qsizetype at)
{
    if (at < 0 || at + 2 >= text.size() || !opensHere(uchar(text[at]), uchar(text[at + 1])))
        return {};
    const uchar lead = uchar(text[at + 2]);
    // The lead byte tells the character's length: 0x5B gives 1, 0xC3 gives 2, 0xE2 gives 3. A
    // stray continuation byte counts as 1.
    const qsizetype width = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character cut off by the end of the text is taken as its lead byte alone, which is 0x80 or
    // more and so never closes.
    if (lead < 0x80 || at + 2 + width > text.size())
        return {closerOf(lead), 3};
    const QString character = QString::fromUtf8(text.sliced(at + 2, width));
    const QList<uint> points = character.toUcs4();
    // Malformed bytes decode to U+FFFD or to several characters; the opening then takes just the
    // one byte.
    if (points.size() != 1 || points.front() == 0xFFFD)
        return {closerOf(lead), 3};
    return {closerOf(points.front()), 2 + width};
}

qsizetype alternativeQuoteClose(QStringView text, char32_t closer, qsizetype from)
{
    if (!closesAtAll(closer))
        return -1;
    // Closer and apostrophe are searched as a pair, so either of them alone stays part of the
    // text.
    const QString closing = QString::fromUcs4(&closer, 1) + u'\'';
    const qsizetype found = text.indexOf(closing, from);
    return found < 0 ? -1 : found + closing.size();
}

qsizetype alternativeQuoteClose(QByteArrayView text, char32_t closer, qsizetype from)
{
    if (!closesAtAll(closer))
        return -1;
    const QByteArray closing = QString::fromUcs4(&closer, 1).toUtf8() + '\'';
    const qsizetype found = text.indexOf(closing, from);
    return found < 0 ? -1 : found + closing.size();
}

qsizetype alternativeQuoteEnd(QStringView text, qsizetype at)
{
    const AlternativeQuoteOpening opening = alternativeQuoteOpening(text, at);
    return opening ? alternativeQuoteClose(text, opening.closer, at + opening.size) : -1;
}

qsizetype alternativeQuoteEnd(QByteArrayView text, qsizetype at)
{
    const AlternativeQuoteOpening opening = alternativeQuoteOpening(text, at);
    return opening ? alternativeQuoteClose(text, opening.closer, at + opening.size) : -1;
}

} // namespace fb
