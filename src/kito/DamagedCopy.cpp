#include "DamagedCopy.h"

#include <QDateTime>
#include <QFile>

namespace kito {

QString DamagedCopyPath(const QString& path)
{
    return path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

bool WriteDamagedCopy(const QString& source, const QString& copy, QString* error,
                      const std::function<void(QByteArray&)>& clean)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QByteArray bytes = in.readAll();
    if (clean)
        clean(bytes);
    QFile out(copy);
    // Made with the owner's permissions only, before any byte is written.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = out.errorString();
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *error = out.errorString();
        out.close();
        out.remove();
        return false;
    }
    return true;
}

} // namespace kito
