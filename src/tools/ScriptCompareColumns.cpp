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

QStringList ListTableColumns(const ScriptCatalogue& script, const ScriptObject& table)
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
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return items;
}

QString ColumnItemName(const QString& item)
{
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? item : item.left(blank);
}

QStringList MissingColumnStatements(const QString& table, QStringList target, const QStringList& master)
{
    QStringList statements;
    for (const QString& item : master) {
        const QString name = ColumnItemName(item);
        const auto found = std::find_if(target.begin(), target.end(),
                                        [&name](const QString& other) { return ColumnItemName(other) == name; });
        if (found != target.end())
            target.erase(found);
        else
            statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + item + u';');
    }
    return statements;
}

} // namespace tools
