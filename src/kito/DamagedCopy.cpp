/*
 * Names a time-stamped copy and writes it from the whole source read into memory, so the optional
 * cleaning step sees all the bytes read before any reach the disk.
 */
#include "DamagedCopy.h"

#include <QDateTime>
#include <QFile>

namespace kito {

// The stamp is local time in whole seconds, so two calls for one path within a second give the
// same name.
QString DamagedCopyPath(const QString& path)
{
    return path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

Result<> WriteDamagedCopy(const QString& source, const QString& copy,
                          const std::function<void(QByteArray&)>& clean)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Error(in.errorString());
    QByteArray bytes = in.readAll();
    if (clean)
        clean(bytes);
    QFile out(copy);
    // Made with the owner's permissions only, before any byte is written.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Error(out.errorString());
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        // The text is taken before close() and remove(), which can reset the file's error.
        // Removing the partial copy also frees its name, which NewOnly would otherwise refuse.
        const QString error = out.errorString();
        out.close();
        out.remove();
        return Error(error);
    }
    return {};
}

} // namespace kito
