#pragma once
// Where the verbose output of a backup or restore run goes: the wizard's memo, a log file
// (each line + CR LF) or nowhere, and the "JX: " lines that say so. One run at a time; the log
// file is made by the first line written after begin() and lives until end().
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tools {

enum class OutputMode { None, Screen, File };

// Verbose off: none; "To Screen": screen; "To File" with a name: file; "To File" without a
// name keeps the previous run's mode.
OutputMode ChooseOutputMode(bool verbose, bool toFile, const QString& logFileName, OutputMode previous);

class ServiceOutput {
public:
    // Checks the log file of file mode; answers the memo lines: "JX: Creating log file " + name,
    // and when it cannot be created "JX: Can't create log file " + name and the reason, after
    // which the run goes on without output. A log file is never one of `runFiles` (the
    // database, backup files and target of the run, by any name), nor a folder, a read-only
    // file or a database an engine has open. The file (an existing one is overwritten) is made
    // by the first line written.
    QStringList begin(OutputMode mode, const QString& logFileName, const QStringList& runFiles = {});
    // The line for the memo, or nothing when it went to the file or is dropped. A log file the
    // disk stops taking is closed with a line that says why, and the output goes on screen.
    std::optional<QString> route(const QString& line);
    // A line the memo shows in any mode (the outcome of the run, a report) that the log file
    // holds too; answers a line saying why the file could not take it, or nothing.
    QString record(const QString& line);
    void end();
    OutputMode mode() const { return m_mode; }

private:
    QString writeToFile(const QString& line);

    OutputMode m_mode = OutputMode::Screen;
    QString m_name;
    std::unique_ptr<QFile> m_file;
};

} // namespace tools
