#pragma once
// The files one export writes, each made beside its destination under a hidden temporary name
// and put in place only when the whole export has ended well: Commit renames every file over
// its destination (the old file stays until then); Discard, or the destructor, removes them.
// So an export that fails, is stopped or is killed leaves the old files, or none, never a
// part of a file under the final name. Several files (a table and its memo file, the pages of
// a split HTML export) are committed together.
#include <QString>
#include <memory>
#include <vector>

#include <QFile>
class QTemporaryFile;

namespace data {

class ExportFiles {
public:
    ExportFiles();
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    // A new file, open for reading and writing, that will become `destination`. Throws
    // ExportError when it cannot be made (a missing folder, no right to write there).
    QFile& Create(const QString& destination);
    // Puts every file in its destination's place, in the order made: each old file is renamed
    // aside in its folder (never through a hard link) and removed only once every new file has
    // its name. Throws ExportError naming the file that could not be put in place; then every
    // destination is as it was (the old files renamed back, none removed) and the new files go.
    void Commit();
    void Discard();
    bool IsEmpty() const { return m_files.empty(); }

    // The hidden name a file is written under beside `destination` ("a.csv" → ".a.csv.XXXXXX.part").
    static QString TemporaryTemplate(const QString& destination);

private:
    struct Pending {
        std::unique_ptr<QTemporaryFile> file;
        QString destination;
    };
    std::vector<Pending> m_files;
};

} // namespace data
