#pragma once
// Loads a script file into a TSQLMemo without holding up the UI thread: a worker reads the file
// and checks its bytes, the user chooses its character set when the file does not tell it (as
// ReadScriptFile asks), a worker converts the text to UTF-8 and fills a new document for the
// editor, and the editor then shows that document whole. Progress and the end come as signals
// on the UI thread. Until the end the editor keeps its text: a load that fails or is stopped
// changes nothing. One load per object; deleting the object stops its load.
#include "sql/ScriptFileText.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <memory>

namespace sql {

class EditorDocumentLoader;
class TSQLMemo;

class ScriptFileLoad final : public QObject {
    Q_OBJECT
public:
    ScriptFileLoad(TSQLMemo& editor, const QString& path, QObject* parent = nullptr);
    ~ScriptFileLoad() override;

    void start();
    // Stops the load at once: finished(false) comes before this returns.
    void stop();

    QString path() const { return m_path; }
    // After a load: the set the file was read in, and the editor's new text as UTF-8 bytes.
    QString charset() const { return m_charset; }
    QByteArray text() const { return m_text; }

signals:
    // The share of the load done, 0 to 100.
    void progressed(int percent);
    // Loaded: the editor shows the file. Otherwise the editor kept its text and `error` says
    // why; it is empty when the load was stopped or the user cancelled the choice of the set.
    void finished(bool loaded, const QString& error);

private:
    using ReadResult = kito::Result<ScriptFileBytes>;
    using FillResult = kito::Result<Utf8Script>;

    void bytesRead();
    void startFilling(const ScriptFileBytes& file);
    void documentFilled();
    void report(int percent);
    void end(bool loaded, const QString& error);
    template <typename T>
    QFutureWatcher<T>* watch(QFuture<T> future);
    // The steps under way.
    QList<QFutureWatcherBase*> watchers() const;

    QPointer<TSQLMemo> m_editor;
    QString m_path;
    QString m_charset;
    QByteArray m_text;
    // Shared with the worker that fills it; freed by whichever lets go last.
    std::shared_ptr<EditorDocumentLoader> m_document;
    QPointer<QFutureWatcher<ReadResult>> m_reading;
    QPointer<QFutureWatcher<FillResult>> m_filling;
    int m_percent = -1;
    bool m_ended = false;
};

} // namespace sql
