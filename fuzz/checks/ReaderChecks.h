#pragma once
// One check per reader of stored files and of outside text and files: feeds it arbitrary bytes
// the way the program would, then verifies what every reader promises (no crash, damage
// reported rather than invented data, what was read saves and reads back the same where the
// program writes the format too). The fuzz harnesses and the regression test of the inputs
// they found share these. Each answers an empty text, or what went wrong.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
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
// The readers of outside text and files (ContentChecks.cpp).
QString CheckRtf(const QByteArray& bytes);
QString CheckTextImport(const QByteArray& bytes);
QString CheckDbase(const QByteArray& bytes);
QString CheckSelect(const QByteArray& bytes);
QString CheckScript(const QByteArray& bytes);
QString CheckPsql(const QByteArray& bytes);
QString CheckServerMessages(const QByteArray& bytes);
QString CheckReportTemplate(const QByteArray& bytes);
QString CheckBlobImage(const QByteArray& bytes);
// The readers of the program's smaller files and of the converter's sources (ItemChecks.cpp).
QString CheckSavedQueries(const QByteArray& bytes);
QString CheckProjectItems(const QByteArray& bytes);
QString CheckSettings(const QByteArray& bytes);
QString CheckExternalTools(const QByteArray& bytes);
QString CheckKeyTemplates(const QByteArray& bytes);
QString CheckSearchHistory(const QByteArray& bytes);
QString CheckServerList(const QByteArray& bytes);
QString CheckGrantTemplate(const QByteArray& bytes);
QString CheckAccessValues(const QByteArray& bytes);
QString CheckOdbcConnection(const QByteArray& bytes);
// The readers of a server's answers and the other outside input (AnswerChecks.cpp).
QString CheckInfoBuffer(const QByteArray& bytes);
QString CheckServiceAnswers(const QByteArray& bytes);
QString CheckScriptCompare(const QByteArray& bytes);
QString CheckTextDetection(const QByteArray& bytes);
QString CheckLanguageArchive(const QByteArray& bytes);
QString CheckGeneratorList(const QByteArray& bytes);
QString CheckPluginList(const QByteArray& bytes);
QString CheckAccessFile(const QByteArray& bytes);

struct Check {
    const char* name; // also the folder name of its regression inputs
    std::function<QString(const QByteArray&)> run;
};
const std::vector<Check>& AllChecks();

// Points the data folder at a private temporary folder, silences Qt's messages and makes a
// (window-less) application object when there is none, for the readers that measure fonts;
// call once before the first check.
void PrepareEnvironment();

// A new private folder for the files a check writes, removed with everything in it. It lies in
// memory where the system offers a folder there: writers that sync what they write to the disk
// (QSaveFile) would otherwise wait for the disk on every input.
std::unique_ptr<QTemporaryDir> MakeScratchFolder();

} // namespace fuzzchecks
