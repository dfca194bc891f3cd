#pragma once
// The kinds of token the highlighter paints; each maps to one display attribute.
namespace sql {

enum class SqlSynKind {
    Comment = 0,
    Identifier = 1,
    ReservedWord = 2,
    EndOfLine = 3, // no attribute: the line's scan is over
    Number = 4,
    String = 5,
    Symbol = 6,    // symbols, blank runs, line-break characters
    Link = 7,      // a name of the current database's objects
    Wrong = 8,     // a character that does not belong outside strings and comments
};

// Whether the scan of a line ends inside a block comment or a q-string. A q-string's range
// is AlternativeQuote plus the code point of the character that closes it.
enum class SqlSynRange { Normal = 2, Comment = 1, AlternativeQuote = 0x100 };

inline SqlSynRange alternativeQuoteRange(char32_t closer)
{
    return SqlSynRange(int(SqlSynRange::AlternativeQuote) + int(closer));
}

// The closing character of a q-string range; 0 for the other ranges.
inline char32_t alternativeQuoteCloser(SqlSynRange range)
{
    return int(range) > int(SqlSynRange::AlternativeQuote) ? char32_t(int(range) - int(SqlSynRange::AlternativeQuote)) : 0;
}

// A range kept in an editor's line state, read back; an unknown value is Normal.
inline SqlSynRange sqlSynRangeOf(long state)
{
    if (state == long(SqlSynRange::Comment) || state > long(SqlSynRange::AlternativeQuote))
        return SqlSynRange(int(state));
    return SqlSynRange::Normal;
}

} // namespace sql
