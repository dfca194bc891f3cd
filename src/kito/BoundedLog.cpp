/*
 * Keeps a queue of texts under one mutex and counts those pushed out at the front. Writers go
 * through append, which ends in trim; the reader swaps the whole queue out with take. Two counters
 * advance together: take resets m_dropped with each batch, while m_droppedInAll runs on until
 * clear.
 */
#include "BoundedLog.h"

namespace kito {

void BoundedLog::setCapacity(qsizetype capacity)
{
    const std::lock_guard lock(m_mutex);
    m_capacity = capacity;
    // A lower capacity takes effect at once: the surplus oldest texts go and are counted.
    trim();
}

qsizetype BoundedLog::capacity() const
{
    const std::lock_guard lock(m_mutex);
    return m_capacity;
}

bool BoundedLog::append(QString text)
{
    const std::lock_guard lock(m_mutex);
    const bool wasEmpty = m_texts.empty() && m_dropped == 0;
    m_texts.push_back(std::move(text));
    trim();
    return wasEmpty;
}

bool BoundedLog::append(const QStringList& texts)
{
    if (texts.isEmpty())
        return false;
    const std::lock_guard lock(m_mutex);
    const bool wasEmpty = m_texts.empty() && m_dropped == 0;
    // Only the last `capacity` of a long list can stay.
    const qsizetype first = m_capacity > 0 ? std::max<qsizetype>(0, texts.size() - m_capacity) : 0;
    // The skipped texts are counted as if they had been held and pushed out. With capacity 3, two
    // texts held and five appended, two are skipped here and trim removes the two held, so 4 are
    // dropped and 3 stay.
    m_dropped += first;
    m_droppedInAll += first;
    for (qsizetype i = first; i < texts.size(); ++i)
        m_texts.push_back(texts.at(i));
    trim();
    return wasEmpty;
}

// Takes no lock itself, since the mutex is not recursive and the callers already hold it.
void BoundedLog::trim()
{
    if (m_capacity <= 0)
        return;
    while (qsizetype(m_texts.size()) > m_capacity) {
        m_texts.pop_front();
        ++m_dropped;
        ++m_droppedInAll;
    }
}

BoundedLog::Batch BoundedLog::take()
{
    std::deque<QString> texts;
    Batch batch;
    {
        const std::lock_guard lock(m_mutex);
        // Texts and count leave under the same lock, so the count belongs to exactly this batch.
        texts.swap(m_texts);
        batch.dropped = m_dropped;
        m_dropped = 0;
    }
    // Built outside the lock: the writers go on meanwhile.
    batch.texts.reserve(qsizetype(texts.size()));
    for (QString& text : texts)
        batch.texts.append(std::move(text));
    return batch;
}

bool BoundedLog::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_texts.empty() && m_dropped == 0;
}

qint64 BoundedLog::droppedInAll() const
{
    const std::lock_guard lock(m_mutex);
    return m_droppedInAll;
}

void BoundedLog::clear()
{
    const std::lock_guard lock(m_mutex);
    m_texts.clear();
    m_dropped = 0;
    m_droppedInAll = 0;
}

} // namespace kito

namespace kito {

QString DroppedLinesNote(qint64 dropped, qint64 kept)
{
    return QStringLiteral("-- %1 earlier lines are not shown: only the last %2 are kept here.").arg(dropped).arg(kept);
}

} // namespace kito
