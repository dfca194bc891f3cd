#include "ServiceOutput.h"

#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"

#include <QDir>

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
    return kito::ReplacementRefusal(name);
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
    QString refusal = logRefusal(name, runFiles);
    if (refusal.isEmpty()) {
        m_file = std::make_unique<QFile>(name);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            refusal = m_file->errorString();
    }
    if (!refusal.isEmpty()) {
        m_file.reset();
        m_mode = OutputMode::None;
        lines << QStringLiteral("JX: Can't create log file ") + name << QStringLiteral("JX: ") + refusal;
    }
    return lines;
}

std::optional<QString> ServiceOutput::route(const QString& line)
{
    switch (m_mode) {
    case OutputMode::Screen: return line;
    case OutputMode::File:
        if (m_file && (!kito::WriteAll(*m_file, (line + QStringLiteral("\r\n")).toUtf8()) || !m_file->flush())) {
            // A log the disk stops taking (a full disk): the rest of the output shows instead.
            const QString note = QStringLiteral("JX: Can't write log file %1: %2").arg(m_file->fileName(), kito::WriteFailureReason(*m_file));
            m_file.reset();
            m_mode = OutputMode::Screen;
            return note + QLatin1Char('\n') + line;
        }
        return std::nullopt;
    case OutputMode::None: break;
    }
    return std::nullopt;
}

void ServiceOutput::end()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

} // namespace tools
