#pragma once
// The tips of the day as stored: the tips file (UTF-8, one tip a line, read-only) and the two
// settings kept in the program's settings file, section "Tips": "OnStartup" (default true) and
// "LastTip" (default 0). Also the rule that keeps a tip index inside the list.
#include <QString>
#include <QStringList>

namespace kito {

struct TTipsSettings {
    bool showOnStartup = true;
    int lastTip = 0;
};

// The tips of a file; empty when the file is missing or unreadable. Blank lines hold no tip.
QStringList LoadTipsFile(const QString& path);
TTipsSettings ReadTipsSettings(const QString& iniPath);
// False when the settings file could not be written.
bool WriteTipsSettings(const QString& iniPath, const TTipsSettings& settings);

// A tip index as the tips keep it: above the last index it is 0 (the first tip); a negative index
// (no tip) stays.
int LimitTipIndex(int index, int count);
// The tip after `current`: after the last comes the first.
int NextTipIndex(int current, int count);

} // namespace kito
