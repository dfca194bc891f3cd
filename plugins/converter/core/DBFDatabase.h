#pragma once
// A folder of dBase tables seen as one database: its path, whether it is connected, and the
// names of its ".dbf" files. Connecting can create a missing target folder.
#include <QString>
#include <QStringList>

namespace converter {

class TDBFDatabase {
public:
    QString databaseName() const { return m_databaseName; }
    // The folder; always ends with "/" once set. Refused while connected.
    void setDatabaseName(const QString& path);

    bool connected() const { return m_connected; }
    void setConnected(bool connected);

    bool createIfMissing() const { return m_createIfMissing; }
    void setCreateIfMissing(bool create) { m_createIfMissing = create; }

    // The code page of tables whose header names none.
    QString defaultCharset() const { return m_defaultCharset; }
    void setDefaultCharset(const QString& charset) { m_defaultCharset = charset; }

    // The file names (with extension) of the folder's tables, by name; refused while disconnected.
    QStringList tableNames() const;

private:
    QString m_databaseName;
    bool m_connected = false;
    bool m_createIfMissing = false;
    QString m_defaultCharset = QStringLiteral("WIN1251");
};

} // namespace converter
