#include "PasswordMask.h"

#include "TLex.h"
#include "TMyStream.h"

namespace model {

namespace {

const QByteArray Mask = QByteArrayLiteral("'*****'");

// Counts the password literals that already were the mask, when given.
struct MaskRun {
    int alreadyMasked = 0;
};

QByteArray maskBytes(const QByteArray& text, int depth, MaskRun& run);

// The blanks and comments between two tokens, each comment's inside masked as text of its own
// (a commented-out CREATE USER keeps no password either).
QByteArray maskGap(const QByteArray& gap, int depth, MaskRun& run)
{
    QByteArray result;
    qsizetype at = 0;
    while (at < gap.size()) {
        if (gap.sliced(at).startsWith("/*")) {
            const qsizetype end = gap.indexOf("*/", at + 2);
            const qsizetype innerEnd = end < 0 ? gap.size() : end;
            result += "/*";
            result += maskBytes(gap.mid(at + 2, innerEnd - at - 2), depth + 1, run);
            at = innerEnd;
            if (end >= 0) {
                result += "*/";
                at += 2;
            }
        } else if (gap.sliced(at).startsWith("--")) {
            qsizetype end = at;
            while (end < gap.size() && gap[end] != '\n' && gap[end] != '\r')
                ++end;
            result += "--";
            result += maskBytes(gap.mid(at + 2, end - at - 2), depth + 1, run);
            at = end;
        } else {
            result += gap[at++];
        }
    }
    return result;
}

// A literal that is not a password may hold a statement of its own (EXECUTE STATEMENT): its
// inside is masked as text, and the literal written back in its own quoting.
QByteArray maskInsideLiteral(const QByteArray& literal, int depth, MaskRun& run)
{
    if (literal.startsWith('q') || literal.startsWith('Q')) {
        // q'<delimiter> ... <delimiter>' holds the text as it stands.
        qsizetype innerStart = 0;
        const QByteArray closing = AlternativeQuoteEnd(literal, &innerStart);
        const bool closed = literal.size() >= innerStart + closing.size() && literal.endsWith(closing);
        const qsizetype innerEnd = closed ? literal.size() - closing.size() : literal.size();
        return literal.first(innerStart) + maskBytes(literal.mid(innerStart, innerEnd - innerStart), depth + 1, run)
               + literal.sliced(innerEnd);
    }
    const bool closed = literal.size() >= 2 && literal.endsWith('\'');
    QByteArray inside = literal.mid(1, literal.size() - (closed ? 2 : 1));
    inside.replace("''", "'");
    QByteArray masked = maskBytes(inside, depth + 1, run);
    if (masked == inside)
        return literal;
    masked.replace("'", "''");
    return '\'' + masked + (closed ? QByteArray("'") : QByteArray());
}

QByteArray maskPiece(const QByteArray& text, int depth, MaskRun& run);

QByteArray maskBytes(const QByteArray& text, int depth, MaskRun& run)
{
    // Deeper nesting than any real statement: the text is kept as it is.
    if (depth > 16 || !text.toUpper().contains("PASSWORD"))
        return text;
    // The tokenizer ends at a byte of code 0: each piece between them is read on its own.
    if (text.contains('\0')) {
        QList<QByteArray> pieces = text.split('\0');
        for (QByteArray& piece : pieces)
            piece = maskPiece(piece, depth, run);
        return pieces.join('\0');
    }
    return maskPiece(text, depth, run);
}

QByteArray maskPiece(const QByteArray& text, int depth, MaskRun& run)
{
    TMyStream stream(text);
    LexOptions options;
    TLex lex(stream, options);
    QByteArray result;
    qint64 copied = 0;
    bool afterPassword = false;
    for (TLexTokenKind kind = lex.NextToken(); kind != TLexTokenKind::End; kind = lex.NextToken()) {
        if (kind == TLexTokenKind::Comment)
            continue; // the gap before the next token carries it
        const qint64 start = lex.tokenStart();
        const qint64 end = lex.tokenEnd();
        result += maskGap(text.mid(copied, start - copied), depth, run);
        const QByteArray token = text.mid(start, end - start);
        // An unterminated literal (the rest of the text) counts as one too.
        const bool literal = kind == TLexTokenKind::String
                             || (kind == TLexTokenKind::Other
                                 && (token.startsWith('\'') || token.startsWith("q'") || token.startsWith("Q'")));
        if (afterPassword && literal) {
            if (token == Mask)
                ++run.alreadyMasked;
            result += Mask;
            afterPassword = false;
        } else if (literal) {
            result += maskInsideLiteral(token, depth, run);
        } else {
            result += token;
            const bool word = TLex::IsName(kind) || kind == TLexTokenKind::Keyword;
            // A character-set introducer (_UTF8 'x') may stand between the word and the literal.
            const bool introducer = afterPassword && word && token.startsWith('_');
            afterPassword = introducer || (word && lex.Token() == QLatin1String("PASSWORD"));
        }
        copied = end;
    }
    result += maskGap(text.sliced(std::min<qint64>(copied, text.size())), depth, run);
    return result;
}

} // namespace

QString MaskPasswords(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    MaskRun run;
    const QByteArray masked = maskBytes(bytes, 0, run);
    return masked == bytes ? text : QString::fromUtf8(masked);
}

bool HoldsMaskedPassword(const QString& text)
{
    MaskRun run;
    maskBytes(text.toUtf8(), 0, run);
    return run.alreadyMasked > 0;
}

} // namespace model
