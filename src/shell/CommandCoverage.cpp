#include "CommandCoverage.h"

#include <QSet>

namespace shell {

namespace {

// The names of `names` that `others` lacks, once each, sorted.
QStringList missingFrom(const QStringList& names, const QStringList& others)
{
    QSet<QString> missing(names.cbegin(), names.cend());
    for (const QString& name : others)
        missing.remove(name);
    QStringList sorted(missing.cbegin(), missing.cend());
    sorted.sort();
    return sorted;
}

// The name as the log shows it: quoted, with its control characters escaped, so that an empty
// name or one that holds a line break stays one visible item of one line.
QString shownName(const QString& name)
{
    QString shown;
    for (const QChar character : name) {
        if (character == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (character == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (character.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += character;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

CommandCoverage::CommandCoverage(const QStringList& offered, const QStringList& handled)
    : m_withoutHandler(missingFrom(offered, handled)), m_withoutPlace(missingFrom(handled, offered))
{
}

QStringList CommandCoverage::problems() const
{
    QStringList lines;
    for (const QString& name : m_withoutHandler)
        lines << QStringLiteral("The command %1 is offered but no handler is registered for it; it stays disabled.")
                     .arg(shownName(name));
    for (const QString& name : m_withoutPlace)
        lines << QStringLiteral("The command %1 has a handler that no menu, toolbar, key or caller reaches.")
                     .arg(shownName(name));
    return lines;
}

} // namespace shell
