#pragma once
// "Orvandale.fms": the saved states of child windows, keyed by (database id, window kind,
// object name). A store appends a new live record, then marks the old one deleted; should a
// crash come between the two, opening the file retires the older live records of each key,
// and a lookup takes the newest anyway. Compaction rewrites the file through a temporary
// file. A record cut short at the end of the file is treated as absent, never as an error.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace shell {

class WindowStateFile {
public:
    static constexpr quint16 NoDatabase = 0xFFFF;

    // Opens the file for reading and writing, creating it when missing; drops a record cut
    // short at the end and keeps only the newest live record of each key.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString errorText() const { return m_error; }

    // The state of the newest live record that matches. Without a database, a record of any
    // database (or of none) with that kind and name matches, and the database of the first
    // such record is taken.
    std::optional<QByteArray> LoadWindowState(std::optional<quint16> databaseId, quint8 kind, const QString& name);
    // Saves the state; an empty state changes nothing. Without a database only a record that
    // belongs to no database is replaced.
    bool StoreWindowState(std::optional<quint16> databaseId, quint8 kind, const QString& name,
                          const QByteArray& state);
    // Keeps live records whose database id is NoDatabase or still registered.
    bool CompactWindowStateFile(const std::function<bool(quint16 databaseId)>& isRegistered);

private:
    struct Record {
        qint64 offset = 0;
        bool live = false;
        quint16 databaseId = 0;
        quint16 kind = 0;
        QByteArray name;
        qint64 stateOffset = 0;
        quint32 stateSize = 0;
    };
    // Reads the record at the file's position; nothing when the rest of the file is too short.
    std::optional<Record> readRecord();
    void retireOlderDuplicates();
    // Marks the records at these offsets deleted.
    bool retire(const std::vector<qint64>& offsets);
    template <typename Visit>
    void forEachRecord(Visit visit);

    QFile m_file;
    QString m_error;
};

} // namespace shell
