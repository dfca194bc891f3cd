#include "ScriptFileLoad.h"

#include "EditorDocumentLoader.h"
#include "ScriptFileReading.h"
#include "TSQLMemo.h"

#include "kito/BackgroundWork.h"

#include <exception>

namespace sql {

namespace {

// Reading takes the first half of the progress, converting the next quarter, filling the last.
constexpr int ReadShare = 50;
constexpr int ConvertShare = 25;

// Progress of a step as a share of the whole load, on the promise; false once stopped.
template <typename T>
ScriptFileProgress stepProgress(QPromise<T>& promise, int from, int share)
{
    return [&promise, from, share](qint64 done, qint64 total) {
        promise.setProgressValue(from + int(share * done / qMax<qint64>(total, 1)));
        return !promise.isCanceled();
    };
}

QString failureText(const QString& path, const std::exception& failure)
{
    return QStringLiteral("Cannot load %1: %2").arg(path, QString::fromLocal8Bit(failure.what()));
}

kito::Result<Utf8Script> fillDocument(QPromise<kito::Result<Utf8Script>>& promise, const ScriptFileBytes& file,
                                      const QString& path, const QString& charset, EditorDocumentLoader& document)
{
    kito::Result<Utf8Script> text =
        DecodeScriptBytesToUtf8(file, charset, stepProgress(promise, ReadShare, ConvertShare));
    if (!text)
        return text;
    if (promise.isCanceled())
        return kito::Error(QString());
    promise.setProgressValue(ReadShare + ConvertShare);
    // In one piece: the document then makes room once, where pieces would have it grow (and
    // copy itself) many times over.
    if (!document.append(text.value().utf8))
        return kito::Error(QStringLiteral("Cannot load %1: there is not enough memory for its text.").arg(path));
    promise.setProgressValue(100);
    return text;
}

} // namespace

ScriptFileLoad::ScriptFileLoad(TSQLMemo& editor, const QString& path, QObject* parent)
    : QObject(parent), m_editor(&editor), m_path(path)
{
}

ScriptFileLoad::~ScriptFileLoad()
{
    // The workers end on their own once cancelled; nothing they hold belongs to this object.
    for (QFutureWatcherBase* watcher : watchers())
        watcher->cancel();
}

QList<QFutureWatcherBase*> ScriptFileLoad::watchers() const
{
    QList<QFutureWatcherBase*> steps;
    if (m_reading)
        steps << m_reading;
    if (m_filling)
        steps << m_filling;
    return steps;
}

template <typename T>
QFutureWatcher<T>* ScriptFileLoad::watch(QFuture<T> future)
{
    auto* watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, &ScriptFileLoad::report);
    watcher->setFuture(future);
    return watcher;
}

void ScriptFileLoad::start()
{
    m_reading = watch(kito::runInBackground<ReadResult>([path = m_path](QPromise<ReadResult>& promise) {
        promise.setProgressRange(0, 100);
        try {
            promise.addResult(ReadScriptFileBytes(path, stepProgress(promise, 0, ReadShare)));
        } catch (const std::exception& failure) {
            promise.addResult(kito::Error(failureText(path, failure)));
        }
    }));
    connect(m_reading, &QFutureWatcherBase::finished, this, &ScriptFileLoad::bytesRead);
}

void ScriptFileLoad::stop()
{
    if (m_ended)
        return;
    for (QFutureWatcherBase* watcher : watchers()) {
        watcher->disconnect(this);
        watcher->cancel();
    }
    end(false, {});
}

void ScriptFileLoad::bytesRead()
{
    QFutureWatcher<ReadResult>* watcher = m_reading;
    watcher->deleteLater();
    if (watcher->future().resultCount() == 0) {
        end(false, QStringLiteral("Cannot load %1.").arg(m_path));
        return;
    }
    const ReadResult read = watcher->result();
    if (!read) {
        end(false, read.errorMessage());
        return;
    }
    // The set may have to be asked for: the choice is the user's to make, and this object may
    // be gone when it is made.
    const QPointer<ScriptFileLoad> alive(this);
    const std::optional<QString> charset = ChooseScriptFileCharset(m_editor, m_path, read.value().check);
    if (!alive || m_ended)
        return;
    if (!charset || !m_editor) {
        end(false, {});
        return;
    }
    m_charset = *charset;
    startFilling(read.value());
}

void ScriptFileLoad::startFilling(const ScriptFileBytes& file)
{
    m_document = std::make_shared<EditorDocumentLoader>(*m_editor);
    m_filling = watch(kito::runInBackground<FillResult>(
        [file, path = m_path, charset = m_charset, document = m_document](QPromise<FillResult>& promise) {
            promise.setProgressRange(0, 100);
            try {
                promise.addResult(fillDocument(promise, file, path, charset, *document));
            } catch (const std::exception& failure) {
                promise.addResult(kito::Error(failureText(path, failure)));
            }
        }));
    connect(m_filling, &QFutureWatcherBase::finished, this, &ScriptFileLoad::documentFilled);
}

void ScriptFileLoad::documentFilled()
{
    QFutureWatcher<FillResult>* watcher = m_filling;
    watcher->deleteLater();
    if (watcher->future().resultCount() == 0) {
        end(false, QStringLiteral("Cannot load %1.").arg(m_path));
        return;
    }
    const FillResult filled = watcher->result();
    if (!filled) {
        end(false, filled.errorMessage());
        return;
    }
    if (filled.value().unreadableLine > 0) {
        const QPointer<ScriptFileLoad> alive(this);
        WarnOfUnreadableScriptBytes(m_path, m_charset, filled.value().unreadableLine);
        if (!alive || m_ended)
            return;
    }
    if (!m_editor) {
        end(false, {});
        return;
    }
    m_editor->showLoadedDocument(*m_document);
    m_document.reset();
    m_text = filled.value().utf8;
    end(true, {});
}

void ScriptFileLoad::report(int percent)
{
    // A step starts from nothing; the load as a whole only goes on.
    if (percent <= m_percent)
        return;
    m_percent = percent;
    emit progressed(percent);
}

void ScriptFileLoad::end(bool loaded, const QString& error)
{
    m_ended = true;
    emit finished(loaded, error);
}

} // namespace sql
