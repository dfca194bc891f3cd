/*
 * Finds what stands at a place in the editor's text: wordAtColumn runs the tokenizer over one line
 * until the stretch of a name covers the caret, and lineColumnFromOffset adds up line lengths
 * until the offset is reached. The tokenizer works on UTF-8 bytes, so the caret column is
 * converted on the way in and the word's bounds on the way out.
 */
#include "EditorText.h"

#include "model/TLex.h"

namespace sql {

namespace {

// The caret column (in characters) that a byte position of the line's UTF-8 form falls on.
int columnOfByte(const QByteArray& utf8, qint64 byte)
{
    return QString::fromUtf8(utf8.left(byte)).size() + 1;
}

} // namespace

WordAt wordAtColumn(const QString& line, int column, bool quotedNames)
{
    if (line.isEmpty() || column < 1)
        return {};
    model::TMyStream stream;
    stream.setText(line);
    // The tokenizer counts bytes; the column counts characters.
    const qint64 byteColumn = line.left(column - 1).toUtf8().size() + 1;
    model::TLex lex(stream);
    qint64 previous = 1;
    for (;;) {
        const model::TLexTokenKind kind = lex.NextToken();
        if (kind == model::TLexTokenKind::End)
            return {};
        const qint64 position = lex.Position();
        const bool name = kind == model::TLexTokenKind::Identifier || (quotedNames && kind == model::TLexTokenKind::Other);
        // Both ends count, so a column on the border of two names goes to the left one, which the
        // loop meets first.
        if (name && previous <= byteColumn && byteColumn <= position) {
            WordAt word;
            word.text = lex.TokenText().left(255);
            word.startColumn = columnOfByte(stream.data(), lex.tokenStart());
            word.endColumn = columnOfByte(stream.data(), lex.tokenEnd());
            return word;
        }
        previous = position;
    }
}

LineColumn lineColumnFromOffset(const std::function<int(int line)>& lineLength, int lineCount,
                                qint64 offset, int eolWidth)
{
    if (lineCount < 1 || offset < 1)
        return {};
    qint64 before = 0;
    for (int line = 1; line <= lineCount; ++line) {
        const qint64 length = lineLength(line);
        if (before + length + eolWidth >= offset)
            return {line, int(offset - before)};
        before += length + eolWidth;
    }
    return {lineCount, lineLength(lineCount) + 1};
}

} // namespace sql
