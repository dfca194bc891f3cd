#pragma once
// The statements a registered database's DDL log holds of what `work` compiled: the log is
// switched on into a fresh file in `folder` for the run and off again after it.
#include "model/TjxDatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <functional>

namespace editorstest {

inline QString compiledLog(model::TjxDatabase& database, const QString& folder, const std::function<void()>& work)
{
    const QString log = QDir(folder).filePath(QStringLiteral("ddl.log"));
    QFile::remove(log);
    database.settings().metadataLogOn = true;
    database.settings().metadataLogFile = log;
    work();
    database.settings().metadataLogOn = false;
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace editorstest
