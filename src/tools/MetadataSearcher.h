#pragma once
// Runs a metadata search over one or more databases on a background connection of its own,
// one database after another: each source is read whole and matched off the UI thread, and the
// hits, the errors and the end arrive as signals on the owner's thread, in that order. stop()
// ends the search after the row being read (the running fetch is cancelled); no hit is reported
// after it. The last database searched stays attached until the next search needs another one,
// a search is stopped or the searcher goes, so searching the same database again skips the
// attach; warmUp() attaches ahead of the first search (while the user still types the text).
// UI thread only.
#include "MetadataSearch.h"
#include "model/BackgroundError.h"
#include "model/ConnectionSettings.h"

#include <QObject>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace model {
class BackgroundConnection;
}

namespace tools {

class MetadataSearcher final : public QObject {
    Q_OBJECT
public:
    explicit MetadataSearcher(QObject* parent = nullptr);
    ~MetadataSearcher() override;

    // Starts the search of the databases in the given order; false (and nothing starts) while a
    // search runs or when the pattern is invalid. Without databases the search ends at once.
    bool start(const std::vector<model::ConnectionSettings>& databases, const QString& findText,
               const SearchOptions& options);
    void stop();
    bool isBusy() const { return m_busy; }
    // Attaches to the database now, so that a search of it starts attached; nothing while a
    // search runs. A refused attachment is reported by the search that needs it.
    void warmUp(const model::ConnectionSettings& database);
    // The error of an invalid pattern given to the last start().
    QString patternError() const { return m_patternError; }

signals:
    void hitFound(const tools::SearchHit& hit);
    // A database could not be searched (its attachment was refused, a source query failed);
    // the search goes on with the next one.
    void databaseFailed(const QString& database, const QString& message);
    void searchFinished(bool stopped);

private:
    void searchNext();
    void searchOpened();
    static bool sameDatabase(const model::ConnectionSettings& a, const model::ConnectionSettings& b);
    void searchDone();
    void onFailed(quint64 job, const model::BackgroundError& error);
    void ensureConnection();
    void openDatabase(const model::ConnectionSettings& database, bool forSearch);

    std::unique_ptr<model::BackgroundConnection> m_connection;
    std::vector<model::ConnectionSettings> m_databases;
    // The database the connection is attached to, kept between searches.
    std::optional<model::ConnectionSettings> m_openDatabase;
    // Attachments asked for and not yet made, in the order the connection makes them.
    struct PendingOpen {
        quint64 job = 0;
        model::ConnectionSettings database;
        bool forSearch = false;
    };
    std::deque<PendingOpen> m_pendingOpens;
    size_t m_next = 0;
    QRegularExpression m_pattern;
    QList<SearchKind> m_kinds;
    QString m_patternError;
    bool m_busy = false;
    bool m_stopping = false;
};

} // namespace tools
