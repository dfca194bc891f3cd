#pragma once
// "Orvandale.fms": the saved states of child windows, keyed by (database id, window kind,
// object name). A store appends a new live record and marks the old one deleted; compaction
// rewrites the file through a temporary file. A record cut short at the end of the file is
// treated as absent, never as an error.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>

namespace shell {

class WindowStateFile {
public:
    static constexpr quint16 NoDatabase = 0xFFFF;

    // Opens the file for reading and writing, creating it when missing.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString errorText() const { return m_error; }

    // The state of the first live record that matches. Without a database, a record of any
    // database (or of none) with that kind and name matches.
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
    template <typename Visit>
    void forEachRecord(Visit visit);

    QFile m_file;
    QString m_error;
};

} // namespace shell
