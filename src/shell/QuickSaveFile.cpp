/*
 * Maps an object name to a file directly inside a folder and saves or loads text lines there.
 * Save() and Load() both get the path from QuickSaveFilePath(), so they agree on the name and
 * refuse the same folders. Write failures are remembered by path in m_reported, which keeps a
 * repeated save from repeating its message; Load() is static and leaves that memory alone.
 */
#include "QuickSaveFile.h"

#include "kito/SafeSaveFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shell {

namespace {
bool isRefused(QChar c)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c);
}
} // namespace

QString SanitizeObjectFileName(const QString& objectName)
{
    QString name;
    name.reserve(objectName.size());
    for (const QChar c : objectName)
        name += isRefused(c) ? QChar(u'_') : c;
    // Dots go after the replacement, so "../a" first becomes ".._a" and then "_a", while "..."
    // leaves nothing and ends as "_".
    qsizetype firstKept = 0;
    while (firstKept < name.size() && name.at(firstKept) == u'.')
        ++firstKept;
    name = name.mid(firstKept);
    return name.isEmpty() ? QStringLiteral("_") : name;
}

std::optional<QString> QuickSaveFilePath(const QString& folder, const QString& objectName, const QString& extension)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    // Links are resolved here so that the comparison below sets one resolved folder path against
    // another.
    const QString root = QDir(folder).canonicalPath();
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + SanitizeObjectFileName(objectName) + extension);
    // The extension is not sanitised, so this catches a separator in it: "/x.sql" would put the
    // file one folder deeper and gives nothing.
    if (QFileInfo(path).absolutePath() != root)
        return std::nullopt;
    return path;
}

bool QuickSaveFiles::Save(const QString& folder, const QString& objectName, const QString& extension,
                          const QStringList& lines)
{
    const std::optional<QString> path = QuickSaveFilePath(folder, objectName, extension);
    if (!path) {
        fail(folder + QLatin1Char('/') + objectName + extension,
             QStringLiteral("Quick save of \"%1\" failed: the folder \"%2\" cannot be used.").arg(objectName, folder));
        return false;
    }
    kito::SafeSaveFile file(*path);
    QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8();
    if (!lines.isEmpty())
        bytes += "\r\n";
    // The order matters: commit() is reached only when the file opened and took all bytes, so a
    // partial write is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(*path, QStringLiteral("Quick save to \"%1\" failed: %2").arg(*path, file.errorString()));
        return false;
    }
    // Forgets an earlier write failure of this path, so that the next one is reported again.
    m_reported.remove(*path);
    return true;
}

std::optional<QStringList> QuickSaveFiles::Load(const QString& folder, const QString& objectName,
                                                const QString& extension)
{
    const std::optional<QString> path = QuickSaveFilePath(folder, objectName, extension);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Save() ends the last line too; without this chop, "a\nb\n" would split into three lines, the
    // last one empty.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void QuickSaveFiles::fail(const QString& key, const QString& message)
{
    // The key stands for the file, not the message, so a second failure for another reason stays
    // silent as well.
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    qWarning().noquote() << message;
    if (m_report)
        m_report(message);
}

} // namespace shell
