#include "fb/EventListener.h"

#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/InfoReader.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace fb {

// One event request: the names it carries, the counts last seen and the request id.
struct EventListener::Block {
    EventListener* owner = nullptr;
    size_t index = 0;
    quint64 generation = 0;
    QStringList names;
    QByteArray counts; // the event parameter block with the counts last seen
    ISC_LONG id = 0;
    bool queued = false;
    bool initialised = false;
    QMutex mutex;
    bool cancelled = false;
};

namespace {

QByteArray eventBlock(const QStringList& names)
{
    QByteArray block(1, char(1) /* EPB_version1 */);
    for (const QString& name : names) {
        const QByteArray bytes = name.toUtf8().left(255);
        block.append(static_cast<char>(bytes.size()));
        block.append(bytes);
        block.append(4, '\0');
    }
    return block;
}

// The counts of each name in an event parameter block, in order.
QList<qint64> countsOf(const QByteArray& block)
{
    QList<qint64> counts;
    qsizetype position = 1;
    while (position < block.size()) {
        const int length = static_cast<unsigned char>(block[position]);
        position += 1 + length;
        if (position + 4 > block.size())
            break;
        counts << quint32(InfoReader::littleEndian(block.constData() + position, 4));
        position += 4;
    }
    return counts;
}

} // namespace

EventListener::EventListener(Attachment& attachment, QObject* parent)
    : QObject(parent)
    , m_attachment(&attachment)
{
}

EventListener::~EventListener()
{
    unregisterEvents();
}

void EventListener::registerEvents(const QStringList& names)
{
    unregisterEvents();
    QStringList distinct;
    for (const QString& name : names)
        if (!name.isEmpty() && !distinct.contains(name))
            distinct << name;
    m_names = distinct;
    for (qsizetype first = 0; first < distinct.size(); first += NamesPerBlock) {
        auto block = std::make_unique<Block>();
        block->owner = this;
        block->index = m_groups.size();
        block->generation = m_generation;
        block->names = distinct.mid(first, NamesPerBlock);
        block->counts = eventBlock(block->names);
        m_groups.push_back(std::move(block));
    }
    try {
        for (auto& block : m_groups)
            queue(*block);
    } catch (const FbError&) {
        unregisterEvents();
        throw;
    }
}

void EventListener::unregisterEvents()
{
    ++m_generation; // notices already on their way are for the old names
    for (auto& block : m_groups) {
        if (block->queued && m_attachment->isAttached() && !ClientLibrary::isShutDown()) {
            ISC_STATUS_ARRAY status;
            ClientLibrary::api().cancelEvents(status, m_attachment->handle(), &block->id);
            if (FbError::failed(status))
                qWarning() << "cancelling event notices failed:" << FbError::fromStatus(status).message();
        }
        // Waits for a notice being handed over on the library's thread, then shuts the door.
        QMutexLocker lock(&block->mutex);
        block->cancelled = true;
    }
    m_groups.clear();
    m_names.clear();
}

bool EventListener::isListening() const
{
    return !m_groups.empty()
           && std::all_of(m_groups.begin(), m_groups.end(), [](const auto& block) { return block->initialised; });
}

void EventListener::queue(Block& block)
{
    ISC_STATUS_ARRAY status;
    block.queued = false;
    // The first notice of an attachment starts the thread that delivers them.
    const ClientLibrary::EngineCall call;
    ClientLibrary::api().queEvents(status, m_attachment->handle(), &block.id,
                                   static_cast<short>(block.counts.size()),
                                   reinterpret_cast<const ISC_UCHAR*>(block.counts.constData()),
                                   &EventListener::arrived, &block);
    FbError::check(status);
    block.queued = true;
}

void EventListener::arrived(void* argument, unsigned short length, const unsigned char* updated)
{
    // Runs on a thread of the client library: only copy and hand over.
    auto* block = static_cast<Block*>(argument);
    QMutexLocker lock(&block->mutex);
    if (block->cancelled || !updated || length == 0)
        return;
    const QByteArray copy(reinterpret_cast<const char*>(updated), length);
    EventListener* owner = block->owner;
    const size_t index = block->index;
    const quint64 generation = block->generation;
    QMetaObject::invokeMethod(
        owner, [owner, index, generation, copy] { owner->deliver(index, generation, copy); }, Qt::QueuedConnection);
}

void EventListener::deliver(size_t index, quint64 generation, const QByteArray& updated)
{
    if (generation != m_generation || index >= m_groups.size())
        return; // a notice for names registered before
    Block& block = *m_groups[index];
    block.queued = false;
    const QList<qint64> before = countsOf(block.counts);
    const QList<qint64> after = countsOf(updated);
    if (updated.size() == block.counts.size())
        block.counts = updated;
    // The first notice only tells the counts as they stand.
    std::vector<std::pair<QString, int>> posted;
    if (block.initialised) {
        for (qsizetype i = 0; i < block.names.size() && i < before.size() && i < after.size(); ++i)
            if (after[i] > before[i])
                posted.emplace_back(block.names[i], int(after[i] - before[i]));
    }
    block.initialised = true;

    // A slot may unregister, register other names or delete the listener: the notices go out
    // from the copy above, and the block is looked up again only if it is still the same one.
    const QPointer<EventListener> alive(this);
    for (const auto& [name, count] : posted) {
        emit eventPosted(name, count);
        if (!alive || generation != m_generation)
            return;
    }
    try {
        queue(*m_groups[index]);
    } catch (const FbError& error) {
        emit failed(error.message());
    }
}

} // namespace fb
