/*
 * Loads the tips, keeps the startup flag and last tip index in an ini file, and wraps the index at
 * the end of the list.
 */
#include "TipsFile.h"

#include <QFile>
#include <QSettings>

namespace kito {

namespace {
const QString ShowOnStartupKey = QStringLiteral("Tips/OnStartup");
const QString LastTipKey = QStringLiteral("Tips/LastTip");
} // namespace

QStringList LoadTipsFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList tips;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that a CRLF file leaves after the split.
        const QString tip = line.trimmed();
        if (!tip.isEmpty())
            tips << tip;
    }
    return tips;
}

TTipsSettings ReadTipsSettings(const QString& iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    TTipsSettings settings;
    settings.showOnStartup = ini.value(ShowOnStartupKey, true).toBool();
    bool ok = false;
    const int last = ini.value(LastTipKey, 0).toInt(&ok);
    // A stored value that is not a number counts as 0.
    settings.lastTip = ok ? last : 0;
    return settings;
}

bool WriteTipsSettings(const QString& iniPath, const TTipsSettings& settings)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue(ShowOnStartupKey, settings.showOnStartup);
    ini.setValue(LastTipKey, settings.lastTip);
    // setValue only records the change; sync writes it, so the status is asked for afterwards.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

int LimitTipIndex(int index, int count)
{
    return index > count - 1 ? 0 : index;
}

int NextTipIndex(int current, int count)
{
    // With 5 tips, 4 gives 5 and wraps to 0; -1 (no tip) gives the first.
    return LimitTipIndex(current + 1, count);
}

} // namespace kito
