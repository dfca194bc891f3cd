/*
 * Supplies the builder's fixed word lists and the indenting of wrapped SQL text. The default
 * operators are built as a new list by each call, while the group kinds and aggregate names are
 * static tables whose entries can be referred to for the life of the program. Name lookups answer
 * an index or a pointer into the list, with -1 or nullptr for an unknown name. The indenter walks
 * the text character by character, tracking whether it is inside a quoted run or a comment.
 */
#include "QueryOperators.h"

namespace querybuilder {

TOperatorList TOperatorList::defaults()
{
    TOperatorList list;
    // The arguments come as relate, prefix, postfix, while the struct declares Postfix before
    // Prefix; assigning by member name keeps the two apart.
    auto add = [&list](const char* name, const char* relate, const char* prefix, const char* postfix, int count) {
        TnoxJXOperator op;
        op.Name = op.Caption = QString::fromLatin1(name);
        op.Relate = QString::fromLatin1(relate);
        op.Prefix = QString::fromLatin1(prefix);
        op.Postfix = QString::fromLatin1(postfix);
        op.OperandCount = count;
        list.Add(op);
    };
    for (const char* name : {"=", "<>", "<", ">", "<=", ">=", "LIKE", "NOT LIKE"})
        add(name, "", "", "", 1);
    add("IN", "", "(", ")", 1);
    add("NOT IN", "", "(", ")", 1);
    add("BETWEEN", " and ", "", "", 2);
    add("NOT BETWEEN", " and ", "", "", 2);
    add("IS NULL", "", "", "", 0);
    add("IS NOT NULL", "", "", "", 0);
    // Firebird's own string predicates, so that conditions read from text keep them.
    for (const char* name : {"CONTAINING", "NOT CONTAINING", "STARTING WITH", "NOT STARTING WITH"})
        add(name, "", "", "", 1);
    return list;
}

const TnoxJXOperator* TOperatorList::Items(int index) const
{
    // The pointer leads into the vector, so a later Add or Clear on this list can leave it
    // dangling.
    return index >= 0 && index < Count() ? &m_items[std::size_t(index)] : nullptr;
}

const TnoxJXOperator* TOperatorList::FindByName(const QString& name) const
{
    // An unknown name gives index -1, which Items turns into nullptr.
    return Items(indexOfName(name));
}

int TOperatorList::indexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[std::size_t(i)].Name == name)
            return i;
    return -1;
}

const std::vector<TnoxJXGroupFunc>& groupKinds()
{
    static const std::vector<TnoxJXGroupFunc> kinds{
        {QStringLiteral("All"), QStringLiteral(" "), QStringLiteral(" and ")},
        {QStringLiteral("Any"), QStringLiteral(" "), QStringLiteral(" or ")},
        {QStringLiteral("None"), QStringLiteral("not"), QStringLiteral(" and ")},
        {QStringLiteral("Not all"), QStringLiteral("not"), QStringLiteral(" or ")},
    };
    return kinds;
}

const TnoxJXGroupFunc* findGroupKind(const QString& caption)
{
    for (const TnoxJXGroupFunc& kind : groupKinds())
        if (kind.Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

QString nineBlanks()
{
    return QString(9, QLatin1Char(' '));
}

const QStringList& aggregates()
{
    static const QStringList list{nineBlanks(),        QStringLiteral("SUM"), QStringLiteral("MIN"),
                                  QStringLiteral("MAX"), QStringLiteral("AVG"), QStringLiteral("COUNT")};
    return list;
}

QString IndentContinuationLines(const QString& text, int count)
{
    if (count <= 0)
        return text;
    // A line break inside a quoted name, a string or a block comment belongs to it: indenting
    // there would change the name or the string (and again on every save).
    QString result;
    QChar quote; // the quote that opened the name or string we are in, if any
    bool blockComment = false;
    bool lineComment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        // The character is copied before the state is looked at, so the branches below append just
        // the second character of a pair they consume.
        result += c;
        if (blockComment) {
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                result += next;
                ++i;
                blockComment = false;
            }
            continue;
        }
        if (!quote.isNull()) {
            if (c == quote) // a doubled quote closes and opens again
                quote = QChar();
            continue;
        }
        // There is no continue here: the line feed that ends a line comment must still reach the
        // indenting check, or the line after the comment would stay unindented.
        if (lineComment) {
            lineComment = c != QLatin1Char('\n');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            result += next;
            ++i;
            (c == QLatin1Char('-') ? lineComment : blockComment) = true;
            continue;
        }
        // With count 7, "A,\r\nB" becomes "A,\r\n", seven blanks and "B"; the carriage return is
        // copied like other text. A line feed at the very end has a null next and gets no blanks.
        if (c == QLatin1Char('\n') && !next.isNull())
            result += QString(count, QLatin1Char(' '));
    }
    return result;
}

} // namespace querybuilder
