#include "ServerList.h"

#include "kito/DataFolder.h"

#include <QFile>
#include <QSaveFile>

namespace shell {

QString ServerList::defaultPath()
{
    return kito::dataFilePath(QStringLiteral("Servers.lst"));
}

void ServerList::load()
{
    m_names.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd() && m_names.size() < MaxNames) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty())
            m_names << line;
    }
}

bool ServerList::add(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (!m_names.contains(trimmed))
        m_names << trimmed;
    while (m_names.size() > MaxNames)
        m_names.removeLast();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(m_names.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit();
}

} // namespace shell
