#include "SearchHistory.h"

#include "kito/SafeSaveFile.h"

#include <QFile>

#include <algorithm>

namespace sql {

QStringList LoadSearchHistory(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A line may end in a carriage return and a line feed; a carriage return inside a line is a
    // blank, as the save writes it. A longer list (a file edited by hand) keeps its newest texts.
    QStringList lines =
        QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u' ').split(u'\n');
    lines.removeAll(QString());
    return lines.mid(std::max<qsizetype>(0, lines.size() - SearchHistoryLimit));
}

void AddToSearchHistory(QStringList& history, const QString& text)
{
    if (text.isEmpty())
        return;
    // Texts that differ in case only are different searches; a text searched again is the newest.
    history.removeAll(text);
    history.append(text);
    while (history.size() > SearchHistoryLimit)
        history.removeFirst();
}

kito::Result<> SaveSearchHistory(const QString& fileName, const QStringList& history)
{
    kito::SafeSaveFile file(fileName);
    QByteArray bytes;
    for (const QString& line : history) {
        // A history line cannot hold a line break; one typed into the combo is kept as a blank.
        QString flat = line;
        flat.replace(u'\n', u' ').replace(u'\r', u' ');
        bytes += flat.toUtf8() + '\n';
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        return kito::Error(QStringLiteral("Cannot save \"%1\": %2").arg(fileName, file.errorString()));
    return {};
}

} // namespace sql
