#pragma once
// SELECT text as the builder's loader reads it: cut into tokens (comments dropped, unquoted
// words upper-cased, strings and quoted names kept as written), and token runs written back as
// one canonical text, so that reading what was written gives the same tokens again.
#include <QList>
#include <QString>
#include <QStringList>

namespace querybuilder {

struct SqlToken {
    enum Kind { Word, QuotedName, String, Number, Parameter, Symbol };
    Kind kind = Symbol;
    // Words upper-cased (ASCII letters); everything else as written, quotes included.
    QString text;

    bool is(const char* symbolOrWord) const { return (kind == Word || kind == Symbol) && text == QLatin1String(symbolOrWord); }
    bool isName() const { return kind == Word || kind == QuotedName; }
};

using SqlTokens = QList<SqlToken>;

// Throws QueryBuilderError for a string or quoted name that is not closed.
SqlTokens tokenizeSql(const QString& text);

// The tokens [from, to) as text: one blank between tokens, none inside qualified names, after
// an opening or before a closing parenthesis, before a comma, between a function's name and its
// parenthesis, or after a sign.
QString renderTokens(const SqlTokens& tokens, qsizetype from, qsizetype to);
inline QString renderTokens(const SqlTokens& tokens)
{
    return renderTokens(tokens, 0, tokens.size());
}
// A token run of its own.
SqlTokens sliceTokens(const SqlTokens& tokens, qsizetype from, qsizetype to);

// The index of the parenthesis that closes the one at `open`; -1 when none does.
qsizetype closingParenthesis(const SqlTokens& tokens, qsizetype open);
// The parts of [from, to) between the commas outside parentheses.
QList<SqlTokens> splitAtCommas(const SqlTokens& tokens, qsizetype from, qsizetype to);
// Whether an unquoted word is a keyword of an expression or a clause rather than a name.
bool isExpressionKeyword(const QString& word);

// Position (from 1) of the first occurrence of sub outside quoted parts, 0 when none; finds the
// point between a reference and its field ("a.b"."c" gives 6).
int PosOutsideQuotes(const QString& sub, const QString& text);

} // namespace querybuilder
