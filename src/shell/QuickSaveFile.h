#pragma once
// Quick-save files of object windows: "<object>.sql" and "<object>.description" in a
// registration's quick-save folder. Names made from object names are sanitised and checked to
// stay inside the folder; files are written whole through QSaveFile. A failing file is
// reported once, and again only after it has been saved successfully in between.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace shell {

// The object name as a file-name stem: separators, control characters and characters that
// file systems refuse become "_", leading dots are dropped; "_" when nothing is left.
QString SanitizeObjectFileName(const QString& objectName);
// folder + sanitised name + extension, or nothing when the folder does not exist or the path
// would leave it.
std::optional<QString> QuickSaveFilePath(const QString& folder, const QString& objectName, const QString& extension);

class QuickSaveFiles {
public:
    using Reporter = std::function<void(const QString& message)>;
    explicit QuickSaveFiles(Reporter reporter = {}) : m_report(std::move(reporter)) {}

    // Writes the lines ("\r\n" line ends); false when the folder is unusable or the write failed.
    bool Save(const QString& folder, const QString& objectName, const QString& extension, const QStringList& lines);
    // The file's lines; nothing when it is missing or unreadable (no report).
    static std::optional<QStringList> Load(const QString& folder, const QString& objectName,
                                           const QString& extension);

private:
    void fail(const QString& key, const QString& message);

    Reporter m_report;
    QSet<QString> m_reported;
};

} // namespace shell
