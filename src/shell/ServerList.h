#pragma once
// The remembered server names of the Register Database dialog ("Servers.lst" in the data
// folder): plain text, one name a line, at most eight. Saving goes through QSaveFile, so a
// failed save keeps the old file.
#include <QStringList>

namespace shell {

class ServerList {
public:
    static constexpr int MaxNames = 8;
    static QString defaultPath();

    explicit ServerList(QString path = defaultPath()) : m_path(std::move(path)) {}
    // A missing file gives an empty list; a carriage return ends a line as a line feed does,
    // blank lines are dropped and only the first eight names are kept.
    void load();
    // Appends a name not yet listed, then drops names from the end past eight (so with eight
    // names stored a new one is not kept); writes the file. False when the save failed.
    bool add(const QString& name);
    const QStringList& names() const { return m_names; }

private:
    QString m_path;
    QStringList m_names;
};

} // namespace shell
