// The saved query tabs of a registered database (its records in "Orvandale.sqe") and its SQL
// editor log. The tab list keeps, for each tab, where its current record starts (-1 before
// its first store); a record's tab index always equals the tab's position in the list.
#include "TjxDatabase.h"

#include "CompileLog.h"
#include "DatabaseWindow.h"
#include "Error.h"
#include "SavedQueryFile.h"

#include <QFile>
#include <algorithm>
#include <map>

namespace model {

namespace {

QString damagedWarning(const QString& fileName, qint64 bytes)
{
    return QStringLiteral("The saved query file %1 is damaged: its last %2 bytes are no whole record. The tabs "
                          "saved before them are kept.")
        .arg(fileName)
        .arg(bytes);
}

} // namespace

kito::Result<QString> TjxDatabase::LoadSavedQueries(const QString& fileName)
{
    m_savedQueries.clear();
    QFile file(fileName);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("The saved query file %1 could not be read: %2").arg(fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    file.close();
    // The later of two live records of one tab is the newer (a crash came between its append
    // and the retiring of the older one).
    std::map<quint16, const SavedQueryRecord*> byTab;
    std::vector<qint64> superseded;
    for (const SavedQueryRecord& record : scan.records) {
        if (!record.live || record.databaseId != id())
            continue;
        auto [it, inserted] = byTab.try_emplace(record.tabIndex, &record);
        if (!inserted) {
            superseded.push_back(it->second->position);
            it->second = &record;
        }
    }
    for (const auto& [tabIndex, record] : byTab)
        m_savedQueries.push_back({record->name, record->position});
    repairSavedQueries(fileName, scan, superseded);
    if (scan.damaged())
        return damagedWarning(fileName, scan.size - scan.wholeEnd);
    return QString();
}

// Retires superseded records and renumbers records whose tab index is not their position
// (tabs lost from the file leave gaps). Nothing is written when nothing needs it; a file
// that cannot be written now is left alone: the next store will say why.
void TjxDatabase::repairSavedQueries(const QString& fileName, const SavedQueryScan& scan,
                                     const std::vector<qint64>& superseded)
{
    std::vector<std::pair<qint64, quint16>> writes;
    for (const qint64 position : superseded)
        writes.push_back({position + SavedQueryLiveOffset, 0});
    for (size_t i = 0; i < m_savedQueries.size(); ++i) {
        const SavedQueryRecord* record = scan.recordAt(m_savedQueries[i].position);
        if (record && record->tabIndex != i)
            writes.push_back({record->position + SavedQueryTabIndexOffset, quint16(i)});
    }
    if (writes.empty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return;
    for (const auto& [position, value] : writes)
        (void)WriteSavedQueryWord(file, position, value);
}

void TjxDatabase::AddSavedQuery(const QString& name)
{
    m_savedQueries.push_back({name, -1});
}

QString TjxDatabase::SavedQueryName(int index) const
{
    return m_savedQueries.at(size_t(index)).name;
}

qint64 TjxDatabase::SavedQueryPosition(int index) const
{
    return m_savedQueries.at(size_t(index)).position;
}

kito::Result<> TjxDatabase::StoreSavedQuery(int index, const QString& text, const QString& fileName)
{
    if (index < 0 || index >= SavedQueryCount() || index > 0xFFFF)
        return Error(QStringLiteral("There is no query tab %1 to save.").arg(index));
    SavedQueryTab& tab = m_savedQueries[size_t(index)];
    // No password goes into the file: a literal after PASSWORD is kept as '*****'.
    const kito::Result<QByteArray> encoded = EncodeSavedQuery(id(), quint16(index), tab.name, MaskPasswords(text));
    if (!encoded)
        return encoded.error();
    const QByteArray& record = encoded.value();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return Error(QStringLiteral("The query tab \"%1\" could not be saved to %2: %3")
                         .arg(tab.name, fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    if (kito::Result<> repaired = RepairSavedQueryTail(file, scan); !repaired)
        return repaired;
    // The new record goes in before the old one is marked dead, so a crash loses neither.
    const qint64 appendAt = scan.wholeEnd;
    if (!file.seek(appendAt) || file.write(record) != record.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.resize(appendAt);
        return Error(QStringLiteral("The query tab \"%1\" could not be saved to %2: %3")
                         .arg(tab.name, fileName, reason));
    }
    // Only a record that is still this tab's is retired: the file may have changed meanwhile.
    // A retiring that fails leaves two live records; the next load keeps the later one.
    const SavedQueryRecord* old = scan.recordAt(tab.position);
    if (old && old->live && old->databaseId == id())
        (void)WriteSavedQueryWord(file, old->position + SavedQueryLiveOffset, 0);
    tab.position = appendAt;
    if (!file.flush())
        return Error(file.errorString());
    return {};
}

kito::Result<> TjxDatabase::DeleteSavedQuery(int index, const QString& fileName)
{
    if (index < 0 || index >= SavedQueryCount())
        return Error(QStringLiteral("There is no query tab %1 to delete.").arg(index));
    const bool anyRecord = std::any_of(m_savedQueries.begin() + index, m_savedQueries.end(),
                                       [](const SavedQueryTab& tab) { return tab.position >= 0; });
    QFile file(fileName);
    if (!anyRecord || !file.exists()) {
        m_savedQueries.erase(m_savedQueries.begin() + index);
        return {};
    }
    if (!file.open(QIODevice::ReadWrite))
        return Error(QStringLiteral("The query tab \"%1\" could not be deleted from %2: %3")
                         .arg(SavedQueryName(index), fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    const auto ownRecord = [&](qint64 position) {
        const SavedQueryRecord* record = scan.recordAt(position);
        return record && record->live && record->databaseId == id() ? record : nullptr;
    };
    if (const SavedQueryRecord* record = ownRecord(m_savedQueries[size_t(index)].position)) {
        if (kito::Result<> written = WriteSavedQueryWord(file, record->position + SavedQueryLiveOffset, 0); !written)
            return written;
    }
    m_savedQueries.erase(m_savedQueries.begin() + index);
    // Every later tab moves up one place, and so does its record's tab index.
    for (size_t i = size_t(index); i < m_savedQueries.size(); ++i) {
        if (const SavedQueryRecord* record = ownRecord(m_savedQueries[i].position))
            (void)WriteSavedQueryWord(file, record->position + SavedQueryTabIndexOffset, quint16(i));
    }
    if (!file.flush())
        return Error(file.errorString());
    return {};
}

kito::Result<QString> TjxDatabase::LoadSavedQueryText(int index, const QString& fileName) const
{
    if (index < 0 || index >= SavedQueryCount() || m_savedQueries[size_t(index)].position < 0)
        return QString();
    QFile file(fileName);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("The saved query file %1 could not be read: %2").arg(fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    const SavedQueryRecord* record = scan.recordAt(m_savedQueries[size_t(index)].position);
    if (!record || record->databaseId != id())
        return Error(QStringLiteral("The saved text of the query tab \"%1\" is no longer in %2.")
                         .arg(SavedQueryName(index), fileName));
    return ReadSavedQueryText(file, *record);
}

kito::Result<bool> TjxDatabase::WriteSQLLog(SqlLogKind kind, const QString& text)
{
    if (kind != SqlLogKind::SqlEditor || !m_settings.sqlEditorLogOn || m_settings.sqlEditorLogFile.isEmpty())
        return false;
    const QString logged = MaskPasswords(text);
    if (const kito::Result<> appended = AppendToDDLLog(m_settings.sqlEditorLogFile, logged); !appended)
        return appended.error();
    // Windows add what was appended to what they show: the log is never read back whole.
    const std::vector<DatabaseWindow*> windows = m_windows;
    for (DatabaseWindow* window : windows) {
        // A window that an earlier one closed is not touched.
        if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
            window->LogChanged(logged);
    }
    return true;
}

} // namespace model
