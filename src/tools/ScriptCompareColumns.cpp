#include "ScriptCompareColumns.h"

#include "model/TLex.h"

#include <algorithm>

namespace tools {

namespace {

using model::TLexTokenKind;

bool isTableConstraint(const QString& firstWord)
{
    static const QStringList words{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                   QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
    return words.contains(firstWord);
}

} // namespace

QStringList ListTableColumns(const ScriptCatalogue& script, const ScriptObject& table, bool sorted)
{
    model::TMyStream stream;
    stream.setData(script.bytes());
    stream.setStartPos(table.afterName);
    model::TLex lex(stream);
    const QByteArray& bytes = script.bytes();
    QStringList items;
    QString item;
    QString firstWord;
    int depth = 0;
    auto close = [&] {
        if (!item.isEmpty() && !isTableConstraint(firstWord))
            items.append(item);
        item.clear();
        firstWord.clear();
    };
    for (;;) {
        const TLexTokenKind kind = lex.NextToken();
        if (kind == TLexTokenKind::End)
            break;
        if (kind == TLexTokenKind::Comment)
            continue;
        const QString upper = lex.Token();
        if (depth == 0) {
            if (upper == QLatin1String("("))
                depth = 1;
            else if (upper == QLatin1String(";"))
                break;
            continue;
        }
        if (upper == QLatin1String("(") || upper == QLatin1String("["))
            ++depth;
        else if (upper == QLatin1String(")") || upper == QLatin1String("]"))
            --depth;
        if (depth == 0) {
            close();
            break;
        }
        if (depth == 1 && upper == QLatin1String(",")) {
            close();
            continue;
        }
        if (item.isEmpty())
            firstWord = upper;
        item += QString::fromUtf8(bytes.constData() + lex.tokenStart(), lex.tokenEnd() - lex.tokenStart());
        item += u' ';
    }
    if (sorted)
        std::stable_sort(items.begin(), items.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return items;
}

QString ColumnItemName(const QString& item)
{
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? item : item.left(blank);
}

qsizetype ColumnPhrase(const QString& item, const QString& phrase)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar c = item.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && QStringView(item).mid(i).startsWith(phrase, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QStringList MissingColumnStatements(const QString& table, QStringList target, const QStringList& master,
                                    const ColumnFillValue& fillValue, QStringList* filled)
{
    QStringList statements;
    // The target's columns in order as the statements leave them.
    QStringList order;
    for (const QString& item : std::as_const(target))
        order << ColumnItemName(item);
    QStringList added;
    for (const QString& item : master) {
        const QString name = ColumnItemName(item);
        const auto found = std::find_if(target.begin(), target.end(),
                                        [&name](const QString& other) { return ColumnItemName(other) == name; });
        if (found != target.end()) {
            target.erase(found);
            continue;
        }
        added << name;
        order << name;
        const qsizetype notNull = ColumnPhrase(item, QStringLiteral(" NOT NULL "));
        const QStringList words = item.split(u' ', Qt::SkipEmptyParts);
        const QString value = notNull >= 0 && fillValue && words.size() > 1
                                      && ColumnPhrase(item, QStringLiteral(" DEFAULT ")) < 0
                                      && ColumnPhrase(item, QStringLiteral(" COMPUTED ")) < 0
                                  ? fillValue(words.at(1))
                                  : QString();
        if (value.isEmpty()) {
            statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + item + u';');
            continue;
        }
        // Rows the target holds would refuse the column: it comes nullable, takes a value, then
        // its NOT NULL.
        QString nullable = item;
        nullable.remove(notNull, QStringLiteral(" NOT NULL").size());
        statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + nullable + u';');
        statements.append(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + name + QStringLiteral(" = ")
                          + value + u';');
        // The table is in use until the update is committed.
        statements.append(QStringLiteral("COMMIT WORK;"));
        statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER ") + name
                          + QStringLiteral(" SET NOT NULL;"));
        if (filled)
            filled->append(table + u'.' + name + QStringLiteral(" = ") + value);
    }
    // An added column goes before the columns the master has after it.
    for (qsizetype i = 0; i < master.size(); ++i) {
        const QString name = ColumnItemName(master.at(i));
        if (!added.contains(name))
            continue;
        const qsizetype at = order.indexOf(name);
        qsizetype before = at;
        for (qsizetype j = i + 1; j < master.size(); ++j) {
            const qsizetype later = order.indexOf(ColumnItemName(master.at(j)));
            if (later >= 0 && later < before)
                before = later;
        }
        if (before == at)
            continue;
        order.move(at, before);
        statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER ") + name
                          + QStringLiteral(" POSITION ") + QString::number(before + 1) + u';');
    }
    return statements;
}

} // namespace tools
