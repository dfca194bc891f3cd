#pragma once
// Texts handed from any thread to one reader in batches, holding at most a given number: when
// the reader falls behind, the oldest texts go first and are counted, so that a flood costs the
// writers a lock and an append each, and the reader no more than the bound. append() answers
// whether the log was empty, so that a writer wakes the reader once per batch, never once per
// text. Any thread writes; one reader takes.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <mutex>

namespace kito {

class BoundedLog {
public:
    // A capacity of 0 holds every text (a log whose every line goes to a file).
    explicit BoundedLog(qsizetype capacity = 0) : m_capacity(capacity) {}

    void setCapacity(qsizetype capacity);
    qsizetype capacity() const;

    // True when the log held nothing before: the reader is to be woken.
    bool append(QString text);
    bool append(const QStringList& texts);

    struct Batch {
        QStringList texts;
        // Texts that went, oldest first, since the last take: they came before `texts`.
        qint64 dropped = 0;
        bool isEmpty() const { return texts.isEmpty() && dropped == 0; }
    };
    // Everything held, and the count of what went; the log is empty afterwards.
    Batch take();
    bool isEmpty() const;
    // What went since the log was made or cleared, for a reader that writes it down.
    qint64 droppedInAll() const;
    // Drops what is held without counting it.
    void clear();

private:
    // Under the lock.
    void trim();

    mutable std::mutex m_mutex;
    qsizetype m_capacity = 0;
    std::deque<QString> m_texts;
    qint64 m_dropped = 0;
    qint64 m_droppedInAll = 0;
};

} // namespace kito

namespace kito {

// The line a bounded view shows in place of the lines it let go: how many, and how many it keeps.
QString DroppedLinesNote(qint64 dropped, qint64 kept);

} // namespace kito
