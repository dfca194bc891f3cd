#pragma once
// The SQL tokenizer: cuts text into tokens for the callers that look at SQL without parsing
// it (the word under the caret, statement classification, object analysis, script comparison).
// One forward pass over a TMyStream it does not own; never raises, never reads past the end.
#include "KeywordSet.h"
#include "TLexTokenKind.h"
#include "TMyStream.h"

#include <QString>

namespace model {

struct LexOptions {
    // The keyword list; LexKeywords() when null.
    const KeywordSet* keywords = nullptr;
    // "--" starts a comment to the end of the line, so that text in it (a ";" above all)
    // never reaches the caller as tokens.
    bool lineComments = true;
};

class TLex {
public:
    // Starts reading at the stream's StartPos.
    explicit TLex(const TMyStream& stream, LexOptions options = {});

    TLexTokenKind NextToken();
    // Reads one more character after the current one (callers copying raw text after a
    // token use it); returns it folded to upper case.
    char ReadChar();

    // The last token's text folded to upper case / as written.
    QString Token() const;
    QString TokenText() const;
    // Where the last token's bytes lie in the stream (as written, quotes and all).
    qint64 tokenStart() const { return m_tokenStart; }
    qint64 tokenEnd() const { return m_tokenEnd; }

    char Ch() const { return m_ch; }
    char OrigCh() const { return m_origCh; }
    // One more than the 1-based index, counted from StartPos, of the current character.
    qint64 Position() const { return m_current - m_start + 2; }
    qint64 Size() const { return m_size; }

    // The last token as an identifier of that SQL dialect.
    QString FormatIdentifier(int dialect) const;
    // The last token as an object name: a quoted name without its quotes, else upper-cased.
    QString TokenName() const;

    static bool IsName(TLexTokenKind kind) { return kind == TLexTokenKind::Identifier || kind == TLexTokenKind::Other; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool AtNumberEnd() const;

private:
    void advance();
    void jumpTo(qint64 offset);
    qint64 find(qint64 from, char stop) const;
    bool isBlank() const;
    TLexTokenKind finish(TLexTokenKind kind);
    TLexTokenKind scanIdentifier();
    TLexTokenKind scanNumber();
    TLexTokenKind scanQuoted(char quote, TLexTokenKind complete);
    TLexTokenKind scanAlternativeQuoted();
    TLexTokenKind scanBlockComment();
    TLexTokenKind scanLineComment();
    TLexTokenKind scanOperator();

    const char* m_data;
    const KeywordSet* m_keywords;
    bool m_lineComments;
    qint64 m_start;
    qint64 m_end;      // the first offset not to read
    qint64 m_size;
    qint64 m_current;  // offset of the current character (m_end or beyond at the end)
    char m_ch = 0;
    char m_origCh = 0;
    qint64 m_tokenStart = 0;
    qint64 m_tokenEnd = 0;
    TLexTokenKind m_kind = TLexTokenKind::End;
};

// The end of a q'<delimiter>...' literal that opens with `literal` (q, apostrophe, then the
// delimiter: one character, a UTF-8 sequence taken whole): ( [ { < close with their partners,
// any other delimiter with itself, and an apostrophe follows. `openingSize` gets how many
// bytes the opening takes.
QByteArray AlternativeQuoteEnd(QByteArrayView literal, qsizetype* openingSize = nullptr);

// Upper-cases as the program always has: a to z, and the Cyrillic small letters а to я.
QString upperCaseCyr(const QString& text);

} // namespace model
