#pragma once
// Packing "Orvandale.prv": only the records that nodes refer to are kept, in the order the
// nodes come in section 8, section 9 and the registrations' Project subtrees; a record referred
// to twice is copied twice. The copy is written completely to "Orvandale.pck" first, the node
// offsets are rewritten in copies of the streams, the data file is saved with them, and only
// then does "Orvandale.pck" take the place of "Orvandale.prv" by one rename. On any failure the
// old file and the old offsets stay.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace model {
class TjxRegisteredDatabases;
}

namespace shell {

class DataFile;

struct ProjectStreams {
    QByteArray section8;
    QByteArray section9;
    std::vector<QByteArray> registrations; // in registration order

    bool operator==(const ProjectStreams&) const = default;
};

// A copy of `stream` whose user-item offsets point into `pack`, where the records they referred
// to in `items` are appended. An offset that leads to no whole record becomes -1 (an empty text).
// Answers false when the pack would grow past what an offset can address.
bool PackUserItemsOfStream(QByteArray& stream, const QByteArray& items, QByteArray& pack);

class UserItemPacker {
public:
    // Saves the data file with the given streams; answers whether it was written.
    using SaveDataFile = std::function<bool(const ProjectStreams&)>;
    using ReplaceFile = std::function<bool(const QString& from, const QString& to)>;

    explicit UserItemPacker(const QString& folder);

    // How the packed file replaces the old one; an atomic rename unless changed.
    void setReplaceFile(ReplaceFile replace) { m_replace = std::move(replace); }

    // Packs; on success `streams` hold the new offsets. Nothing to do without "Orvandale.prv".
    bool pack(ProjectStreams& streams, const SaveDataFile& saveDataFile);

    QString packPath() const { return m_packPath; }
    QString errorText() const { return m_error; }

private:
    QString m_itemsPath;
    QString m_packPath;
    ReplaceFile m_replace;
    QString m_error;
};

// Packs the user items of the data folder for the data file and the registrations' Project
// subtrees, writing the data file to `dataFilePath` with the new offsets before the packed file
// replaces the old one. On failure the old offsets are back in memory and `error` says why.
bool PackEnvironmentUserItems(const QString& folder, DataFile& dataFile, model::TjxRegisteredDatabases& databases,
                              const QString& dataFilePath, QString& error);

} // namespace shell
