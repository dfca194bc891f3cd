#pragma once
// A file system that fills up at once: a small tmpfs mounted in a mount namespace of the calling
// thread alone, so that nothing else on the machine sees it. Mounting needs privileges; where
// they are missing, reason() says so and the test skips.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>

namespace testsupport {

class FullDisk {
public:
    explicit FullDisk(const char* size = "size=64k")
    {
        const QByteArray path = QFile::encodeName(m_dir.path());
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", path.constData(), "tmpfs", 0, size) != 0)
            m_reason = QStringLiteral("a full disk needs a small file system mounted in a namespace of its own, "
                                      "which needs privileges");
        else
            m_mounted = true;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Why there is no such file system; empty when there is.
    const QString& reason() const { return m_reason; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_mounted = false;
};

} // namespace testsupport
