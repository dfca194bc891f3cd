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

// Whether the scan of a line ends inside a block comment.
enum class SqlSynRange { Normal = 2, Comment = 1 };

} // namespace sql
