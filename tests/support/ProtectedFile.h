#pragma once
// A file that every save must leave as it is: held open and locked as a database engine holds
// each database it has open, or read-only (which even a privileged process must respect). The
// lock goes with the object.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class ProtectedFile {
public:
    enum class By { Engine, ReadOnlyMode };

    ProtectedFile() = default;
    ~ProtectedFile() { release(); }
    ProtectedFile(const ProtectedFile&) = delete;
    ProtectedFile& operator=(const ProtectedFile&) = delete;

    // Whether the file is protected now.
    bool protect(const QString& path, By how)
    {
        const QByteArray name = QFile::encodeName(path);
        if (how == By::ReadOnlyMode)
            return ::chmod(name.constData(), 0444) == 0;
        release();
        m_descriptor = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0)
            release();
        return m_descriptor >= 0;
    }

private:
    void release()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    int m_descriptor = -1;
};

} // namespace testsupport
