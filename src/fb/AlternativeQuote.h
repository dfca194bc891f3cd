#pragma once
// Firebird 3's q-string, read as the server reads it: q or Q at the start of a token, an
// apostrophe, then one opening character; the text ends at the first closing character that
// an apostrophe follows. ( [ { < close with ) ] } >, any other character closes itself (a
// blank, a line break and an apostrophe among them); nothing inside is doubled or escaped. An
// opening character beyond ASCII, more than one byte in UTF-8, never closes: isql-fb reads
// the rest of the script as its text.
// Every scanner of SQL text reads it through these functions: the script scanner, the
// lexer, the PSQL precompiler's scanner and the highlighter.
#include <QByteArrayView>
#include <QStringView>

namespace fb {

struct AlternativeQuoteOpening {
    // The character that closes the text (a code point); 0 when no q-string opens here.
    char32_t closer = 0;
    // The units the opening takes: q, the apostrophe and the opening character.
    qsizetype size = 0;
    explicit operator bool() const { return size > 0; }
};

// The q-string that opens at `at`, where a token starts (the caller knows that no word goes on
// there); none when the text there is not q, apostrophe and one more character. A UTF-8 or
// UTF-16 opening character is taken whole.
AlternativeQuoteOpening alternativeQuoteOpening(QStringView text, qsizetype at);
AlternativeQuoteOpening alternativeQuoteOpening(QByteArrayView text, qsizetype at);

// Just past the apostrophe that closes a q-string (closer, then apostrophe), searching from
// `from`; -1 when the text ends first.
qsizetype alternativeQuoteClose(QStringView text, char32_t closer, qsizetype from);
qsizetype alternativeQuoteClose(QByteArrayView text, char32_t closer, qsizetype from);

// Just past the q-string that opens at `at`; -1 when none opens there or the text ends inside.
qsizetype alternativeQuoteEnd(QStringView text, qsizetype at);
qsizetype alternativeQuoteEnd(QByteArrayView text, qsizetype at);

} // namespace fb
