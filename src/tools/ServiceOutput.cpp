#include "ServiceOutput.h"

#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tools {

OutputMode ChooseOutputMode(bool verbose, bool toFile, const QString& logFileName, OutputMode previous)
{
    if (!verbose)
        return OutputMode::None;
    if (!toFile)
        return OutputMode::Screen;
    return logFileName.trimmed().isEmpty() ? previous : OutputMode::File;
}

namespace {

// Why the log may not be written to `name`, or nothing.
QString logRefusal(const QString& name, const QStringList& runFiles)
{
    for (const QString& file : runFiles) {
        // The names lead to files as the system resolves them ("link/../x" is not the x beside
        // the link), as the log is opened.
        if (!file.trimmed().isEmpty() && (file.trimmed() == name || kito::NamesOneFile(file.trimmed(), name)))
            return QStringLiteral("it is a file of the run itself");
    }
    if (QString refusal = kito::ReplacementRefusal(name); !refusal.isEmpty())
        return refusal;
    // A new file needs a folder this process may write into.
    if (QFileInfo::exists(name))
        return {};
    const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace

QStringList ServiceOutput::begin(OutputMode mode, const QString& logFileName, const QStringList& runFiles)
{
    end();
    m_mode = mode;
    const QString name = logFileName.trimmed();
    QStringList lines{QStringLiteral("JX: Creating log file ") + name};
    if (mode != OutputMode::File)
        return lines;
    // The file itself is made by the first line the run writes: a run that never starts leaves
    // the file the name leads to as it was.
    if (const QString refusal = logRefusal(name, runFiles); !refusal.isEmpty()) {
        m_mode = OutputMode::None;
        lines << QStringLiteral("JX: Can't create log file ") + name << QStringLiteral("JX: ") + refusal;
    } else {
        m_name = name;
    }
    return lines;
}

QString ServiceOutput::writeToFile(const QString& line)
{
    if (!m_file) {
        m_file = std::make_unique<QFile>(m_name);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QString note = QStringLiteral("JX: Can't create log file %1: %2").arg(m_name, m_file->errorString());
            m_file.reset();
            m_mode = OutputMode::Screen;
            return note;
        }
    }
    if (!kito::WriteAll(*m_file, (line + QStringLiteral("\r\n")).toUtf8()) || !m_file->flush()) {
        // A log the disk stops taking (a full disk): the rest of the output shows instead.
        const QString note = QStringLiteral("JX: Can't write log file %1: %2").arg(m_file->fileName(), kito::WriteFailureReason(*m_file));
        m_file.reset();
        m_mode = OutputMode::Screen;
        return note;
    }
    return {};
}

std::optional<QString> ServiceOutput::route(const QString& line)
{
    switch (m_mode) {
    case OutputMode::Screen: return line;
    case OutputMode::File:
        if (const QString note = writeToFile(line); !note.isEmpty())
            return note + QLatin1Char('\n') + line;
        return std::nullopt;
    case OutputMode::None: break;
    }
    return std::nullopt;
}

QString ServiceOutput::record(const QString& line)
{
    return m_mode == OutputMode::File ? writeToFile(line) : QString();
}

void ServiceOutput::end()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    m_name.clear();
}

} // namespace tools
