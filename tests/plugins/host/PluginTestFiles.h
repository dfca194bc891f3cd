#pragma once
// The test plug-ins' files and the report they write, for the plug-in host tests.
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace plugintest {

inline QString commandPlugin() { return QStringLiteral(ORVTEST_COMMAND_PLUGIN); }
inline QString secondPlugin() { return QStringLiteral(ORVTEST_SECOND_PLUGIN); }
inline QString notPlugin() { return QStringLiteral(ORVTEST_NOT_PLUGIN); }
inline QString pagePlugin() { return QStringLiteral(ORVTEST_PAGE_PLUGIN); }

// Points the test plug-ins at a report file of a temporary folder; lines() reads it back.
class Report {
public:
    Report() : m_path(m_dir.filePath(QStringLiteral("report.txt")))
    {
        qputenv("ORVTEST_PLUGIN_REPORT", m_path.toUtf8());
    }
    ~Report() { qunsetenv("ORVTEST_PLUGIN_REPORT"); }
    QStringList lines() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The first line that starts with the word, without it; empty when there is none.
    QString line(const QString& word) const
    {
        for (const QString& text : lines()) {
            if (text.startsWith(word + QLatin1Char(' ')))
                return text.mid(word.size() + 1);
        }
        return {};
    }
    void clear() { QFile::remove(m_path); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace plugintest
