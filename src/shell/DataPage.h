#pragma once
// What an object or SQL window asks of the data page it shows rows in: the data layer registers
// the provider at start-up; while there is none (`dataPageProvider()` is null) windows show no
// data page of their own. A page is a widget parented to the window; it keeps its grid layout
// in the window's layout bytes. UI thread only.
#include "ServiceSlot.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace model {
class TjxDatabase;
class BackgroundConnection;
} // namespace model

namespace shell {

class DataPage {
public:
    virtual ~DataPage() = default;

    virtual QWidget* widget() = 0;
    // Table mode: the whole table or view. Query mode: the statement, with ":NAME" parameter
    // values by name. Each clears the other.
    virtual void setTableName(const QString& table) = 0;
    virtual void setSqlText(const QString& sql, const QList<QPair<QString, QVariant>>& parameters = {}) = 0;
    // Query mode, after setSqlText: the next openData() runs the statement that a job on the
    // page's connection prepared for that text and kept under keptName, so it is not prepared
    // twice; later opens (a refresh) prepare their own. A page that cannot prepares it anew.
    virtual void setPreparedStatement(const QString& keptName) { Q_UNUSED(keptName); }
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool readOnly() const = 0;
    // Runs the statement; rows arrive as they are fetched, errors go to the error handler.
    virtual void openData() = 0;
    virtual void closeData() = 0;
    virtual bool inTransaction() const = 0;
    // Whether the transaction holds something of the user's (a posted or typed change) that
    // a commit would keep and a rollback lose; rows only read hold nothing.
    virtual bool hasChanges() const { return inTransaction(); }
    // End the page's transaction; a failure goes to the error handler.
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool hasBlobField() const = 0;
    // Receives database errors instead of the page's own message box.
    virtual void setErrorHandler(std::function<void(const QString& message)> handler) = 0;
    // What an openData() measured once its first rows arrived; a page that does not measure
    // never calls the handler.
    struct OpenedInfo {
        qint64 prepareTime = 0; // milliseconds
        qint64 executeTime = 0; // milliseconds
        qint64 rows = 0;
        qint64 fetchTime = 0; // milliseconds to fetch those rows, after the execute
    };
    virtual void setOpenedHandler(std::function<void(const OpenedInfo& info)> handler) { Q_UNUSED(handler); }
    // Hands the page's rows to the export dialogs; canExport is false while the page holds no
    // result or no export is installed, and the two calls then do nothing.
    virtual bool canExport() const { return false; }
    virtual void exportData() {}
    virtual void exportAsInsert() {}
    // Starts the text import into the page's table; canImport is false while no import is
    // installed or the page is read-only.
    virtual bool canImport() const { return false; }
    virtual void importData() {}
    // Opens the BLOB editor on the current row's BLOB (the current column when it is one, else
    // the first BLOB column); canEditBlob is false without a row or a BLOB column.
    virtual bool canEditBlob() const { return false; }
    virtual void editBlob() {}
    // Hands over what the user typed into the page and posts the record in edit, in the page's
    // transaction; then(false) when a field refused its text or the post failed (the page has
    // said why and keeps the edit).
    virtual void postPendingEdit(std::function<void(bool posted)> then) { then(true); }
    // A record in edit, or text typed into the page and not handed over yet.
    virtual bool hasPendingEdit() const { return false; }
    // Drops that edit unposted: the record and the boxes show the values it had before.
    virtual void dropPendingEdit() {}
    // Saves the layout into the window's bytes and commits (rolls back while the program ends
    // without its user); false (the page stays) when that failed, which the page has reported.
    virtual void release(std::function<void(bool released)> done) = 0;
    // What the user set on the rows shown (sort, filters, the page shown, the current record),
    // for a page built afresh over the same rows to take over before its openData; empty from a
    // page that keeps none. The window's Commit and Rollback carry it.
    virtual QVariant viewState() const { return {}; }
    virtual void setViewState(const QVariant& state) { Q_UNUSED(state); }
};

class DataPageProvider {
public:
    virtual ~DataPageProvider() = default;
    // A page on the database's own background connection, or on the window's connection when
    // one is given (the SQL editor shares its connection with its pages). `layout` stays owned
    // by the window and must outlive the page.
    virtual std::unique_ptr<DataPage> createDataPage(QWidget* parent, QByteArray* layout, model::TjxDatabase* database,
                                                     model::BackgroundConnection* connection = nullptr) = 0;
};

inline DataPageProvider* dataPageProvider()
{
    return ServiceSlot<DataPageProvider>::current;
}
inline void setDataPageProvider(DataPageProvider* provider)
{
    ServiceSlot<DataPageProvider>::current = provider;
}

} // namespace shell
