#include "WildMatch.h"

#include <vector>

namespace data {

QString NormalizeWildcards(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const bool wild = c == QLatin1Char('*') || c == QLatin1Char('?');
        if (wild && !result.isEmpty()) {
            const QChar last = result.back();
            // A star next to any wildcard swallows it; two question marks stay two.
            if (last == QLatin1Char('*') || (c == QLatin1Char('*') && last == QLatin1Char('?'))) {
                result.back() = QLatin1Char('*');
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

namespace {

bool isWild(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('?');
}

} // namespace

// match(i, j) tells whether a from i matches b from j. The backtracking rule "a starts with
// a star: any position k >= j of b holding "*", "?" or a[i + 1] continues with match(i + 1, k)"
// is an OR over a suffix of the row below, and the symmetric rule for b an OR over a suffix of
// the column to the right; both are kept as running ORs, so the table fills from the ends
// backwards, one row at a time.
bool WildMatch(const QString& first, const QString& second)
{
    const QString a = NormalizeWildcards(first);
    const QString b = NormalizeWildcards(second);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const QLatin1Char star('*');

    std::vector<char> below(size_t(m + 1), 0); // match(i + 1, *)
    std::vector<char> current(size_t(m + 1), 0);
    // columnOr[j]: OR over rows k >= the current one of match(k, j) where a[k] is "*", "?"
    // or b[j]; before the current row updates it, the same over rows below.
    std::vector<char> columnOr(size_t(m + 1), 0);

    for (qsizetype i = n; i >= 0; --i) {
        const bool aRestIsStar = i == n - 1 && a[i] == star;
        char rowOr = 0; // OR over k >= j of match(i + 1, k) where b[k] is "*", "?" or a[i + 1]
        for (qsizetype j = m; j >= 0; --j) {
            if (i < n - 1 && j < m && (isWild(b[j]) || b[j] == a[i + 1]))
                rowOr = char(rowOr | below[size_t(j)]);
            const bool bRestIsStar = j == m - 1 && b[j] == star;
            bool result = false;
            if (aRestIsStar || bRestIsStar || (i == n && j == m))
                result = true;
            else if (i == n || j == m)
                result = false;
            else if (a[i] == star)
                result = rowOr != 0;
            else if (b[j] == star)
                result = columnOr[size_t(j + 1)] != 0;
            else if (a[i] == b[j] || isWild(a[i]) || isWild(b[j]))
                result = below[size_t(j + 1)] != 0;
            current[size_t(j)] = char(result);
            if (i < n && j < m && (isWild(a[i]) || a[i] == b[j]))
                columnOr[size_t(j)] = char(columnOr[size_t(j)] | current[size_t(j)]);
        }
        std::swap(current, below);
    }
    return below[0] != 0;
}

} // namespace data
