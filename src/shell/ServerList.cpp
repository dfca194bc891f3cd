/*
 * Reads and writes the short list of server names, one trimmed name a line; add() saves at once,
 * so the list should be loaded first or the file loses its earlier names.
 */
#include "ServerList.h"

#include "kito/DataFolder.h"
#include "kito/SafeSaveFile.h"

#include <QFile>

namespace shell {

QString ServerList::defaultPath()
{
    return kito::dataFilePath(QStringLiteral("Servers.lst"));
}

void ServerList::load()
{
    m_names.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A carriage return ends a line as a line feed does, wherever it stands.
    const QStringList lines = QString::fromUtf8(file.readAll()).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (m_names.size() == MaxNames)
            break;
        if (const QString name = line.trimmed(); !name.isEmpty())
            m_names << name;
    }
}

bool ServerList::add(const QString& name)
{
    const QString trimmed = name.trimmed();
    // A blank name counts as success and leaves the file untouched.
    if (trimmed.isEmpty())
        return true;
    if (!m_names.contains(trimmed))
        m_names << trimmed;
    // With eight names stored, a ninth is appended and dropped again here.
    while (m_names.size() > MaxNames)
        m_names.removeLast();
    kito::SafeSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(m_names.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit();
}

} // namespace shell
