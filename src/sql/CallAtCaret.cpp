/*
 * Scans backwards from the caret to the nearest unclosed parenthesis with a name before it,
 * counting commas on the way. Whether the caret stands inside a literal is unknown at the start,
 * so two sets of counts are kept and each string quote switches between them. The set in use at
 * that parenthesis gives the argument index.
 */
#include "CallAtCaret.h"

#include <optional>

namespace sql {

namespace {

// Firebird names also hold "$" (RDB$GET_CONTEXT, MY$PROC).
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The double-quoted name whose closing quote stands at `close`, or nothing when no opening
// quote is found before it.
std::optional<QString> quotedNameEndingAt(const QString& text, qsizetype close)
{
    QString name;
    for (qsizetype i = close - 1; i >= 0; --i) {
        if (text.at(i) != u'"') {
            name.prepend(text.at(i));
            continue;
        }
        // Read from the right, two adjacent quotes are one quote of the name and a lone one opens
        // it: "A""B" gives A"B.
        if (i > 0 && text.at(i - 1) == u'"') {
            name.prepend(u'"'); // a doubled quote inside the name
            --i;
            continue;
        }
        return name;
    }
    return std::nullopt;
}

} // namespace

CallAtCaret FindCallAtCaret(const QString& text, int dialect)
{
    const bool quotedNames = dialect >= 3;
    // With F(1, 'a, b the quote switches sets, so the comma in the open literal is left out and
    // the index is 2.
    int parity = 0;
    int depth[2] = {0, 0};
    int commas[2] = {0, 0};
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'\'' || (c == u'"' && !quotedNames)) {
            parity ^= 1;
        } else if (c == u')') {
            ++depth[parity];
        } else if (c == u',') {
            if (depth[parity] == 0)
                ++commas[parity];
        } else if (c == u'(') {
            // This parenthesis pairs with a closing one already passed: in F(G(1, 2), the inner
            // call is skipped with its comma, giving F and 2.
            if (depth[parity] > 0) {
                --depth[parity];
                continue;
            }
            qsizetype last = i - 1;
            while (last >= 0 && text.at(last).unicode() <= 32)
                --last;
            if (last < 0)
                continue;
            if (isNameCharacter(text.at(last))) {
                qsizetype first = last;
                while (first > 0 && isNameCharacter(text.at(first - 1)))
                    --first;
                return {text.mid(first, last - first + 1).toUpper(), commas[parity] + 1, false};
            }
            if (quotedNames && text.at(last) == u'"') {
                if (std::optional<QString> name = quotedNameEndingAt(text, last))
                    return {*name, commas[parity] + 1, true};
            }
        }
    }
    return {};
}

} // namespace sql
