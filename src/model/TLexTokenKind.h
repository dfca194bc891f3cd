#pragma once
// The kinds of token TLex gives back; the numbers are those the callers store and compare.
namespace model {

enum class TLexTokenKind {
    End = 0,          // end of the text, or a byte of code 0
    Comment = 1,      // block comment, or a line comment when those are on
    Keyword = 2,      // an identifier that the keyword list holds
    Identifier = 3,
    Number = 4,
    String = 5,       // apostrophe literal, doubled apostrophes folded to one; or q'{...}' as written
    NotEqual = 6,     // <>
    GreaterEqual = 7, // >=
    LessEqual = 8,    // <=
    Operator = 9,     // one of * + - = / < >
    Delimiter = 10,   // one of ( ) , . : ; [ ]
    Concat = 11,      // ||
    Other = 13,       // double-quoted name, unterminated or malformed token, stray character
};

} // namespace model
