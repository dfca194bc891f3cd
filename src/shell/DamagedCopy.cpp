/*
 * Copies a file by way of memory, so that the passwords are blanked before the target is even
 * created.
 */
#include "DamagedCopy.h"

#include "model/PasswordBlanking.h"

#include <QFile>

namespace shell {

kito::Result<> WriteDamagedCopy(const QString& source, const QString& copy)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return kito::Error(in.errorString());
    QByteArray bytes = in.readAll();
    model::BlankStoredPasswords(bytes);
    QFile out(copy);
    // Made with the owner's permissions only, before any byte is written.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return kito::Error(out.errorString());
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        // Taken before the remove, which resets the error text.
        const QString error = out.errorString();
        out.close();
        out.remove();
        return kito::Error(error);
    }
    return {};
}

} // namespace shell
