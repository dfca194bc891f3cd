#pragma once
// Watches database events (POST_EVENT) on an attachment. Names are registered in blocks of 15,
// the most one request carries; the client library reports on its own thread, and every
// notice reaches eventPosted on the thread that owns the listener (the UI thread) through a
// queued call. The attachment must outlive the listener.
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace fb {

class Attachment;

class EventListener : public QObject {
    Q_OBJECT
public:
    static constexpr int NamesPerBlock = 15;

    explicit EventListener(Attachment& attachment, QObject* parent = nullptr);
    ~EventListener() override;

    // Replaces the watched names; throws FbError when the server refuses.
    void registerEvents(const QStringList& names);
    // Stops watching; nothing happens when no names are registered.
    void unregisterEvents();
    bool isRegistered() const { return !m_groups.empty(); }
    // True once the server's first notice for every registered name has arrived: it only tells
    // the counts as they stand, so an event posted before it is taken as already seen; from
    // then on every posted event is reported.
    bool isListening() const;
    QStringList names() const { return m_names; }

signals:
    // count: how many times the event was posted (and committed) since the last notice.
    void eventPosted(const QString& name, int count);
    // Watching stopped because the server refused to go on (connection lost...).
    void failed(const QString& message);

private:
    struct Block;
    static void arrived(void* argument, unsigned short length, const unsigned char* updated);
    void deliver(size_t index, quint64 generation, const QByteArray& updated);
    void queue(Block& block);

    Attachment* m_attachment;
    QStringList m_names;
    std::vector<std::unique_ptr<Block>> m_groups;
    quint64 m_generation = 0;
};

} // namespace fb
