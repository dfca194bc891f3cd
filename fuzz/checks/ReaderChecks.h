#pragma once
// One check per stored-file reader: feeds it arbitrary bytes the way the program would, then
// verifies what every reader promises (no crash, damage reported rather than invented data,
// what was read saves and reads back the same). The fuzz harnesses and the regression test
// of the inputs they found share these. Each answers an empty text, or what went wrong.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace fuzzchecks {

QString CheckDataFile(const QByteArray& bytes);
QString CheckOptions(const QByteArray& bytes);
QString CheckRegistrations(const QByteArray& bytes);
QString CheckLayouts(const QByteArray& bytes);
QString CheckExplorerState(const QByteArray& bytes);
QString CheckWindowStateFile(const QByteArray& bytes);
QString CheckMessageFile(const QByteArray& bytes);
QString CheckMemoryTree(const QByteArray& bytes);

struct Check {
    const char* name; // also the folder name of its regression inputs
    std::function<QString(const QByteArray&)> run;
};
const std::vector<Check>& AllChecks();

// Points the data folder at a private temporary folder and silences Qt's messages; call once
// before the first check.
void PrepareEnvironment();

} // namespace fuzzchecks
