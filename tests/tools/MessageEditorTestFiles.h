#pragma once
// Whole-file reads and writes for the text editors' tests, and a message row built from a text.
#include "tools/ServerMessageFile.h"

#include <QFile>

namespace testfiles {

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
}

inline tools::ServerMessageRow row(int number, const QString& text)
{
    return tools::ServerMessageRow{QString::number(number), text, text, {}};
}

} // namespace testfiles
