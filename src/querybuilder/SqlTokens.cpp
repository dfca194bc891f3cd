/*
 * Turns SQL text into a flat list of tokens and writes runs of tokens back as text with fixed
 * spacing. Tokenizer walks the text once, and the first branch that matches decides the token's
 * kind; blanks and comments leave no token. renderTokens chooses each blank from neighbouring
 * tokens alone, so it depends on the kinds and the upper-casing the tokenizer gave them. The range
 * functions work on indexes [from, to) of such a list and count parentheses to stay on one nesting
 * level.
 */
#include "SqlTokens.h"

#include "QueryBuilderError.h"

namespace querybuilder {

namespace {

// The comparison is case-sensitive and the lists hold capitals, so callers pass words that are
// already upper-cased.
bool inList(const QString& word, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (word == QLatin1String(item))
            return true;
    return false;
}

// Words after which an operand follows: a sign after them is a sign, not a subtraction.
bool takesOperand(const QString& word)
{
    return inList(word, {"SELECT", "DISTINCT", "ALL", "FROM", "WHERE", "AND", "OR", "NOT", "BETWEEN", "LIKE", "IN",
                         "IS", "CASE", "WHEN", "THEN", "ELSE", "ON", "HAVING", "BY", "AS", "CONTAINING", "STARTING",
                         "WITH", "SIMILAR", "TO", "ESCAPE", "ANY", "SOME", "COLLATE", "EXISTS", "SINGULAR", "FOR",
                         "JOIN", "UNION", "RETURN", "VALUES", "SET", "FIRST", "SKIP", "ROWS"});
}

// Words that stand before a parenthesis with a blank: keywords, not function names.
bool blankBeforeParenthesis(const QString& word)
{
    // "IN (1, 2)" keeps its blank because takesOperand knows IN, while COUNT is in neither list
    // and is written "COUNT(X)".
    return takesOperand(word) || inList(word, {"USING", "OVER"});
}

QChar upperAscii(QChar c)
{
    // Changes only a to z, so an accented letter keeps its case and the word keeps its length.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QString upperWord(QStringView text)
{
    QString word;
    word.reserve(text.size());
    for (QChar c : text)
        word += upperAscii(c);
    return word;
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c)
{
    // A digit or "$" may continue a word but not start one: "1A" is read as the number 1 and then
    // the word A.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : m_text(text) {}

    SqlTokens run()
    {
        // The order of the branches matters: comments are tested before the symbol branch, which
        // would otherwise read "--" as two minus signs. Each branch moves m_at forward or throws,
        // and that is what ends the loop.
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at);
            if (c.unicode() <= 32 || c.isSpace()) {
                ++m_at;
            } else if (c == u'-' && peek(1) == u'-') {
                skipLineComment();
            } else if (c == u'/' && peek(1) == u'*') {
                skipBlockComment();
            } else if (c == u'\'') {
                add(SqlToken::String, quoted(m_at, u'\''));
            } else if (c == u'"') {
                add(SqlToken::QuotedName, quoted(m_at, u'"'));
            } else if (c.isDigit() || (c == u'.' && peek(1).isDigit() && !afterName())) {
                // A leading point opens a number only when no name or ")" came before it: ".5" is
                // one number, but in "T.5" the point stays a separator.
                add(SqlToken::Number, number());
            } else if (isWordStart(c)) {
                word();
            } else if (c == u':' && isWordStart(peek(1))) {
                // Steps over the colon and writes it back before the upper-cased name, so ":dept"
                // and ":DEPT" give equal tokens.
                const qsizetype start = ++m_at;
                while (m_at < m_text.size() && isWordPart(m_text.at(m_at)))
                    ++m_at;
                add(SqlToken::Parameter, u':' + upperWord(QStringView(m_text).mid(start, m_at - start)));
            } else if (c == u'?') {
                ++m_at;
                add(SqlToken::Parameter, QStringLiteral("?"));
            } else {
                // What no other branch takes, a lone colon for instance, becomes a symbol rather
                // than an error.
                symbol();
            }
        }
        return m_tokens;
    }

private:
    // Gives a null character past the end, which equals nothing the callers compare it with, so
    // they can look ahead without a length check.
    QChar peek(qsizetype offset) const
    {
        return m_at + offset < m_text.size() ? m_text.at(m_at + offset) : QChar();
    }

    bool afterName() const
    {
        return !m_tokens.isEmpty() && (m_tokens.back().isName() || m_tokens.back().is(")"));
    }

    void add(SqlToken::Kind kind, const QString& text) { m_tokens.append(SqlToken{kind, text}); }

    void skipLineComment()
    {
        // The line break stays in the text; run skips it as a blank.
        while (m_at < m_text.size() && m_text.at(m_at) != u'\n' && m_text.at(m_at) != u'\r')
            ++m_at;
    }

    void skipBlockComment()
    {
        const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_at + 2);
        m_at = end < 0 ? m_text.size() : end + 2;
    }

    // From the opening quote at `start` to its closing one; doubled quotes stay inside.
    QString quoted(qsizetype start, QChar quote)
    {
        qsizetype i = start + 1;
        for (;;) {
            const qsizetype close = m_text.indexOf(quote, i);
            if (close < 0)
                throw QueryBuilderError(quote == u'\'' ? QStringLiteral("The text ends inside a quoted string.")
                                                       : QStringLiteral("The text ends inside a quoted name."));
            // In 'it''s' the quote after "it" is followed by another one, so the search resumes
            // behind the pair and the whole literal stays one token.
            if (close + 1 < m_text.size() && m_text.at(close + 1) == quote) {
                i = close + 2;
                continue;
            }
            m_at = close + 1;
            return m_text.mid(start, m_at - start);
        }
    }

    // Reads a hexadecimal number such as 0x1F, or digits with an optional point, fraction and
    // exponent. The result is upper-cased, so 1e5 and 1E5 give the same token.
    QString number()
    {
        const qsizetype start = m_at;
        if (m_text.at(m_at) == u'0' && (peek(1) == u'x' || peek(1) == u'X')) {
            m_at += 2;
            while (m_at < m_text.size() && (m_text.at(m_at).isDigit() || QStringLiteral("abcdefABCDEF").contains(m_text.at(m_at))))
                ++m_at;
            return upperWord(QStringView(m_text).mid(start, m_at - start));
        }
        auto digits = [this] {
            while (m_at < m_text.size() && m_text.at(m_at).isDigit())
                ++m_at;
        };
        digits();
        if (m_at < m_text.size() && m_text.at(m_at) == u'.') {
            ++m_at;
            digits();
        }
        // The E belongs to the number only when a digit follows it, directly or after a sign.
        // "2E-3" is one number, while "2EX" gives the number 2 and the word EX.
        if ((peek(0) == u'e' || peek(0) == u'E')
            && (peek(1).isDigit() || ((peek(1) == u'+' || peek(1) == u'-') && peek(2).isDigit()))) {
            // Passes the E and the one character checked after it, whether that is the sign or the
            // first digit of the exponent.
            m_at += 2;
            digits();
        }
        return upperWord(QStringView(m_text).mid(start, m_at - start));
    }

    void word()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isWordPart(m_text.at(m_at)))
            ++m_at;
        const QString word = upperWord(QStringView(m_text).mid(start, m_at - start));
        // The quote has to touch the word: X'41' becomes one string token, but X '41' a word and a
        // string.
        if (m_at < m_text.size() && m_text.at(m_at) == u'\'') {
            // Q'{text}' strings, and introducers written against their string (_UTF8'x', X'41').
            if (word == QLatin1String("Q") && m_at + 1 < m_text.size()) {
                add(SqlToken::String, word + alternativeQuoted());
                return;
            }
            if (word.startsWith(u'_') || word == QLatin1String("X") || word == QLatin1String("N")) {
                add(SqlToken::String, word + quoted(m_at, u'\''));
                return;
            }
        }
        add(SqlToken::Word, word);
    }

    // Starts with m_at on the quote and reads the character after it, so the caller must have
    // checked that there is one.
    QString alternativeQuoted()
    {
        const qsizetype start = m_at;
        const QChar open = m_text.at(m_at + 1);
        QChar close = open;
        if (open == u'(')
            close = u')';
        else if (open == u'[')
            close = u']';
        else if (open == u'{')
            close = u'}';
        else if (open == u'<')
            close = u'>';
        // Only the closing character directly followed by a quote ends the string, so the inner
        // quote of Q'{it's}' is plain text. Without a bracket the opening character closes as
        // well, as in Q'!text!'.
        const qsizetype end = m_text.indexOf(QString(close) + u'\'', m_at + 2);
        if (end < 0)
            throw QueryBuilderError(QStringLiteral("The text ends inside a quoted string."));
        m_at = end + 2;
        return m_text.mid(start, m_at - start);
    }

    void symbol()
    {
        // Pairs are tried before single characters; otherwise "<=" would become "<" and "=" and be
        // rendered with a blank between them.
        static const QStringList pairs{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
                                       QStringLiteral("~="), QStringLiteral("<="), QStringLiteral(">="),
                                       QStringLiteral("!<"), QStringLiteral("!>"), QStringLiteral("^<"),
                                       QStringLiteral("^>"), QStringLiteral("~<"), QStringLiteral("~>"),
                                       QStringLiteral("||")};
        const QString two = m_text.mid(m_at, 2);
        if (pairs.contains(two)) {
            m_at += 2;
            add(SqlToken::Symbol, two);
            return;
        }
        add(SqlToken::Symbol, QString(m_text.at(m_at)));
        ++m_at;
    }

    // Held by reference, so the text must outlive the tokenizer; tokenizeSql uses the object
    // within a single expression.
    const QString& m_text;
    qsizetype m_at = 0;
    SqlTokens m_tokens;
};

bool isSign(const SqlToken& token)
{
    return token.is("-") || token.is("+");
}

// Whether the sign at `at` stands before an operand of its own ("-1", "(-X)").
bool isUnarySign(const SqlTokens& tokens, qsizetype from, qsizetype at)
{
    if (!isSign(tokens.at(at)))
        return false;
    // The run is judged on its own: a sign at its start has no left operand there, even if the
    // list holds tokens before `from`.
    if (at == from)
        return true;
    // After "(", "*" or THEN the sign belongs to the next operand; after a number, a name, ")" or
    // "]" it is an addition or subtraction.
    const SqlToken& previous = tokens.at(at - 1);
    if (previous.kind == SqlToken::Symbol)
        return !previous.is(")") && !previous.is("]");
    return previous.kind == SqlToken::Word && takesOperand(previous.text);
}

} // namespace

SqlTokens tokenizeSql(const QString& text)
{
    return Tokenizer(text).run();
}

QString renderTokens(const SqlTokens& tokens, qsizetype from, qsizetype to)
{
    QString out;
    // Tells whether the token just written was a unary sign. In "A - -1" the first minus is binary
    // and leaves this false, so a blank follows it; the second sets it, so 1 is joined to its
    // sign.
    bool afterSign = false;
    for (qsizetype i = from; i < to; ++i) {
        const SqlToken& token = tokens.at(i);
        bool blank = i > from;
        // False for the first token, which keeps the look at i - 1 inside the run.
        if (blank) {
            const SqlToken& previous = tokens.at(i - 1);
            if (previous.is("(") || previous.is(".") || previous.is("["))
                blank = false;
            else if (token.is(")") || token.is(",") || token.is(".") || token.is("]") || token.is(";"))
                blank = false;
            else if (token.is("(")
                     && ((previous.kind == SqlToken::Word && !blankBeforeParenthesis(previous.text))
                         || previous.kind == SqlToken::QuotedName))
                blank = false;
            else if (afterSign)
                blank = isSign(token); // "- -1", never "--", which would start a comment
        }
        if (blank)
            out += u' ';
        out += token.text;
        afterSign = isUnarySign(tokens, from, i);
    }
    return out;
}

SqlTokens sliceTokens(const SqlTokens& tokens, qsizetype from, qsizetype to)
{
    // QList::mid takes a length of -1 as "up to the end", so a range that ends before it starts is
    // raised to length 0 and gives an empty run.
    return tokens.mid(from, std::max<qsizetype>(0, to - from));
}

qsizetype closingParenthesis(const SqlTokens& tokens, qsizetype open)
{
    // `open` must be the index of a "(". In "(A (B) C)" the depth reaches 2 at the inner
    // parenthesis, falls to 1 at the first ")" and to 0 at the last, whose index is returned.
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).is("("))
            ++depth;
        else if (tokens.at(i).is(")") && --depth == 0)
            return i;
    }
    return -1;
}

QList<SqlTokens> splitAtCommas(const SqlTokens& tokens, qsizetype from, qsizetype to)
{
    QList<SqlTokens> parts;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        // In "F(A, B), C" the first comma is met at depth 1 and stays inside its part; the second,
        // at depth 0, cuts the run into "F(A, B)" and "C".
        const SqlToken& token = tokens.at(i);
        if (token.is("("))
            ++depth;
        else if (token.is(")"))
            --depth;
        else if (token.is(",") && depth == 0) {
            parts.append(sliceTokens(tokens, start, i));
            start = i + 1;
        }
    }
    // The last part has no comma behind it and is added unconditionally, so an empty range gives
    // one empty part and "A," gives A and an empty part.
    parts.append(sliceTokens(tokens, start, to));
    return parts;
}

bool isExpressionKeyword(const QString& word)
{
    return takesOperand(word)
           || inList(word, {"END", "NULL", "TRUE", "FALSE", "UNKNOWN", "ASC", "ASCENDING", "DESC", "DESCENDING", "NULLS",
                            "LAST", "PLAN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "USING",
                            "ORDER", "GROUP", "OFFSET", "FETCH", "INTO", "WINDOW", "LATERAL"});
}

int PosOutsideQuotes(const QString& sub, const QString& text)
{
    if (sub.isEmpty())
        return 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // Compared before quoted parts are skipped, so a `sub` that itself begins with a quote can
        // be found where a quoted part starts.
        if (QStringView(text).mid(i).startsWith(sub))
            return int(i) + 1;
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            // A doubled quote needs no case of its own: 'it''s' is passed as two quoted parts side
            // by side. An unclosed quote ends the search with 0.
            const qsizetype close = text.indexOf(c, i + 1);
            i = close < 0 ? text.size() : close + 1;
        } else {
            ++i;
        }
    }
    return 0;
}

} // namespace querybuilder
